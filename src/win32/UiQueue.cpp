// UiQueue: a locked list of work, one waiting message at a time, dropped
// once the window is gone.
#include "win32/UiQueue.h"

#include <utility>

#include "win32/AppMessages.h"

namespace hetian::win32 {

void UiQueue::Attach(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
}

void UiQueue::Detach() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        window_ = nullptr;
        dropped.swap(waiting_);
        signalled_ = false;
    }
    // The dropped work is destroyed here, outside the lock.
}

void UiQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_ == nullptr)
        return;
    waiting_.push_back(std::move(work));
    if (!signalled_)
        signalled_ = PostMessageW(window_, kWorkWaitingMessage, 0, 0) != 0;
}

bool UiQueue::RunWaiting() {
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty()) {
            signalled_ = false;
            return true;
        }
        work = std::move(waiting_.front());
        waiting_.pop_front();
        // More is waiting: it comes with a message of its own, so it runs
        // even while this item holds the thread in a modal loop.
        signalled_ = !waiting_.empty() && PostMessageW(window_, kWorkWaitingMessage, 0, 0) != 0;
    }
    return RunGuarded(log_, "UI queue", work);
}

}  // namespace hetian::win32
