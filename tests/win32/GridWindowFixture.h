// The real main window for the grid's window tests: rows, clicks and keys
// as real messages (the thread's keyboard state holds Ctrl and Shift, as the
// keyboard would), the grid drawn into a bitmap, the clipboard.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "win32/GridPaint.h"
#include "win32/MainWindow.h"
#include "support/FakePorts.h"
#include "WindowTestKit.h"

namespace hetian::win32::testkit {

using namespace control;

constexpr int kPaidColumn = 19;       // 是否到账
constexpr int kReferralsColumn = 11;  // 推广人数

class GridWindowTest : public ::testing::Test {
  public:
    void SetUp() override { Open(); }
    void Open() {
        InitCommonControlsForTests();
        MainWindowOptions options;
        options.programFolder = program_.Path();
        options.messages = &messages_;
        options.shell = &shell_;
        window_ = MainWindow::Create(GetModuleHandleW(nullptr), options);
        ASSERT_NE(window_, nullptr);
        PumpPending();
    }
    void TearDown() override {
        SetModifiers(false, false);
        window_.reset();
    }

    HWND Grid() { return window_->Control(kGrid); }
    HWND Editor() { return window_->Control(kCellEditor); }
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
    // black at the middle of each of its sides.
    bool FramedAt(int row, int column) {
        const RECT r = CellRect(row, column);
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        return PixelAt(r.left + 1, midY) == kCurrentCellFrame &&
               PixelAt(r.right - 2, midY) == kCurrentCellFrame &&
               PixelAt(midX, r.top + 1) == kCurrentCellFrame &&
               PixelAt(midX, r.bottom - 2) == kCurrentCellFrame;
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
