// ChoiceBox: a message box whose buttons carry the program's own captions
// (重试 / 只读打开 / 退出, say). The system's box is used, so it looks, reads
// and takes keys like every other box; a hook on the calling thread renames
// its buttons as it opens.
#pragma once

#include <string>
#include <vector>

namespace hetian::win32 {

// Shows the box (no owner) with two or three buttons, captions in order;
// the index of the one pressed. The box has no close button that could
// answer it otherwise; an answer that cannot be had gives the last button.
int ShowChoiceBox(const std::wstring& text, const std::wstring& caption,
                  const std::vector<std::wstring>& buttons);

}  // namespace hetian::win32
