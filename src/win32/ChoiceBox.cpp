// ChoiceBox: the system message box, its buttons renamed by a hook as it
// opens.
#include "win32/ChoiceBox.h"

#include <windows.h>

#include "core/Log.h"
#include "core/win32/Handles.h"

namespace hetian::win32 {

namespace {

// The buttons of the box being opened on this thread, by their system ids.
struct PendingCaptions {
    HHOOK hook = nullptr;
    const std::vector<std::wstring>* captions = nullptr;
    const int* ids = nullptr;
};
thread_local PendingCaptions pending;

constexpr int kTwoIds[] = {IDYES, IDNO};
constexpr int kThreeIds[] = {IDABORT, IDRETRY, IDIGNORE};

LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = pending.hook;
    // Guarded as every entry from Windows is: nothing may be thrown across
    // the system's message box (it would keep its own captions).
    RunGuarded(nullptr, "choice box", [&] {
        if (code == HCBT_ACTIVATE && pending.captions != nullptr) {
            HWND box = reinterpret_cast<HWND>(wParam);
            for (size_t i = 0; i < pending.captions->size(); ++i)
                SetDlgItemTextW(box, pending.ids[i], (*pending.captions)[i].c_str());
            // Only the box's own activation: a later window of this thread
            // keeps its captions.
            pending.captions = nullptr;
        }
    });
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int ShowChoiceBox(const std::wstring& text, const std::wstring& caption,
                  const std::vector<std::wstring>& buttons) {
    const bool three = buttons.size() >= 3;
    const int* ids = three ? kThreeIds : kTwoIds;
    const int count = three ? 3 : 2;
    pending.captions = &buttons;
    pending.ids = ids;
    int pressed = 0;
    {
        // The hook lives as long as the box, and no longer.
        const WindowsHook hook(
            SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId()));
        pending.hook = hook.Get();
        pressed =
            MessageBoxW(nullptr, text.c_str(), caption.c_str(),
                        (three ? MB_ABORTRETRYIGNORE : MB_YESNO) | MB_ICONWARNING | MB_DEFBUTTON1);
    }
    pending = PendingCaptions{};
    for (int i = 0; i < count; ++i)
        if (ids[i] == pressed)
            return i;
    return count - 1;
}

}  // namespace hetian::win32
