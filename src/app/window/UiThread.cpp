#include "app/window/UiThread.h"

namespace hetian::win32 {

void UiThread::Attach(HWND window) {
    window_ = window;
    threadId_ = GetWindowThreadProcessId(window, nullptr);
}

void UiThread::Detach() {
    window_ = nullptr;
}

bool UiThread::Run(const std::function<void()>& work) const {
    HWND window = window_;
    if (window == nullptr)
        return false;
    if (IsUiThread()) {
        work();
        return true;
    }
    // SendMessage waits until the UI thread has run the work; the UI thread
    // handles sent messages even while it waits for workers at close.
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, kInvokeMessage, 0, reinterpret_cast<LPARAM>(&work),
                               SMTO_NORMAL, INFINITE, &result) != 0 &&
           result == 1;
}

LRESULT UiThread::HandleInvoke(LPARAM lParam) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 1;
}

}  // namespace hetian::win32
