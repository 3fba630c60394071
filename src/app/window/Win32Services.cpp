/*
 * Carries texts to Win32 and work to new threads. The three message methods share Show, which
 * converts GBK to wide text and blocks its caller until the box is answered. Start puts the work
 * on the heap and passes its address to RunWork, which owns it from then on.
 */
#include "app/window/Win32Services.h"

#include <shellapi.h>

#include <memory>

#include "app/GbkText.h"

namespace hetian::win32 {

int MessageBoxes::Show(const Text& text, const Text& caption, UINT type) {
    HWND owner = ui_.IsUiThread() ? owner_ : nullptr;
    return MessageBoxW(owner, GbkToWide(text).c_str(), GbkToWide(caption).c_str(), type);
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

void ShellOpen::Open(const Text& address) {
    ShellExecuteW(nullptr, L"open", GbkToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

DWORD WINAPI RunWork(LPVOID parameter) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    (*work)();
    return 0;
}

}  // namespace

bool ThreadStarter::Start(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    HANDLE thread = CreateThread(nullptr, 0, RunWork, owned.get(), 0, nullptr);
    if (thread == nullptr)
        return false;
    // The new thread deletes the work, so keeping ownership here would free it twice. If
    // CreateThread fails, owned still frees it.
    owned.release();
    CloseHandle(thread);
    return true;
}

}  // namespace hetian::win32
