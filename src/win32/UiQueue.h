// UiQueue: the UI thread's queue of work from the workers. Post adds work and,
// when the queue was idle, posts kWorkWaitingMessage to the window; the
// window procedure answers it with RunWaiting. The work itself never leaves
// the process's own memory.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "core/Log.h"
#include "ports/ServicePorts.h"

namespace hetian::win32 {

class UiQueue : public UiQueuePort {
  public:
    explicit UiQueue(LogPort* log = nullptr) : log_(log) {}

    // From WM_CREATE on, work goes to this window; after Detach (the window
    // is going) posted work is dropped, and what is waiting is dropped too.
    void Attach(HWND window);
    void Detach();

    void Post(std::function<void()> work) override;

    // On the UI thread, for each kWorkWaitingMessage: runs the first waiting
    // item, guarded; each further item comes with a message of its own, so
    // an item that runs a modal loop (a message box) lets the ones after it
    // run from inside that loop, still in the order posted. False when the
    // item threw (its exception is in the log).
    bool RunWaiting();

  private:
    LogPort* log_;
    std::mutex mutex_;
    HWND window_ = nullptr;
    std::deque<std::function<void()>> waiting_;
    bool signalled_ = false;  // a kWorkWaitingMessage is on its way
};

}  // namespace hetian::win32
