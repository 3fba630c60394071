// The real main window as the window tests open it, and what they share: a
// program folder of the test's own, the tests' message boxes and shell (no
// dialog blocks the run, no browser starts), a message pump that waits for a
// condition, the window and the files read the way the program writes them,
// a control drawn into a bitmap and the shape of a text's ink, and
// GridWindowTest, the grid worked with real messages.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GbkText.h"
#include "core/win32/Handles.h"
#include "support/FakePorts.h"
#include "win32/GridPaint.h"
#include "win32/MainWindow.h"

namespace hetian::win32::testkit {

// Handles the thread's messages until done() holds or five seconds pass.
// Messages are dispatched without TranslateMessage: tests that type send
// their WM_CHAR themselves. A WM_QUIT (a window of the test ended) is
// dropped, so later windows of the same test go on.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT)
                DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Handles every message that is waiting, then whatever follows within 100 ms
// (a focus change or a repaint that the first messages caused).
inline void PumpPending() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

inline std::wstring TextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The control's rectangle in the client coordinates of `window` (by default
// its parent).
inline RECT RectIn(HWND control, HWND window = nullptr) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window ? window : GetParent(control), reinterpret_cast<POINT*>(&rect),
                    2);
    return rect;
}

// The height of one line (cell height and leading) of the control's font,
// and the width of its text in that font.
inline int LineHeightOf(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}
inline int TextWidthOf(HWND control) {
    const std::wstring text = TextOf(control);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// A window as it paints its client area (WM_PRINTCLIENT) into a bitmap,
// first filled with `under`: where the window paints nothing, `under` shows.
class WindowPicture {
  public:
    explicit WindowPicture(HWND window, COLORREF under = RGB(255, 0, 255),
                           LPARAM what = PRF_CLIENT | PRF_ERASEBKGND) {
        RECT client{};
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), under);
        if (width_ <= 0 || height_ <= 0)
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        WindowDC screen(nullptr);
        void* bits = nullptr;
        Bitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        MemoryDC dc(CreateCompatibleDC(screen.Get()));
        if (!bitmap || !dc)
            return;
        {
            SelectedObject selected(dc.Get(), bitmap.Get());
            Brush fill(CreateSolidBrush(under));
            FillRect(dc.Get(), &client, fill.Get());
            SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), what);
            GdiFlush();
        }
        const auto* dib = static_cast<const DWORD*>(bits);  // 0x00RRGGBB
        for (size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = RGB((dib[i] >> 16) & 0xFF, (dib[i] >> 8) & 0xFF, dib[i] & 0xFF);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y) of the client area, as a COLORREF.
    COLORREF At(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                       static_cast<size_t>(x)];
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<COLORREF> pixels_;
};

// The pixels of a rectangle of a picture that are ink (`isInk`), as rows of
// '#' and '.' trimmed to the ink, and where the ink's box lies.
struct InkShape {
    std::vector<std::string> rows;
    RECT box{};  // in the picture's coordinates; empty without ink
    bool Empty() const { return rows.empty(); }
    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
};

inline InkShape InkShapeIn(const WindowPicture& picture, RECT r,
                           const std::function<bool(COLORREF)>& isInk) {
    r.left = std::max(0L, r.left);
    r.top = std::max(0L, r.top);
    r.right = std::min(static_cast<LONG>(picture.Width()), r.right);
    r.bottom = std::min(static_cast<LONG>(picture.Height()), r.bottom);
    InkShape shape;
    RECT box{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (isInk(picture.At(x, y))) {
                box.left = std::min(box.left, static_cast<LONG>(x));
                box.right = std::max(box.right, static_cast<LONG>(x + 1));
                box.top = std::min(box.top, static_cast<LONG>(y));
                box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
            }
    if (box.left >= box.right)
        return shape;
    shape.box = box;
    for (int y = box.top; y < box.bottom; ++y) {
        std::string row;
        for (int x = box.left; x < box.right; ++x) row += isInk(picture.At(x, y)) ? '#' : '.';
        shape.rows.push_back(row);
    }
    return shape;
}

// Rows of a shape as one text, a row a line, for a failure's message.
inline std::string Drawn(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += "\n" + row;
    return text;
}

// A text drawn alone in a font, black on white with room around it: the
// shape its ink has when nothing cuts it, and where that ink lies from the
// text's baseline.
class TextAlone {
  public:
    TextAlone(HFONT font, const std::wstring& text) {
        WindowDC screen(nullptr);
        SelectedObject measuring(screen.Get(), font);
        SIZE size{};
        GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
        advance_ = size.cx;
        const int margin = 2 * static_cast<int>(size.cy) + 8;
        width_ = size.cx + 2 * margin;
        height_ = size.cy + 2 * margin;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        Bitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        MemoryDC dc(CreateCompatibleDC(screen.Get()));
        if (!bitmap || !dc)
            return;
        {
            SelectedObject selectedBitmap(dc.Get(), bitmap.Get());
            SelectedObject selectedFont(dc.Get(), font);
            RECT all{0, 0, width_, height_};
            FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SetTextColor(dc.Get(), RGB(0, 0, 0));
            SetBkMode(dc.Get(), TRANSPARENT);
            SetTextAlign(dc.Get(), TA_LEFT | TA_BASELINE);
            TextOutW(dc.Get(), margin, margin + size.cy, text.c_str(),
                     static_cast<int>(text.size()));
            GdiFlush();
        }
        baseline_ = margin + size.cy;
        const auto* dib = static_cast<const DWORD*>(bits);
        int left = width_, right = 0, top = height_, bottom = 0;
        auto ink = [&](int x, int y) { return (dib[y * width_ + x] & 0xFFFFFF) == 0; };
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        inkTop_ = top;
        for (int y = top; y < bottom; ++y) {
            std::string row;
            for (int x = left; x < right; ++x) row += ink(x, y) ? '#' : '.';
            shape_.push_back(row);
        }
    }
    const std::vector<std::string>& Shape() const { return shape_; }
    int InkWidth() const { return shape_.empty() ? 0 : static_cast<int>(shape_[0].size()); }
    // The text's advance (its measured width).
    int Advance() const { return advance_; }
    // How far above the baseline the ink's top row lies.
    int InkTopAboveBaseline() const { return baseline_ - inkTop_; }

  private:
    int width_ = 0, height_ = 0, advance_ = 0, baseline_ = 0, inkTop_ = 0;
    std::vector<std::string> shape_;
};

// A cell's text as the list view shows it (the grid is owner-data, so this
// asks the window, which asks the model).
inline std::wstring GridCell(HWND grid, int row, int column) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(grid, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// The control was created visible / was shown (its own style bit; the main
// window itself is not shown in the tests).
inline bool IsVisible(HWND hwnd) {
    return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Read and written with the Win32 file functions: the C++ streams of the
// mingw runtime do not open names outside the ANSI code page under Wine.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

inline bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// A fresh, empty program folder in the temporary folder, removed at the end.
class ProgramFolder {
  public:
    explicit ProgramFolder(const wchar_t* purpose) {
        static int serial = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::filesystem::path(temp) /
                (std::wstring(L"hetian-") + purpose + L"-" +
                 std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial));
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_);
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path DataFile() const { return path_ / L"\u6570\u636e.ini"; }  // 数据.ini

  private:
    std::filesystem::path path_;
};

// The common controls the window uses, registered once per test program.
inline void InitCommonControlsForTests() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

// ---------------------------------------------------------------- opening

// The options of a window over the program folder `folder`, with the test's
// message boxes and shell; a test that replaces more (the files, the log,
// the skins) sets those too before it opens the window.
inline MainWindowOptions TestWindowOptions(const std::filesystem::path& folder,
                                           MessagePort& messages, ShellPort& shell) {
    MainWindowOptions options;
    options.programFolder = folder;
    options.messages = &messages;
    options.shell = &shell;
    return options;
}

// The window (the common controls registered first); null when it could not
// be created.
inline std::unique_ptr<MainWindow> OpenMainWindow(MainWindowOptions options) {
    InitCommonControlsForTests();
    return MainWindow::Create(GetModuleHandleW(nullptr), std::move(options));
}
inline std::unique_ptr<MainWindow> OpenMainWindow(const std::filesystem::path& folder,
                                                  MessagePort& messages, ShellPort& shell) {
    return OpenMainWindow(TestWindowOptions(folder, messages, shell));
}

// Closes the window as the user does (WM_CLOSE, which saves) and waits until
// it is gone; false if it is still there after the wait.
inline bool CloseAsTheUserDoes(std::unique_ptr<MainWindow>& window) {
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    const bool gone = PumpUntil([&] { return !window->Alive(); });
    window.reset();
    return gone;
}

// The user types `text` (GBK) into the cell: it becomes current, F2 opens the
// editor on it, and Enter writes it and gives the keyboard back to the grid.
inline void TypeIntoCell(MainWindow& window, int row, int column, const Text& text) {
    window.App().GoToCell({row, column});
    window.App().EditCurrentCell();
    SetWindowTextW(window.Control(control::kCellEditor), GbkToWide(text).c_str());
    window.App().OnEditorEnterOrTab(CellEditor::kEnterKey, false);
}

// ---------------------------------------------------------------- the grid

constexpr int kPaidColumn = 19;       // 是否到账
constexpr int kReferralsColumn = 11;  // 推广人数

// The grid's window tests: rows, clicks and keys as real messages (the
// thread's keyboard state holds Ctrl and Shift, as the keyboard would), the
// grid drawn into a bitmap, the clipboard.
class GridWindowTest : public ::testing::Test {
  public:
    void SetUp() override { Open(); }
    void Open() {
        window_ = OpenMainWindow(program_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        PumpPending();
    }
    void TearDown() override {
        SetModifiers(false, false);
        window_.reset();
    }

    HWND Grid() { return window_->Control(control::kGrid); }
    HWND Editor() { return window_->Control(control::kCellEditor); }
    LedgerApp& App() { return window_->App(); }
    int RowCount() { return static_cast<int>(SendMessageW(Grid(), LVM_GETITEMCOUNT, 0, 0)); }
    std::wstring Cell(int row, int column) { return GridCell(Grid(), row, column); }

    // Rows "1".."n", column c of row r holding "r<r>c<c>": the window is
    // opened again over a data file that holds them.
    void FillRows(int rows) {
        window_.reset();
        std::string file = "[\xCA\xFD\xBE\xDD]\r\n\xD7\xDC\xCA\xFD=" + std::to_string(rows) +
                           "\r\n";  // [数据], 总数
        for (int r = 0; r < rows; ++r) {
            file += std::to_string(r + 1) + "=";
            for (int c = 1; c < RecordGrid::kColumns; ++c)
                file += "r" + std::to_string(r) + "c" + std::to_string(c) + "|";
            file += "\r\n";
        }
        ASSERT_TRUE(WriteFileBytes(DataFilePath(program_.Path()), file));
        Open();
        ASSERT_TRUE(PumpUntil([&] { return RowCount() == rows; }));
    }
    RECT CellRect(int row, int column) {
        RECT rect{};
        GridCellRect(Grid(), row, column, &rect);
        return rect;
    }
    // A double-click as the mouse gives it, inside the cell as shown.
    void DoubleClickCell(int row, int column) {
        const RECT cell = CellRect(row, column);
        const LPARAM at = MAKELPARAM(cell.left + 10, (cell.top + cell.bottom) / 2);
        PostMessageW(Grid(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(Grid(), WM_LBUTTONUP, 0, at);
        PostMessageW(Grid(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(Grid(), WM_LBUTTONUP, 0, at);
        PumpPending();
    }
    // Ctrl and Shift as the thread's keyboard state, which is what the
    // accelerators and the navigation keys read.
    static void SetModifiers(bool control, bool shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        for (int key : {VK_CONTROL, VK_LCONTROL}) keys[key] = control ? 0x80 : 0;
        for (int key : {VK_SHIFT, VK_LSHIFT}) keys[key] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // One key to the window that has the focus, as the keyboard sends it.
    void Key(UINT virtualKey, wchar_t character = 0, bool control = false, bool shift = false) {
        SetModifiers(control, shift);
        HWND target = GetFocus();
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(target, WM_KEYDOWN, virtualKey, scan | 1);
        if (character != 0)
            PostMessageW(target, WM_CHAR, character, scan | 1);
        PostMessageW(target, WM_KEYUP, virtualKey, scan | 1 | (1u << 30) | (1u << 31));
        PumpPending();
        SetModifiers(false, false);
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            const SHORT scan = c < 0x80 ? VkKeyScanW(c) : -1;
            Key(scan == -1 ? VK_PROCESSKEY : LOBYTE(scan), c);
        }
    }
    void FocusGrid() {
        SetFocus(Grid());
        PumpPending();
    }
    CellPosition Current() { return App().View().CurrentCell(); }

    // The grid drawn into a bitmap by its own paint (custom draw included).
    COLORREF PixelAt(int x, int y) {
        RECT client{};
        GetClientRect(Grid(), &client);
        HDC screen = GetDC(Grid());
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageW(Grid(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                     PRF_CLIENT | PRF_ERASEBKGND);
        const COLORREF pixel = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(Grid(), screen);
        return pixel;
    }
    // The frame lies one pixel inside the cell's edges (the grid lines):
    // in the look's frame colour at the middle of each of its sides.
    bool FramedAt(int row, int column) {
        const RECT r = CellRect(row, column);
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        const COLORREF frame = ColourRefOf(CurrentCellFrameIn(GridLookOf(Grid())));
        return PixelAt(r.left + 1, midY) == frame && PixelAt(r.right - 2, midY) == frame &&
               PixelAt(midX, r.top + 1) == frame && PixelAt(midX, r.bottom - 2) == frame;
    }

    void PutClipboard(const std::wstring& text) {
        ASSERT_TRUE(OpenClipboard(window_->Handle()));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    std::wstring TakeClipboard() {
        std::wstring text;
        if (!OpenClipboard(window_->Handle()))
            return text;
        if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(memory));
            GlobalUnlock(memory);
        }
        CloseClipboard();
        return text;
    }

    ProgramFolder program_{L"grid"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace hetian::win32::testkit
