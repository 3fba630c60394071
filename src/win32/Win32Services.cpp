// MessageBoxes, ShellOpen and ThreadStarter: the message, shell and worker
// ports over the system.
#include "win32/Win32Services.h"

#include <objbase.h>
#include <shellapi.h>

#include <memory>

#include "core/GbkText.h"
#include "core/win32/Handles.h"
#include "win32/ChoiceBox.h"

namespace hetian::win32 {

int MessageBoxes::Show(const Text& text, const Text& caption, UINT type) {
    return MessageBoxW(nullptr, GbkToWide(text).c_str(), GbkToWide(caption).c_str(), type);
}

void MessageBoxes::Inform(const Text& text, const Text& caption) {
    Show(text, caption, MB_OK);
}

void MessageBoxes::Error(const Text& text, const Text& caption) {
    Show(text, caption, MB_OK | MB_ICONERROR);
}

bool MessageBoxes::AskYesNo(const Text& text, const Text& caption) {
    return Show(text, caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1) == IDYES;
}

int MessageBoxes::Choose(const Text& text, const Text& caption, const std::vector<Text>& buttons) {
    std::vector<std::wstring> captions;
    for (const Text& button : buttons) captions.push_back(GbkToWide(button));
    return ShowChoiceBox(GbkToWide(text), GbkToWide(caption), captions);
}

bool EnsureComOnThisThread() {
    // Kept for the thread's life: the shell may hand COM objects to the
    // thread's apartment that outlive the call.
    thread_local const HRESULT initialised =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    return SUCCEEDED(initialised) || initialised == RPC_E_CHANGED_MODE;
}

void ShellOpen::Open(const Text& address) {
    EnsureComOnThisThread();
    ShellExecuteW(nullptr, L"open", GbkToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

struct ThreadWork {
    std::function<void()> work;
    LogPort* log;
};

DWORD WINAPI RunWork(LPVOID parameter) {
    std::unique_ptr<ThreadWork> owned(static_cast<ThreadWork*>(parameter));
    RunGuarded(owned->log, "worker thread", owned->work);
    return 0;
}

}  // namespace

bool ThreadStarter::Start(std::function<void()> work) {
    auto owned = std::make_unique<ThreadWork>(ThreadWork{std::move(work), log_});
    KernelHandle thread(CreateThread(nullptr, 0, RunWork, owned.get(), 0, nullptr));
    if (!thread)
        return false;
    owned.release();
    return true;
}

}  // namespace hetian::win32
