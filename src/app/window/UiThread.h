// Hand-off of work from any thread to the UI thread: the caller waits until
// the work has run there. A hand-off to a window that no longer exists does
// nothing and returns false.
#pragma once

#include <windows.h>

#include <functional>

namespace hetian::win32 {

// The message the UI thread's window answers by running the work it points to.
inline constexpr UINT kInvokeMessage = WM_APP + 1;

class UiThread {
  public:
    // window: a window of the UI thread that passes kInvokeMessage to
    // HandleInvoke.
    void Attach(HWND window);
    void Detach();

    bool IsUiThread() const { return GetCurrentThreadId() == threadId_; }

    // Runs work on the UI thread and waits for it.
    bool Run(const std::function<void()>& work) const;

    // The window procedure's side of Run.
    static LRESULT HandleInvoke(LPARAM lParam);

  private:
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
};

}  // namespace hetian::win32
