// Win32Clipboard: open (retried: another program may hold the clipboard for
// a moment), put or take the Unicode text, close.
#include "win32/Win32Clipboard.h"

#include <cstring>
#include <string>

#include "core/GbkText.h"
#include "core/win32/Handles.h"

namespace hetian::win32 {

namespace {

// Holds the clipboard open for its lifetime.
class OpenClipboardScope {
  public:
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_)
                Sleep(20);
        }
    }
    ~OpenClipboardScope() {
        if (open_)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return open_; }

  private:
    bool open_ = false;
};

}  // namespace

bool Win32Clipboard::PutText(const Text& text) {
    const std::wstring wide = GbkToWide(text);
    OpenClipboardScope clipboard(owner_);
    if (!clipboard.IsOpen() || !EmptyClipboard())
        return false;
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory)
        return false;
    {
        const LockedGlobal data(memory.Get());
        if (data.Get() == nullptr)
            return false;
        std::memcpy(data.Get(), wide.c_str(), bytes);
    }
    // The clipboard owns the block once it has taken it; until then it is ours.
    if (SetClipboardData(CF_UNICODETEXT, memory.Get()) == nullptr)
        return false;
    memory.Release();
    return true;
}

ClipboardPort::Taken Win32Clipboard::TakeText() {
    Taken taken;
    OpenClipboardScope clipboard(owner_);
    if (!clipboard.IsOpen())
        return taken;
    // The clipboard's own block: locked for the read, never freed here.
    const LockedGlobal data(GetClipboardData(CF_UNICODETEXT));
    const auto* chars = static_cast<const wchar_t*>(data.Get());
    if (chars == nullptr)
        return taken;
    // Up to the terminating zero, never past the block.
    const size_t room = data.Size() / sizeof(wchar_t);
    size_t length = 0;
    while (length < room && chars[length] != L'\0') ++length;
    const std::wstring_view wide(chars, length);
    taken.had = true;
    taken.unstorable = FirstCharacterOutsideGbk(wide);
    taken.text = WideToGbk(wide);
    return taken;
}

}  // namespace hetian::win32
