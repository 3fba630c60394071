// The strip captions 透明标签1 and 透明标签2 drawn in parts at the places 宋体
// gives them (ledger/CaptionSegments.h), so that under any font no part of a
// caption lies under or touches a summary box or a link label, each part on
// the baseline of the box or link it names. The label keeps its text; only
// its painting changes.
#pragma once

#include <windows.h>

#include <vector>

#include "core/Log.h"
#include "ledger/CaptionSegments.h"

namespace hetian::win32 {

// Paints the label in parts from now on (its WM_PAINT and WM_PRINTCLIENT).
// The label asks its parent for its colours, as a static control does.
void DrawCaptionInParts(HWND label, std::vector<HWND> obstacles, LogPort* log);

}  // namespace hetian::win32
