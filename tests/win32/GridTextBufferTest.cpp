// The grid's text notification answers into the buffer of whoever asks the
// list view for a cell's text (LVM_GETITEMTEXTW hands the caller's own
// buffer and size on to the program): for every size, nothing is written
// past it and the text ends with a zero. A buffer of one character used to
// get the zero written at the size the text would need.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MainWindowKit.h"
#include "support/FakePorts.h"
#include "win32/MainWindow.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

constexpr wchar_t kUntouched = 0xBEEF;
constexpr size_t kGuard = 16;

class GridTextBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        SendMessageW(window_->Control(kAddRowButton), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil(
            [&] { return SendMessageW(window_->Control(kGrid), LVM_GETITEMCOUNT, 0, 0) == 1; }));
        TypeIntoCell(*window_, 0, 2,
                     "\xBA\xCC\xCC\xEF\xD5\xCB\xB1\xBE"
                     "abc");  // 禾田账本abc
    }
    void TearDown() override { window_.reset(); }

    // Asks the grid for row 0's cell in column 2 with a buffer of `size`
    // characters followed by a guard; the guard must come back untouched.
    std::wstring Ask(int size) {
        std::vector<wchar_t> memory(static_cast<size_t>(size) + kGuard, kUntouched);
        LVITEMW item{};
        item.iSubItem = 2;
        item.pszText = memory.data();
        item.cchTextMax = size;
        const LRESULT length = SendMessageW(window_->Control(kGrid), LVM_GETITEMTEXTW, 0,
                                            reinterpret_cast<LPARAM>(&item));
        for (size_t i = static_cast<size_t>(size); i < memory.size(); ++i)
            EXPECT_EQ(memory[i], kUntouched) << "written past a buffer of " << size << " at " << i;
        if (size == 0)
            return L"<nothing>";
        EXPECT_GE(length, 0);
        EXPECT_LT(length, size);
        // The list view may answer with its own buffer (pszText moved).
        const wchar_t* text = item.pszText;
        const std::wstring answer(text);
        EXPECT_LT(answer.size(), static_cast<size_t>(size));
        return answer;
    }

    ProgramFolder folder_{L"buffer"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(GridTextBufferTest, EveryBufferSizeGetsAsMuchAsFitsAndAZero) {
    const std::wstring full =
        L"\u79BE\u7530\u8D26\u672C"
        L"abc";
    struct Row {
        int size;
        std::wstring expected;
    };
    const Row table[] = {{1, L""},
                         {2, full.substr(0, 1)},
                         {3, full.substr(0, 2)},
                         {7, full.substr(0, 6)},  // one short
                         {8, full},               // exact
                         {9, full},
                         {4096, full}};
    for (const Row& row : table) EXPECT_EQ(Ask(row.size), row.expected) << "size " << row.size;
    Ask(0);  // nothing may be written at all
}

}  // namespace
}  // namespace hetian::win32
