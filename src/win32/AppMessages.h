// The program's own window messages. Each only says that something is
// waiting; none carries a pointer or anything else the program would act on,
// so a message sent from another process can do no more than ask the program
// to look at its own queues.
#pragma once

#include <windows.h>

namespace hetian::win32 {

// Work is waiting in the UI queue (UiQueue::RunWaiting).
inline constexpr UINT kWorkWaitingMessage = WM_APP + 1;
// The grid model changed: the list view is to show it (coalesced).
inline constexpr UINT kGridChangedMessage = WM_APP + 2;
// The main window's timer that ticks the autosave (a tick only asks the
// autosave to look whether a save is due).
inline constexpr UINT_PTR kAutosaveTimer = 1;

}  // namespace hetian::win32
