// The shell's entries from Windows cannot be crashed from outside: an
// exception stops at the entry and is logged, the program's own messages
// carry nothing it would call, a save that throws leaves the data file whole,
// and the shell's "open" runs with COM on its thread.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "MainWindowKit.h"
#include "support/FakePorts.h"
#include "win32/AppMessages.h"
#include "win32/MainWindow.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

// The real file layer, except that replacements can be made to throw.
class ThrowingFiles : public FileSystem {
  public:
    LockResult LockForWriting(const std::filesystem::path& path,
                              std::unique_ptr<FileLock>& lock) override {
        return NativeFileSystem().LockForWriting(path, lock);
    }
    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        return NativeFileSystem().ReadAll(path, bytes);
    }
    bool Replace(const std::filesystem::path& path, const PieceSource& source,
                 const std::string_view* current) override {
        if (doThrow)
            throw std::bad_alloc();
        return NativeFileSystem().Replace(path, source, current);
    }
    std::atomic<bool> doThrow{false};
};

class ThrowingShell : public ShellPort {
  public:
    void Open(const Text&) override { throw std::runtime_error("the shell broke"); }
};

class ShellGuardsTest : public ::testing::Test {
  protected:
    void SetUp() override { InitCommonControlsForTests(); }
    void TearDown() override { window_.reset(); }

    MainWindow& Open(ShellPort& shell) {
        MainWindowOptions options = TestWindowOptions(folder_.Path(), messages_, shell);
        options.files = &files_;
        options.log = &log_;
        window_ = OpenMainWindow(options);
        EXPECT_NE(window_, nullptr);
        return *window_;
    }
    HWND Control(Id id) { return window_->Control(id); }
    void Click(Id id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    int RowCount() {
        return static_cast<int>(SendMessageW(Control(kGrid), LVM_GETITEMCOUNT, 0, 0));
    }
    void Close() { ASSERT_TRUE(CloseAsTheUserDoes(window_)); }

    ProgramFolder folder_{L"guards"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    testing::FakeLog log_;
    ThrowingFiles files_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(ShellGuardsTest, ASaveWhoseWorkThrowsFailsCleanlyAndTheWindowStillCloses) {
    const std::string before =
        "[\xCA\xFD\xBE\xDD]\r\n\xD7\xDC\xCA\xFD=1\r\n1=old|||||||||||||||||||\r\n";
    ASSERT_TRUE(WriteFileBytes(folder_.DataFile(), before));
    Open(shell_);
    Click(kAddRowButton);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 2; }));
    files_.doThrow = true;
    Click(kSaveButton);
    ASSERT_TRUE(PumpUntil([&] { return !messages_.Taken().empty(); }));
    EXPECT_EQ(messages_.Taken()[0].kind, "error");
    EXPECT_EQ(ReadFileBytes(folder_.DataFile()), before) << "nothing half-written";
    ASSERT_FALSE(log_.Lines().empty());
    EXPECT_EQ(log_.Lines()[0], "save: out of memory");

    // The program goes on: another row, and a close that saves it all.
    Click(kAddRowButton);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 3; }));
    files_.doThrow = false;
    Close();
    const std::string after = ReadFileBytes(folder_.DataFile());
    EXPECT_NE(after.find("\xD7\xDC\xCA\xFD=3\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\r\n3=|||"), std::string::npos) << after;
}

TEST_F(ShellGuardsTest, AnExceptionInAHandlerIsLoggedAndTheWindowGoesOn) {
    ThrowingShell shell;
    Open(shell);
    Click(kAddRowButton);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 1; }));
    Click(kBrowseModeRadio);
    // A double-click in browse mode hands the row's address to the shell,
    // which throws inside the grid's subclass procedure.
    TypeIntoCell(*window_, 0, 3, "www.example.com");
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(Control(kGrid), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const LPARAM at = MAKELPARAM(300, (row.top + row.bottom) / 2);
    PostMessageW(Control(kGrid), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(Control(kGrid), WM_LBUTTONUP, 0, at);
    PostMessageW(Control(kGrid), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ASSERT_TRUE(PumpUntil([&] { return !log_.Lines().empty(); }));
    EXPECT_EQ(log_.Lines()[0], "grid: the shell broke");
    EXPECT_TRUE(window_->Alive());
    Click(kAddRowButton);
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 2; })) << "the window still answers";
}

TEST_F(ShellGuardsTest, TheProgramsOwnMessagesCarryNothingItCalls) {
    // Any process can send these; a pointer in them would be called.
    Open(shell_);
    for (LPARAM garbage : {LPARAM(0), LPARAM(0x12345678), LPARAM(-1)}) {
        SendMessageW(window_->Handle(), kWorkWaitingMessage, static_cast<WPARAM>(garbage), garbage);
        SendMessageW(window_->Handle(), kGridChangedMessage, static_cast<WPARAM>(garbage), garbage);
    }
    EXPECT_TRUE(window_->Alive());
    EXPECT_TRUE(log_.Lines().empty());
    Click(kAddRowButton);
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 1; }));
}

TEST_F(ShellGuardsTest, AWindowDestroyedWhileWorkersRunKeepsEveryRowTheyAdded) {
    // Destroyed without a close request (as at the end of a session): the
    // window waits for its workers, which never wait for it, then saves.
    Open(shell_);
    constexpr int kRows = 40;
    for (int i = 0; i < kRows; ++i) Click(kAddRowButton);
    window_.reset();
    const std::string stored = ReadFileBytes(folder_.DataFile());
    EXPECT_NE(stored.find("\xD7\xDC\xCA\xFD=" + std::to_string(kRows) + "\r\n"), std::string::npos)
        << stored.substr(0, 200);
    EXPECT_NE(stored.find("\r\n" + std::to_string(kRows) + "=|||"), std::string::npos);
}

TEST(ShellOpenTest, TheCallingThreadGetsASingleThreadedApartment) {
    // On a thread of its own, as the UI thread is before its first open.
    HRESULT afterwards = S_OK;
    std::thread thread([&] {
        EnsureComOnThisThread();
        // An apartment of another kind can no longer be asked for.
        afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(afterwards))
            CoUninitialize();
    });
    thread.join();
    EXPECT_EQ(afterwards, RPC_E_CHANGED_MODE);
}

}  // namespace
}  // namespace hetian::win32
