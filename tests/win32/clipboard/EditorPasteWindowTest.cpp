// The cell editor's paste takes the clipboard through the clipboard port, as
// the grid's paste does: a clipboard that another window holds for a moment
// is waited for, and a text the data file cannot hold is refused with the
// character named. The clipboard is one for the whole display, so these
// tests run alone.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "MainWindowKit.h"
#include "core/win32/Handles.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

class EditorPasteWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        SendMessageW(Control(kAddRowButton), BM_CLICK, 0, 0);
        ASSERT_TRUE(
            PumpUntil([&] { return SendMessageW(Control(kGrid), LVM_GETITEMCOUNT, 0, 0) == 1; }));
        // A double-click on row 0's 网站名称 opens the editor on it.
        RECT cell{};
        cell.top = 2;  // the sub-item
        cell.left = LVIR_BOUNDS;
        SendMessageW(Control(kGrid), LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        const LPARAM at = MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2);
        PostMessageW(Control(kGrid), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(Control(kGrid), WM_LBUTTONUP, 0, at);
        PostMessageW(Control(kGrid), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ASSERT_TRUE(PumpUntil([&] { return IsVisible(Control(kCellEditor)); }));
    }
    void TearDown() override {
        if (window_) {
            EXPECT_TRUE(CloseAsTheUserDoes(window_));
        }
    }
    HWND Control(Id id) { return window_->Control(id); }

    void PutClipboard(const std::wstring& text) {
        ASSERT_TRUE(OpenClipboard(window_->Handle()));
        EmptyClipboard();
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
        {
            const LockedGlobal data(memory.Get());
            std::memcpy(data.Get(), text.c_str(), bytes);
        }
        if (SetClipboardData(CF_UNICODETEXT, memory.Get()) != nullptr)
            memory.Release();
        CloseClipboard();
    }

    ProgramFolder folder_{L"editor-paste"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

// Another program's window, on a thread of its own, holds the clipboard from
// Hold() until a short while after Release(); the paste starts in between.
class ClipboardHolder {
  public:
    ClipboardHolder()
        : held_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~ClipboardHolder() {
        SetEvent(release_.Get());
        if (thread_.joinable())
            thread_.join();
    }
    bool Hold() {
        thread_ = std::thread([this] {
            HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, nullptr, nullptr);
            if (window != nullptr && OpenClipboard(window)) {
                SetEvent(held_.Get());
                WaitForSingleObject(release_.Get(), INFINITE);
                // Well inside the port's wait (ten tries 20 ms apart), well
                // past the paste's first try.
                Sleep(40);
                CloseClipboard();
            }
            SetEvent(held_.Get());
            if (window != nullptr)
                DestroyWindow(window);
        });
        // Pumping: opening the clipboard asks its owner (the main window, whose
        // text it holds) by a sent message under Wine.
        return PumpUntil([&] { return WaitForSingleObject(held_.Get(), 0) == WAIT_OBJECT_0; });
    }
    // The holder lets go in 40 ms.
    void Release() { SetEvent(release_.Get()); }

  private:
    KernelHandle held_;
    KernelHandle release_;
    std::thread thread_;
};

TEST_F(EditorPasteWindowTest, APasteWaitsForAClipboardAnotherWindowHoldsForAMoment) {
    PutClipboard(L"held\r\nthen pasted");
    SendMessageW(Control(kCellEditor), EM_SETSEL, 0, -1);
    ClipboardHolder holder;
    ASSERT_TRUE(holder.Hold());
    if (OpenClipboard(window_->Handle())) {
        CloseClipboard();
        FAIL() << "the clipboard should be the holder's";
    }
    holder.Release();
    SendMessageW(Control(kCellEditor), WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(Control(kCellEditor)), L"held then pasted");
    EXPECT_TRUE(messages_.Taken().empty());
}

TEST_F(EditorPasteWindowTest, APasteHoldingACharacterTheDataFileCannotHoldIsRefusedByName) {
    SendMessageW(Control(kCellEditor), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"before"));
    PutClipboard(L"ok \U0001F600");
    SendMessageW(Control(kCellEditor), WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(Control(kCellEditor)), L"before") << "nothing pasted";
    ASSERT_EQ(messages_.Taken().size(), 1u);
    EXPECT_EQ(messages_.Taken()[0].kind, "error");
    EXPECT_NE(messages_.Taken()[0].text.find("U+1F600"), Text::npos);
}

}  // namespace
}  // namespace hetian::win32
