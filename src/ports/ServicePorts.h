// The service ports: message boxes, the shell's "open" action, worker threads
// and the UI thread's queue of work, as small interfaces the Win32 shell
// implements and the tests fake in memory.
#pragma once

#include <functional>
#include <vector>

#include "core/Text.h"

namespace hetian {

// Message boxes, called on the UI thread. They have no owner window, so the
// main window stays usable while one is up.
class MessagePort {
  public:
    virtual ~MessagePort() = default;
    // A message with a single OK button and no icon.
    virtual void Inform(const Text& text, const Text& caption) = 0;
    // An error with an OK button.
    virtual void Error(const Text& text, const Text& caption) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const Text& text, const Text& caption) = 0;
    // A question answered by one of the buttons (two or three, captions in
    // order): the index of the one pressed. No close box answers it.
    virtual int Choose(const Text& text, const Text& caption, const std::vector<Text>& buttons) = 0;
};

// The desktop shell's "open" action, for a web address.
class ShellPort {
  public:
    virtual ~ShellPort() = default;
    virtual void Open(const Text& address) = 0;
};

// Worker threads for the commands. Start returns false when no thread could
// be started (the work then does not run).
class WorkerPort {
  public:
    virtual ~WorkerPort() = default;
    virtual bool Start(std::function<void()> work) = 0;
};

// The UI thread's queue: a worker hands what the UI thread must do with its
// results (show the totals, confirm a save) to it here and goes on at once.
// The work runs later on the UI thread, in the order posted; work posted once
// the window is gone is dropped without running.
class UiQueuePort {
  public:
    virtual ~UiQueuePort() = default;
    virtual void Post(std::function<void()> work) = 0;
};

}  // namespace hetian
