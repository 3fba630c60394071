// Resource ids of the skin catalogue that the program carries: the skin
// engine image, the skins and the window icon (the resource script is
// written by src/skin/catalogue/CMakeLists.txt with the same numbers).
#pragma once

namespace hetian {

// The complete file SkinEngine.dll, as RCDATA.
inline constexpr int kSkinEngineResourceId = 200;
// Skin n (1..kSkinCount) is the RCDATA of id kFirstSkinResourceId + n - 1.
inline constexpr int kFirstSkinResourceId = 201;
inline constexpr int kSkinCount = 33;
// The window icon (32 x 32 and 16 x 16, 32-bit colour).
inline constexpr int kIconResourceId = 1;

}  // namespace hetian
