// The appearance of the real main window under Wine: the engine file beside
// the program, the skins the real engine puts on the window through
// "更换皮肤", the usage panel, the grid following the window's size, and the
// promotional links.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"
#include "win32/MainWindow.h"
#include "win32/Win32Skins.h"
#include "skin/SkinCatalogueIds.h"
#include "store/datafile/DataFile.h"
#include "support/FakePorts.h"
#include "support/FakeSkinPorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

namespace fs = std::filesystem;
using namespace control;
using namespace testkit;

// How the window paints a control: what it answers WM_CTLCOLORSTATIC with
// for it (the brush's colour and the text colour it sets), and the grid's
// background.
struct Look {
    COLORREF panelBrush = 0;
    COLORREF panelText = 0;
    COLORREF gridBack = 0;
    bool operator==(const Look& o) const {
        return panelBrush == o.panelBrush && panelText == o.panelText && gridBack == o.gridBack;
    }
    bool operator!=(const Look& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << std::hex << "{panel " << look.panelBrush << " on text " << look.panelText
               << ", grid " << look.gridBack << "}";
}

// A skin catalogue with the real engine image and broken skins: cut short,
// a wrong checksum, bytes of no skin format at all, and a real skin with one
// byte changed.
class BrokenSkins : public SkinCataloguePort {
  public:
    explicit BrokenSkins(SkinCataloguePort& real) : real_(real) {
        const std::string whole(real.Skin(1));
        std::string flipped = whole;
        if (!flipped.empty())
            flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
        std::string badChecksum = whole;
        if (badChecksum.size() > 12)
            badChecksum[12] = static_cast<char>(badChecksum[12] ^ 0x01);
        skins_ = {whole.substr(0, 10), badChecksum, std::string(65536, '\xFF'), flipped,
                  std::string("HTSKIN\x09\x00", 8)};
    }
    std::string_view EngineImage() override { return real_.EngineImage(); }
    std::string_view Skin(int32_t n) override {
        if (n < 1 || n > kSkinCount)
            return {};
        return skins_[static_cast<size_t>(n - 1) % skins_.size()];
    }

  private:
    SkinCataloguePort& real_;
    std::vector<std::string> skins_;
};

class AppearanceWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { InitCommonControlsForTests(); }
    void TearDown() override { window_.reset(); }

    MainWindow& Open(SkinPorts* skins = nullptr) {
        window_.reset();
        MainWindowOptions options = TestWindowOptions(folder_, messages_, shell_);
        options.skins = skins;
        window_ = OpenMainWindow(options);
        EXPECT_NE(window_, nullptr);
        return *window_;
    }
    HWND Control(Id id) { return window_->Control(id); }
    void Click(Id id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

    Look LookNow() {
        Look look;
        HWND panel = Control(kInstructionsPanel);
        HDC dc = GetDC(panel);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(window_->Handle(), WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(panel)));
        look.panelText = GetTextColor(dc);
        ReleaseDC(panel, dc);
        LOGBRUSH logBrush{};
        EXPECT_EQ(GetObjectW(brush, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush));
        look.panelBrush = logBrush.lbColor;
        look.gridBack = static_cast<COLORREF>(SendMessageW(Control(kGrid), LVM_GETBKCOLOR, 0, 0));
        return look;
    }

    fs::path EngineFile() const { return folder_ / L"SkinEngine.dll"; }
    // "皮肤" in 数据.ini beside the program ("<no file>" when there is none).
    Text StoredSkin() {
        if (!fs::exists(folder_ / L"\u6570\u636e.ini"))
            return "<no file>";
        return DataFile(NativeFileSystem(), DataFilePath(folder_))
            .ReadItem(texts::kSection, texts::kKeySkin);
    }
    void StoreSkin(const char* number) {
        WriteFileBytes(DataFilePath(folder_),
                       "[\xCA\xFD\xBE\xDD]\r\n\xC6\xA4\xB7\xF4=" + std::string(number) + "\r\n");
    }

    ProgramFolder program_{L"appearance"};
    const fs::path& folder_ = program_.Path();
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    ResourceSkinCatalogue catalogue_{GetModuleHandleW(nullptr)};
    Win32EngineFiles files_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(AppearanceWindowTest, FirstStartWritesTheEngineFileHiddenFromTheImage) {
    ASSERT_FALSE(catalogue_.EngineImage().empty()) << "the test program carries the catalogue";
    ASSERT_FALSE(fs::exists(EngineFile()));
    Open();
    const DWORD attributes = GetFileAttributesW(EngineFile().c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(ReadFileBytes(EngineFile()), catalogue_.EngineImage());
    EXPECT_TRUE(messages_.Taken().empty());
    EXPECT_EQ(StoredSkin(), "<no file>") << "start-up stores no skin";
}

TEST_F(AppearanceWindowTest, AnEngineFileThatIsThereIsUsedUnchanged) {
    // The same engine under a visible, read-only file: it loads, and stays
    // as it was.
    WriteFileBytes(EngineFile(), std::string(catalogue_.EngineImage()));
    SetFileAttributesW(EngineFile().c_str(), FILE_ATTRIBUTE_READONLY);
    Open();
    const Look before = LookNow();
    EXPECT_EQ(GetFileAttributesW(EngineFile().c_str()) &
                  (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    Click(kNextSkinButton);
    EXPECT_NE(LookNow(), before) << "the engine beside the program dresses the window";
    SetFileAttributesW(EngineFile().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AppearanceWindowTest, ADirectoryOfTheEnginesNameIsLeftAlone) {
    fs::create_directory(EngineFile());
    testing::FakeSkinEngine engine;
    SkinPorts ports{engine, catalogue_, files_};
    Open(&ports);
    EXPECT_TRUE(fs::is_directory(EngineFile()));
    EXPECT_TRUE(fs::is_empty(EngineFile()));
    ASSERT_EQ(engine.calls.size(), 1u) << "the skin is still handed over";
    EXPECT_TRUE(engine.calls[0].skinIsNull);
}

TEST_F(AppearanceWindowTest, EachClickChangesTheLookAndStoresTheNumber) {
    Open();
    const Look plain = LookNow();
    Click(kNextSkinButton);
    const Look first = LookNow();
    EXPECT_NE(first, plain);
    EXPECT_EQ(StoredSkin(), "1");
    Click(kNextSkinButton);
    EXPECT_NE(LookNow(), first);
    EXPECT_EQ(StoredSkin(), "2");
    for (int click = 3; click <= 33; ++click) Click(kNextSkinButton);
    EXPECT_EQ(StoredSkin(), "33");
    Click(kNextSkinButton);
    EXPECT_EQ(LookNow(), first) << "33 clicks return to the first look";
    EXPECT_EQ(StoredSkin(), "1");
    EXPECT_TRUE(messages_.Taken().empty());
}

TEST_F(AppearanceWindowTest, StoredSkinIsPutOnAtStartUp) {
    Open();
    const Look plain = LookNow();
    window_.reset();
    StoreSkin("5");
    Open();
    const Look fifth = LookNow();
    EXPECT_NE(fifth, plain);
    Click(kNextSkinButton);
    EXPECT_EQ(StoredSkin(), "6");
    EXPECT_NE(LookNow(), fifth);
}

TEST_F(AppearanceWindowTest, NumberThatSelectsNoSkinGivesThePlainLook) {
    Open();
    const Look plain = LookNow();
    window_.reset();
    StoreSkin("40");
    Open();
    EXPECT_EQ(LookNow(), plain);
    Click(kNextSkinButton);
    EXPECT_EQ(StoredSkin(), "41");
    EXPECT_EQ(LookNow(), plain);
}

TEST_F(AppearanceWindowTest, BrokenSkinsLeaveTheProgramRunning) {
    Open();
    const Look plain = LookNow();
    window_.reset();
    BrokenSkins broken(catalogue_);
    SkinPorts ports{ProcessSkinEngine(folder_), broken, files_};
    StoreSkin("1");
    Open(&ports);
    EXPECT_EQ(LookNow(), plain);
    for (int skin = 2; skin <= 6; ++skin) {
        SCOPED_TRACE(skin);
        Click(kNextSkinButton);
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(window_->Handle(), WM_NULL, 0, 0, SMTO_BLOCK, 2000, &answer),
                  0)
            << "the window still answers";
        EXPECT_EQ(StoredSkin(), std::to_string(skin));
        EXPECT_EQ(LookNow(), plain) << "a skin the engine rejects changes nothing";
    }
    EXPECT_TRUE(messages_.Taken().empty());
    // The window still works as before.
    Click(kAddRowButton);
    MSG msg;
    for (int i = 0; i < 200 && window_->App().View().RowCount() == 0; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
    EXPECT_EQ(window_->App().View().RowCount(), 1);
}

TEST_F(AppearanceWindowTest, InstructionsButtonShowsAndHidesThePanel) {
    Open();
    HWND button = Control(kInstructionsButton);
    HWND panel = Control(kInstructionsPanel);
    EXPECT_EQ(TextOf(panel), GbkToWide(texts::kInstructionsText));
    EXPECT_FALSE(IsVisible(panel));
    Click(kInstructionsButton);
    EXPECT_EQ(TextOf(button), L"点击关闭");
    EXPECT_TRUE(IsVisible(panel));
    Click(kInstructionsButton);
    EXPECT_EQ(TextOf(button), L"使用说明");
    EXPECT_FALSE(IsVisible(panel));
}

TEST_F(AppearanceWindowTest, GridFollowsTheClientArea) {
    MainWindow& window = Open();
    HWND grid = Control(kGrid);
    struct Case {
        int width, height;
    };
    // The design size first, then larger, then smaller than the smallest
    // size the window takes.
    for (const Case& c : {Case{789, 683}, Case{1000, 800}, Case{900, 500}, Case{640, 120}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        SetWindowPos(window.Handle(), nullptr, 0, 0, c.width, c.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(window.Handle(), &client);
        const RECT rect = RectIn(grid);
        EXPECT_EQ(rect.left, 1);
        EXPECT_EQ(rect.top, 124);
        EXPECT_EQ(rect.right, client.right) << "the vertical scroll bar is whole";
        EXPECT_EQ(rect.bottom, client.bottom) << "the horizontal scroll bar is whole";
    }
}

TEST_F(AppearanceWindowTest, SmallestWindowKeepsEveryButtonWhole) {
    MainWindow& window = Open();
    SetWindowPos(window.Handle(), nullptr, 0, 0, 100, 100,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window.Handle(), &client);
    for (Id id :
         {kAddRowButton, kSaveButton, kRecalculateButton, kInstructionsButton, kNextSkinButton,
          kEditModeRadio, kBrowseModeRadio, kSummaryGroup, kFirstPromoLink, kSecondPromoLink}) {
        SCOPED_TRACE(id);
        const RECT rect = RectIn(Control(id), window.Handle());
        EXPECT_LE(rect.right, client.right);
        EXPECT_LE(rect.bottom, client.bottom);
    }
    // The grid keeps its header and a row above its horizontal scroll bar.
    EXPECT_GE(RectIn(Control(kGrid)).bottom - RectIn(Control(kGrid)).top, 60);
}

TEST_F(AppearanceWindowTest, GroupBoxesFillTheirInsideWithTheWindowsBackground) {
    Open();
    for (Id group : {kSummaryGroup, kModeGroup, kButtonGroup}) {
        SCOPED_TRACE(group);
        HWND box = Control(group);
        RECT client{};
        GetClientRect(box, &client);
        HDC screen = GetDC(box);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SendMessageW(box, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // Between the frame and the children: the middle of the top row.
        EXPECT_EQ(GetPixel(dc, client.right / 2, 8), GetSysColor(COLOR_BTNFACE));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(box, screen);
    }
}

TEST_F(AppearanceWindowTest, PressOnALinkOpensTheAddressItShows) {
    Open();
    for (Id link : {kFirstPromoLink, kSecondPromoLink}) {
        SCOPED_TRACE(link);
        shell_.opened.clear();
        HWND label = Control(link);
        SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ASSERT_EQ(shell_.opened.size(), 1u) << "on the press, not on the release";
        SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ASSERT_EQ(shell_.opened.size(), 2u) << "every press opens it again";
        EXPECT_EQ(shell_.opened[0], shell_.opened[1]);
        EXPECT_EQ(GbkToWide(shell_.opened[0]), L"http://" + TextOf(label));
    }
}

TEST_F(AppearanceWindowTest, LinkLabelsShowTheHandCursor) {
    Open();
    for (Id link : {kFirstPromoLink, kSecondPromoLink}) {
        SCOPED_TRACE(link);
        HWND label = Control(link);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        SendMessageW(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    }
}

// The loader on its own, with the failure recorded instead of ending the
// process.
class SkinEngineLibraryTest : public AppearanceWindowTest {
  protected:
    // What the library reports for the engine file as the test left it.
    std::vector<Text> FailuresOfAttach() {
        std::vector<Text> failures;
        SkinEngineLibrary library(EngineFile(), [&](const Text& m) { failures.push_back(m); });
        EXPECT_EQ(library.Attach(nullptr, 0, "", 0, 0, 0), 0);
        return failures;
    }
};

TEST_F(SkinEngineLibraryTest, AnEngineThatCannotBeUsedIsAFatalErrorNamingFileAndFunction) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"no file", [] {}},
        {"not a library", [&] { WriteFileBytes(EngineFile(), "MZ but nothing more"); }},
        {"a directory", [&] { fs::create_directory(EngineFile()); }},
        {"a library without the entry point",
         [&] {
             wchar_t system[MAX_PATH];
             GetSystemDirectoryW(system, MAX_PATH);
             fs::copy_file(fs::path(system) / L"version.dll", EngineFile());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(EngineFile(), ignored);
        c.make();
        const std::vector<Text> failures = FailuresOfAttach();
        ASSERT_EQ(failures.size(), 1u);
        const std::wstring message = GbkToWide(failures[0]);
        EXPECT_NE(message.find(L"SkinEngine.dll"), std::wstring::npos) << failures[0];
        EXPECT_NE(message.find(L"SkinEngine_Attach"), std::wstring::npos);
        EXPECT_NE(message.find(fs::path(EngineFile()).make_preferred().wstring()),
                  std::wstring::npos)
            << "the full path that was tried";
    }
}

TEST_F(SkinEngineLibraryTest, EngineIsLoadedFromItsFullPathOnly) {
    // An engine reachable only through the library search (the current
    // directory) is not taken: the program's folder has none.
    const fs::path elsewhere = folder_ / L"elsewhere";
    fs::create_directory(elsewhere);
    WriteFileBytes(elsewhere / L"SkinEngine.dll", std::string(catalogue_.EngineImage()));
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(elsewhere.c_str());
    const std::vector<Text> failures = FailuresOfAttach();
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(failures.size(), 1u);

    // And the engine at the full path is called, once loaded.
    WriteFileBytes(EngineFile(), std::string(catalogue_.EngineImage()));
    std::vector<Text> none;
    SkinEngineLibrary library(EngineFile(), [&](const Text& m) { none.push_back(m); });
    EXPECT_EQ(library.Attach(nullptr, 0, "", 0, 0, 0), 1);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace hetian::win32
