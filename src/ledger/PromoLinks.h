// The two promotional links of the strip 透明标签2: 透明标签3 shows and opens
// FirstPromoAddress, 透明标签4 shows and opens SecondPromoAddress. Both are
// host names without a scheme, chosen to fit their labels (136 and 186
// pixels wide) in bold 16-pixel 宋体, where a Latin letter is 9 pixels: 14
// and 19 letters. (The first address of the first design, 18 letters, was
// cut by its label.) Both are in names reserved for examples.
#pragma once

#include "ports/ServicePorts.h"

namespace hetian {

inline constexpr char FirstPromoAddress[] = "xinghe.example";        // 透明标签3
inline constexpr char SecondPromoAddress[] = "songguo.example.org";  // 透明标签4

// The left button went down on link 1 (透明标签3) or 2 (透明标签4): its address
// goes to the shell's "open" action under the same rule as a grid cell in
// browse mode (NormalizeWebAddress: "http://" before a host name), so every
// press opens it again. Any other number opens nothing.
void OpenPromoLink(int which, ShellPort& shell);

}  // namespace hetian
