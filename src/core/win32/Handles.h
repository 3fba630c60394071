// The Win32 handle kit: one owning class per kind of handle, each freeing its
// handle the one right way when it goes. Move-only; an empty object holds
// nothing. Used by the shell, the skin engine and the file system port, so no
// handle of the program is ever freed by hand.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <cstddef>
#include <utility>

namespace hetian::win32 {

// The common shape: a handle, an empty value, and how to free it.
template <typename H, typename Free>
class Owned {
  public:
    Owned() = default;
    explicit Owned(H handle) : handle_(handle) {}
    ~Owned() { Reset(); }
    Owned(Owned&& other) noexcept : handle_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    H Get() const { return handle_; }
    explicit operator bool() const { return Free::Valid(handle_); }
    H Release() {
        H handle = handle_;
        handle_ = Free::Empty();
        return handle;
    }
    // Frees the handle now; false when freeing it failed (a file's last
    // write can fail there). An empty object closes successfully.
    bool Close() {
        if (!Free::Valid(handle_))
            return true;
        const bool closed = Free::Close(handle_);
        handle_ = Free::Empty();
        return closed;
    }
    void Reset(H handle = Free::Empty()) {
        if (Free::Valid(handle_))
            Free::Close(handle_);
        handle_ = handle;
    }

  private:
    H handle_ = Free::Empty();
};

namespace free_with {
template <typename H>
struct DeleteObject {
    static H Empty() { return nullptr; }
    static bool Valid(H h) { return h != nullptr; }
    static bool Close(H h) { return ::DeleteObject(h) != 0; }
};
struct DeleteDC {
    static HDC Empty() { return nullptr; }
    static bool Valid(HDC h) { return h != nullptr; }
    static bool Close(HDC h) { return ::DeleteDC(h) != 0; }
};
struct ImageListDestroy {
    static HIMAGELIST Empty() { return nullptr; }
    static bool Valid(HIMAGELIST h) { return h != nullptr; }
    static bool Close(HIMAGELIST h) { return ::ImageList_Destroy(h) != 0; }
};
struct FreeLibrary {
    static HMODULE Empty() { return nullptr; }
    static bool Valid(HMODULE h) { return h != nullptr; }
    static bool Close(HMODULE h) { return ::FreeLibrary(h) != 0; }
};
// Kernel functions give either null or INVALID_HANDLE_VALUE for "none".
struct CloseHandle {
    static HANDLE Empty() { return nullptr; }
    static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE h) { return ::CloseHandle(h) != 0; }
};
struct FindClose {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE h) { return ::FindClose(h) != 0; }
};
struct DestroyMenu {
    static HMENU Empty() { return nullptr; }
    static bool Valid(HMENU h) { return h != nullptr; }
    static bool Close(HMENU h) { return ::DestroyMenu(h) != 0; }
};
struct DestroyAcceleratorTable {
    static HACCEL Empty() { return nullptr; }
    static bool Valid(HACCEL h) { return h != nullptr; }
    static bool Close(HACCEL h) { return ::DestroyAcceleratorTable(h) != 0; }
};
// GlobalFree and LocalFree give back null when they freed the block.
struct GlobalFree {
    static HGLOBAL Empty() { return nullptr; }
    static bool Valid(HGLOBAL h) { return h != nullptr; }
    static bool Close(HGLOBAL h) { return ::GlobalFree(h) == nullptr; }
};
struct LocalFree {
    static HLOCAL Empty() { return nullptr; }
    static bool Valid(HLOCAL h) { return h != nullptr; }
    static bool Close(HLOCAL h) { return ::LocalFree(h) == nullptr; }
};
struct UnhookWindowsHookEx {
    static HHOOK Empty() { return nullptr; }
    static bool Valid(HHOOK h) { return h != nullptr; }
    static bool Close(HHOOK h) { return ::UnhookWindowsHookEx(h) != 0; }
};
struct CloseThemeData {
    static HTHEME Empty() { return nullptr; }
    static bool Valid(HTHEME h) { return h != nullptr; }
    static bool Close(HTHEME h) { return SUCCEEDED(::CloseThemeData(h)); }
};
}  // namespace free_with

// A GDI object: font, brush, pen, bitmap or region (DeleteObject).
template <typename H>
using GdiObject = Owned<H, free_with::DeleteObject<H>>;
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;
// A memory DC from CreateCompatibleDC (DeleteDC).
using MemoryDC = Owned<HDC, free_with::DeleteDC>;
using ImageList = Owned<HIMAGELIST, free_with::ImageListDestroy>;
// A module from LoadLibrary (FreeLibrary).
using Module = Owned<HMODULE, free_with::FreeLibrary>;
// A file, thread, event or other kernel object (CloseHandle).
using KernelHandle = Owned<HANDLE, free_with::CloseHandle>;
// A search of a folder's names (FindFirstFileW).
using FindHandle = Owned<HANDLE, free_with::FindClose>;
// A menu of our own: a popup for TrackPopupMenu stays ours and goes with
// this object. A menu attached to a window (SetMenu) is destroyed with the
// window: Release it once attached.
using Menu = Owned<HMENU, free_with::DestroyMenu>;
using AcceleratorTable = Owned<HACCEL, free_with::DestroyAcceleratorTable>;
// A block from GlobalAlloc. Handed to the clipboard (SetClipboardData) it is
// the system's once the call succeeds: Release it then, keep it otherwise.
using GlobalMemory = Owned<HGLOBAL, free_with::GlobalFree>;
// A block the system allocated for us with LocalAlloc (FormatMessage's
// FORMAT_MESSAGE_ALLOCATE_BUFFER).
using LocalMemory = Owned<HLOCAL, free_with::LocalFree>;
// A hook from SetWindowsHookEx, removed as the object goes.
using WindowsHook = Owned<HHOOK, free_with::UnhookWindowsHookEx>;
// The visual style's data for a class of control (OpenThemeData; null when
// no visual style is in force). Using it takes uxtheme.
using ThemeData = Owned<HTHEME, free_with::CloseThemeData>;

// A global memory block locked for a scope (GlobalLock), unlocked as the
// scope ends, whatever way it ends. Get() is null when the lock failed.
class LockedGlobal {
  public:
    explicit LockedGlobal(HGLOBAL memory)
        : memory_(memory), data_(memory != nullptr ? ::GlobalLock(memory) : nullptr) {}
    ~LockedGlobal() {
        if (data_ != nullptr)
            ::GlobalUnlock(memory_);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    void* Get() const { return data_; }
    // The block's size in bytes (it may be larger than was asked for).
    size_t Size() const { return data_ != nullptr ? ::GlobalSize(memory_) : 0; }

  private:
    HGLOBAL memory_;
    void* data_;
};

// A window's DC, given back with ReleaseDC: its client area's from GetDC
// (null: the screen's), or, as a WholeWindowDC, the whole window's with its
// frame from GetWindowDC.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : WindowDC(window, ::GetDC(window)) {}
    ~WindowDC() {
        if (dc_ != nullptr)
            ::ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  protected:
    WindowDC(HWND window, HDC dc) : window_(window), dc_(dc) {}

  private:
    HWND window_;
    HDC dc_;
};

class WholeWindowDC : public WindowDC {
  public:
    explicit WholeWindowDC(HWND window) : WindowDC(window, ::GetWindowDC(window)) {}
};

// An object selected into a DC for a scope; the one it replaced goes back.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (old_ != nullptr && old_ != HGDI_ERROR)
            ::SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace hetian::win32
