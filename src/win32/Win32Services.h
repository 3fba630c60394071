// The message, shell and worker ports over Win32.
#pragma once

#include <windows.h>

#include "core/Log.h"
#include "ports/ServicePorts.h"

namespace hetian::win32 {

// Message boxes on the UI thread, without an owner window: the main window
// stays usable while one is up (a save's confirmation, say).
class MessageBoxes : public MessagePort {
  public:
    void Inform(const Text& text, const Text& caption) override;
    void Error(const Text& text, const Text& caption) override;
    bool AskYesNo(const Text& text, const Text& caption) override;
    int Choose(const Text& text, const Text& caption, const std::vector<Text>& buttons) override;

  private:
    static int Show(const Text& text, const Text& caption, UINT type);
};

// The desktop shell's "open" action. The calling thread gets COM first (once
// per thread), as ShellExecuteW asks of its callers.
class ShellOpen : public ShellPort {
  public:
    void Open(const Text& address) override;
};

// Makes the calling thread a COM apartment (single-threaded) unless it is one
// already; later calls on the same thread do nothing. True when COM is usable
// on the thread.
bool EnsureComOnThisThread();

// One new thread per work item; the handle is released at once. The thread's
// entry runs the work guarded: an exception is recorded in the log and the
// thread ends normally.
class ThreadStarter : public WorkerPort {
  public:
    explicit ThreadStarter(LogPort* log = nullptr) : log_(log) {}
    bool Start(std::function<void()> work) override;

  private:
    LogPort* log_;
};

}  // namespace hetian::win32
