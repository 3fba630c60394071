// The message, shell and worker ports over Win32.
#pragma once

#include <windows.h>

#include "app/Ports.h"
#include "app/window/UiThread.h"

namespace hetian::win32 {

// Message boxes. Called on a worker thread they have no owner and are modal
// for that thread only, so the main window stays usable; on the UI thread
// they belong to the main window.
class MessageBoxes : public MessagePort {
  public:
    explicit MessageBoxes(const UiThread& ui) : ui_(ui) {}
    void SetOwner(HWND owner) { owner_ = owner; }
    void Inform(const Text& text, const Text& caption) override;
    void Error(const Text& text, const Text& caption) override;
    bool AskYesNo(const Text& text, const Text& caption) override;

  private:
    int Show(const Text& text, const Text& caption, UINT type);
    const UiThread& ui_;
    HWND owner_ = nullptr;
};

// The desktop shell's "open" action.
class ShellOpen : public ShellPort {
  public:
    void Open(const Text& address) override;
};

// One new thread per work item; the handle is released at once.
class ThreadStarter : public WorkerPort {
  public:
    bool Start(std::function<void()> work) override;
};

}  // namespace hetian::win32
