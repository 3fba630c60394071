// Win32Clipboard: open (retried: another program may hold the clipboard for
// a moment), put or take the Unicode text, close.
#include "win32/Win32Clipboard.h"

#include <cstring>
#include <string>

#include "core/GbkText.h"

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
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return false;
    void* data = GlobalLock(memory);
    if (data == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(data, wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        GlobalFree(memory);  // still ours when the clipboard did not take it
        return false;
    }
    return true;
}

ClipboardPort::Taken Win32Clipboard::TakeText() {
    Taken taken;
    OpenClipboardScope clipboard(owner_);
    if (!clipboard.IsOpen())
        return taken;
    HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    if (memory == nullptr)
        return taken;
    const auto* data = static_cast<const wchar_t*>(GlobalLock(memory));
    if (data == nullptr)
        return taken;
    // Up to the terminating zero, never past the block.
    const size_t room = GlobalSize(memory) / sizeof(wchar_t);
    size_t length = 0;
    while (length < room && data[length] != L'\0') ++length;
    const std::wstring_view wide(data, length);
    taken.had = true;
    taken.unstorable = FirstCharacterOutsideGbk(wide);
    taken.text = WideToGbk(wide);
    GlobalUnlock(memory);
    return taken;
}

}  // namespace hetian::win32
