// SkinEngine.dll under Wine, loaded from the build by its full path and
// attached to a test window with the controls the program uses: the colours
// the parent hands out (WM_CTLCOLOR*), the list view's colours, what the
// buttons and the header draw, fonts; then restoring, rejected skins, the
// caller's buffer, and windows that come later.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "skin/SkinCatalogueIds.h"
#include "skin/format/SkinFormat.h"

namespace hetian {
namespace {

using Bytes = std::vector<uint8_t>;
using AttachFunction = int(WINAPI*)(const void*, unsigned, const char*, int, int, int);

HMODULE EngineModule() {
    // The static local loads the library on the first call and keeps its handle for the rest of
    // the run. Nothing here unloads it, so whatever skin one test leaves in the engine would still
    // be there for the next.
    static HMODULE module = LoadLibraryA(HETIAN_SKIN_ENGINE_DLL);
    return module;
}

AttachFunction Engine() {
    HMODULE module = EngineModule();
    // GetProcAddress returns a generic function pointer; the step through void* avoids a direct
    // cast between unlike function types, which some compilers warn about. The result is null when
    // the library or the export is absent, and SetUp asserts on that before a test body runs.
    return module ? reinterpret_cast<AttachFunction>(
                        reinterpret_cast<void*>(GetProcAddress(module, "SkinEngine_Attach")))
                  : nullptr;
}

// As the program calls it.
void Attach(const void* skin, unsigned size) {
    Engine()(skin, size, "", 0, 0, 0);
}
void Attach(const Bytes& skin) {
    Attach(skin.data(), static_cast<unsigned>(skin.size()));
}
void Detach() {
    Attach(nullptr, 0);
}

// The number is padded to two digits, so 1 reads "/skin-01.htskin" under HETIAN_SKINS_DIR. A file
// that cannot be opened gives empty Bytes instead of an error, and attaching those would ask for
// no skin, because the size is 0.
Bytes SkinFile(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "/skin-%02d.htskin", number);
    std::ifstream in(std::string(HETIAN_SKINS_DIR) + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SkinLook LookOf(const Bytes& file) {
    SkinLook look;
    // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this function
    // must return one. After a parse failure the caller still gets a look, but the test is already
    // marked failed.
    EXPECT_EQ(ParseSkin(file.data(), file.size(), look), SkinParseError::None);
    return look;
}

COLORREF Colour(const SkinLook& look, SkinRole role) {
    const SkinColour& c = look.Colour(role);
    return RGB(c.r, c.g, c.b);
}

// The first skin of the catalogue with (or without) a font of its own.
int SkinNumber(bool withFont) {
    // Parses the catalogue's files in order until one fits. With withFont true, a skin that names
    // a font has empty() == false, and false != true picks it; with withFont false, only an empty
    // name is picked. Skins count from 1, which leaves 0 free to mean that none was found.
    for (int n = 1; n <= kSkinCount; ++n) {
        if (LookOf(SkinFile(n)).fontFace.empty() != withFont)
            return n;
    }
    return 0;
}

// A parent's answer to WM_CTLCOLOR*: the brush's colour (or hollow) and the
// colours and mode it left in the DC.
struct ColourAnswer {
    bool hollow = false;
    COLORREF brush = 0;
    COLORREF text = 0;
    COLORREF back = 0;
    int mode = 0;
    bool operator==(const ColourAnswer& o) const {
        // The brush and background colours count only for solid answers. A hollow brush paints
        // nothing, and its background is whatever the DC held before: AskColour reads back RGB(4,
        // 5, 6) there, while Expected leaves 0, and the two must still compare equal.
        return hollow == o.hollow && (hollow || brush == o.brush) && text == o.text &&
               (hollow || back == o.back) && mode == o.mode;
    }
    bool operator!=(const ColourAnswer& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const ColourAnswer& a) {
    char text[96];
    // A COLORREF holds blue in its high byte, so these read as blue, green, red: the link's own
    // RGB(0, 102, 204) prints as cc6600.
    std::snprintf(text, sizeof text, "{%s %06lx, text %06lx, back %06lx, mode %d}",
                  a.hollow ? "hollow" : "brush", a.brush, a.text, a.back, a.mode);
    return os << text;
}

ColourAnswer AskColour(HWND parent, UINT message, HWND child) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The DC starts with odd colours and an opaque mode, so that what the parent leaves unset can
    // be told from what it sets. The transparent label's handler, for example, sets only the mode
    // and the text colour.
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, OPAQUE);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    ColourAnswer answer;
    LOGBRUSH lb{};
    // Reads the brush back as a description, since handles say nothing about colour. If the parent
    // returned no brush, lb stays zeroed, which reads as a solid black brush and not as a hollow
    // one. The brush belongs to the parent and is not deleted here.
    GetObjectW(brush, sizeof lb, &lb);
    answer.hollow = lb.lbStyle == BS_NULL;
    answer.brush = lb.lbColor;
    answer.text = GetTextColor(dc);
    answer.back = GetBkColor(dc);
    answer.mode = GetBkMode(dc);
    DeleteDC(dc);
    return answer;
}

// The colour at (x, y) of what the window draws of its client area.
COLORREF PrintedPixel(HWND hwnd, int x, int y) {
    RECT client;
    GetClientRect(hwnd, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen and not the new memory DC: a fresh memory DC holds a
    // monochrome bitmap, and one compatible with it could not keep colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, client.right, client.bottom};
    // Magenta marks what the window does not paint. Without the fill, a control that skipped its
    // background could leave a pixel that looks like a real answer.
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    // The window draws into the bitmap on request, so the result does not depend on other windows
    // covering it on the screen. The drawing is in client coordinates, the same as x and y.
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF pixel = GetPixel(dc, x, y);
    // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
}

std::wstring FaceOf(HWND hwnd) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    // A control without a font of its own answers WM_GETFONT with null, which gives an empty name
    // here.
    if (!font || !GetObjectW(font, sizeof lf, &lf))
        return L"";
    return lf.lfFaceName;
}

// A window built like the program's: its own answers to WM_CTLCOLOR* (the
// summary box green on white, the labels transparent), a list view with
// the program's colours and row-height images.
class TestWindow {
  public:
    TestWindow() {
        // The class is registered once per process, because a second registration under the same
        // name would fail and several TestWindows are made in one run. Initialisation of a static
        // local is guarded across threads, so a window made on a worker thread may come through
        // here too.
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = L"HetianSkinEngineTest";
            return RegisterClassW(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        white_ = CreateSolidBrush(RGB(255, 255, 255));
        LOGFONTW lf{};
        lf.lfHeight = -16;
        lf.lfUnderline = TRUE;
        wcscpy(lf.lfFaceName, L"Tahoma");
        linkFont_ = CreateFontIndirectW(&lf);
        // The brush and the link font are created before the frame, because Proc can hand out
        // white_ as soon as the window exists. The last argument passes this object to Proc, which
        // picks it up in WM_NCCREATE.
        frame = CreateWindowExW(0, L"HetianSkinEngineTest", L"skin test",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, 640, 480, nullptr,
                                nullptr, GetModuleHandleW(nullptr), this);
        auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, DWORD ex, int x,
                        int y, int w, int h) {
            HWND child = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                         frame, nullptr, GetModuleHandleW(nullptr), nullptr);
            SendMessageW(child, WM_SETFONT,
                         reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
            return child;
        };
        edit = make(L"EDIT", L"typed", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 8, 8, 100, 20);
        summary = make(L"EDIT", L"100", ES_READONLY | ES_CENTER | WS_BORDER, 0, 120, 8, 80, 16);
        label = make(L"STATIC", L"label", SS_LEFT, 0, 8, 40, 100, 16);
        transparent = make(L"STATIC", L"caption", SS_LEFT, WS_EX_TRANSPARENT, 120, 40, 100, 16);
        link = make(L"STATIC", L"link", SS_LEFT | SS_NOTIFY, WS_EX_TRANSPARENT, 230, 40, 100, 16);
        SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), FALSE);
        button = make(L"BUTTON", L"button", BS_PUSHBUTTON, 0, 8, 64, 112, 28);
        radio = make(L"BUTTON", L"radio", BS_AUTORADIOBUTTON, 0, 130, 70, 120, 16);
        group = make(L"BUTTON", L"", BS_GROUPBOX, 0, 260, 60, 200, 44);
        // With LVS_OWNERDATA the list stores no rows. The item count set below is only a number,
        // and Proc supplies no text for the cells, so they stay blank and a pixel read from a row
        // shows background or grid line.
        list = make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_OWNERDATA | WS_BORDER, 0, 8, 120, 600, 300);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
        SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
        SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
        SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
        // The 120 pixel width is relied on elsewhere: GridLinePixel reads at x = 120, just past
        // the first column, and LookOf reads the header at x = 100, inside that column and to the
        // right of its caption.
        for (int c = 0; c < 3; ++c) {
            wchar_t header[] = L"column";
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH | LVCF_TEXT;
            column.cx = 120;
            column.pszText = header;
            SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        // No image is ever added. The list takes its row height from the image height when that
        // exceeds the font's, so 24 pixels here fix the rows whatever the font; the font test
        // expects a pitch of 25.
        images_ = ImageList_Create(1, 24, ILC_COLOR32, 1, 0);
        SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
        SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
        ShowWindow(frame, SW_SHOWNOACTIVATE);
        UpdateWindow(frame);
    }
    ~TestWindow() {
        // The windows go first, while the font the link shows and the brush Proc returns still
        // exist. DestroyWindow works only on the thread that created the window, so a TestWindow
        // must end on the thread it was made on.
        DestroyWindow(frame);
        ImageList_Destroy(images_);
        DeleteObject(white_);
        DeleteObject(linkFont_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Header() const { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)); }
    COLORREF ListColour(UINT message) const {
        return static_cast<COLORREF>(SendMessageW(list, message, 0, 0));
    }
    bool GridLinesAsked() const {
        // This is what a caller is told when it asks for the style, which need not be what is
        // drawn. GridLinePixel looks at the drawing itself.
        return SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES;
    }
    // The pixel just right of the first column, in the middle of row 0.
    COLORREF GridLinePixel() const {
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        return PrintedPixel(list, 120, (row.top + row.bottom) / 2);
    }
    int RowPitch() const {
        // LVM_GETITEMRECT reads the wanted part of the item from left and then overwrites the
        // rectangle, so each call needs a freshly filled one. The difference of the two tops
        // includes any gap or line between the rows.
        RECT first{LVIR_BOUNDS, 0, 0, 0}, second{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        return second.top - first.top;
    }

    HWND frame = nullptr, edit = nullptr, summary = nullptr, label = nullptr, transparent = nullptr,
         link = nullptr, button = nullptr, radio = nullptr, group = nullptr, list = nullptr;

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        // The pointer is still null for messages that come before WM_NCCREATE, such as
        // WM_GETMINMAXINFO, hence the test of self below. WM_NCCREATE itself must go on to
        // DefWindowProcW, whose answer lets the creation continue.
        auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_CTLCOLORSTATIC) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            const auto child = reinterpret_cast<HWND>(lParam);
            // The summary box is an edit control, but a read-only one asks its parent with
            // WM_CTLCOLORSTATIC and not WM_CTLCOLOREDIT, so it is answered here beside the labels.
            // The plain label and the typed edit fall through to the system's colours.
            if (child == self->summary) {
                SetTextColor(dc, RGB(0, 255, 0));
                SetBkColor(dc, RGB(255, 255, 255));
                return reinterpret_cast<LRESULT>(self->white_);
            }
            if (child == self->transparent || child == self->link) {
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, child == self->link ? RGB(0, 102, 204) : RGB(0, 0, 0));
                return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HBRUSH white_ = nullptr;
    HFONT linkFont_ = nullptr;
    HIMAGELIST images_ = nullptr;
};

// Everything the tests compare, read from the window.
struct Look {
    ColourAnswer edit, summary, label, transparent, link;
    COLORREF listBack = 0, listText = 0, listTextBack = 0;
    COLORREF buttonFace = 0, radioBack = 0, groupInside = 0, headerFace = 0;
    // Compares field by field. A field added to Look must also be added here, to the printer, to
    // LookOf and to Expected, or a difference in it goes unnoticed.
    bool operator==(const Look& o) const {
        return edit == o.edit && summary == o.summary && label == o.label &&
               transparent == o.transparent && link == o.link && listBack == o.listBack &&
               listText == o.listText && listTextBack == o.listTextBack &&
               buttonFace == o.buttonFace && radioBack == o.radioBack &&
               groupInside == o.groupInside && headerFace == o.headerFace;
    }
    bool operator!=(const Look& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Look& l) {
    char colours[160];
    std::snprintf(colours, sizeof colours,
                  " list %06lx/%06lx/%06lx button %06lx radio %06lx group %06lx header %06lx",
                  l.listBack, l.listText, l.listTextBack, l.buttonFace, l.radioBack, l.groupInside,
                  l.headerFace);
    return os << "edit " << l.edit << " summary " << l.summary << " label " << l.label
              << " transparent " << l.transparent << " link " << l.link << colours;
}

// Reads a window as it is now. The overload that takes Bytes parses a skin file into a SkinLook
// instead; the tests compare this result with Expected(LookOf(file)), which uses both.
Look LookOf(const TestWindow& w) {
    Look look;
    look.edit = AskColour(w.frame, WM_CTLCOLOREDIT, w.edit);
    look.summary = AskColour(w.frame, WM_CTLCOLORSTATIC, w.summary);
    look.label = AskColour(w.frame, WM_CTLCOLORSTATIC, w.label);
    look.transparent = AskColour(w.frame, WM_CTLCOLORSTATIC, w.transparent);
    look.link = AskColour(w.frame, WM_CTLCOLORSTATIC, w.link);
    look.listBack = w.ListColour(LVM_GETBKCOLOR);
    look.listText = w.ListColour(LVM_GETTEXTCOLOR);
    look.listTextBack = w.ListColour(LVM_GETTEXTBKCOLOR);
    // Points away from captions and frame lines.
    look.buttonFace = PrintedPixel(w.button, 4, 14);
    // The points depend on the sizes given in TestWindow: the radio button is 120 by 16, so x =
    // 115 is near its right end, and the group box is 200 by 44, so (100, 30) is well inside. A
    // point outside a control would read as CLR_INVALID.
    look.radioBack = PrintedPixel(w.radio, 115, 8);
    look.groupInside = PrintedPixel(w.group, 100, 30);
    look.headerFace = PrintedPixel(w.Header(), 100, 3);
    return look;
}

// What a skin's look must be on the test window.
Look Expected(const SkinLook& skin) {
    auto answer = [&](SkinRole text, SkinRole back) {
        ColourAnswer a;
        // One colour serves as both brush and text background; if they differed, the text would
        // stand in a box of another shade than the control.
        a.brush = a.back = Colour(skin, back);
        a.text = Colour(skin, text);
        a.mode = OPAQUE;
        return a;
    };
    auto see_through = [&](SkinRole text) {
        ColourAnswer a;
        // Controls that were see-through stay so under a skin and change only their text colour.
        // The brush and background stay 0, which the comparison ignores for hollow answers.
        a.hollow = true;
        a.text = Colour(skin, text);
        a.mode = TRANSPARENT;
        return a;
    };
    Look look;
    look.edit = answer(SkinRole::EditText, SkinRole::EditBackground);
    look.summary = answer(SkinRole::ReadOnlyText, SkinRole::ReadOnlyBackground);
    look.label = answer(SkinRole::LabelText, SkinRole::WindowBackground);
    look.transparent = see_through(SkinRole::LabelText);
    look.link = see_through(SkinRole::LinkText);
    look.listBack = look.listTextBack = Colour(skin, SkinRole::GridBackground);
    look.listText = Colour(skin, SkinRole::GridText);
    look.buttonFace = Colour(skin, SkinRole::ButtonFace);
    look.radioBack = look.groupInside = Colour(skin, SkinRole::WindowBackground);
    look.headerFace = Colour(skin, SkinRole::HeaderBackground);
    return look;
}

class SkinEngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof(controls),
                                      ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        // Registers the list view's window class. Without it, creating that control in TestWindow
        // could fail.
        InitCommonControlsEx(&controls);
    }
    void SetUp() override {
        ASSERT_NE(Engine(), nullptr) << "cannot load " << HETIAN_SKIN_ENGINE_DLL;
        window_ = std::make_unique<TestWindow>();
        // Taken before the test attaches anything, since it is the reference for what must come
        // back when the skin goes.
        own_ = LookOf(*window_);
    }
    void TearDown() override {
        // The engine outlives the test, so a skin left on would dress the next test's window
        // before its own look is recorded. It is taken off while this window still exists.
        Detach();
        window_.reset();
    }
    TestWindow& W() { return *window_; }

    std::unique_ptr<TestWindow> window_;
    Look own_;  // the window's look before any skin
};

TEST_F(SkinEngineTest, TheEngineExportsItsEntryPointUndecorated) {
    HMODULE module = EngineModule();
    ASSERT_NE(module, nullptr);
    // A 32-bit WINAPI function is by default exported with its argument bytes in the name: six
    // arguments of 4 bytes give @24. Engine() looks for the plain name, so the decorated one must
    // not be there.
    EXPECT_EQ(GetProcAddress(module, "SkinEngine_Attach@24"), nullptr);
    EXPECT_NE(GetProcAddress(module, "SkinEngine_Attach"), nullptr);
}

TEST_F(SkinEngineTest, ASkinDressesEveryKindOfControl) {
    const Bytes file = SkinFile(1);
    Attach(file);
    EXPECT_EQ(LookOf(W()), Expected(LookOf(file)));
}

TEST_F(SkinEngineTest, ANewSkinReplacesTheOneBefore) {
    // Skin 2 comes first and last, so the engine must also return to a skin it has shown before,
    // with nothing left over from 23 or 33.
    for (int n : {2, 23, 33, 2}) {
        const Bytes file = SkinFile(n);
        Attach(file);
        EXPECT_EQ(LookOf(W()), Expected(LookOf(file))) << "skin " << n;
    }
}

TEST_F(SkinEngineTest, NoSkinGivesEveryControlItsOwnLookBack) {
    // The program's own colours as its controls show them without a skin.
    EXPECT_EQ(own_.summary.text, RGB(0, 255, 0));
    EXPECT_EQ(own_.summary.brush, RGB(255, 255, 255));
    EXPECT_TRUE(own_.transparent.hollow);
    EXPECT_EQ(own_.listBack, RGB(255, 255, 255));
    EXPECT_EQ(own_.buttonFace, GetSysColor(COLOR_BTNFACE));

    Attach(SkinFile(24));
    // Makes sure the skin really changed something; otherwise the comparison after Detach would
    // pass without proving anything.
    ASSERT_NE(LookOf(W()), own_);
    Detach();
    EXPECT_EQ(LookOf(W()), own_);
    // And null with a size, or a size with null, is no skin as well.
    const Bytes file = SkinFile(5);
    Attach(file);
    Attach(nullptr, 100);
    EXPECT_EQ(LookOf(W()), own_);
    Attach(file);
    Attach(file.data(), 0);
    EXPECT_EQ(LookOf(W()), own_);
}

// The bounds may come in either order, because a skin can have dark text on a light grid or the
// reverse. Both ends count as inside: 200 lies between 255 and 0, and so does 255.
bool Between(BYTE value, BYTE a, BYTE b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

TEST_F(SkinEngineTest, GridLinesAreDrawnInTheSkinsColours) {
    const COLORREF ownLine = W().GridLinePixel();
    ASSERT_NE(ownLine, RGB(255, 255, 255)) << "no grid line where the test looks";
    for (int n : {1, 23}) {
        const SkinLook look = LookOf(SkinFile(n));
        Attach(SkinFile(n));
        const COLORREF line = W().GridLinePixel();
        const COLORREF back = Colour(look, SkinRole::GridBackground);
        const COLORREF text = Colour(look, SkinRole::GridText);
        // Needed beside the range check below, which includes its ends and would accept a line of
        // exactly the background colour, that is, an invisible one.
        EXPECT_NE(line, back) << "skin " << n;
        EXPECT_NE(line, ownLine) << "skin " << n;
        EXPECT_TRUE(Between(GetRValue(line), GetRValue(back), GetRValue(text)) &&
                    Between(GetGValue(line), GetGValue(back), GetGValue(text)) &&
                    Between(GetBValue(line), GetBValue(back), GetBValue(text)))
            << "skin " << n << ": the line is a shade between the grid's background and text";
        EXPECT_TRUE(W().GridLinesAsked()) << "the program still sees its grid lines";
    }
    Detach();
    EXPECT_EQ(W().GridLinePixel(), ownLine);
}

TEST_F(SkinEngineTest, WhatTheProgramSetsOnTheListUnderASkinComesBackWithoutIt) {
    Attach(SkinFile(7));
    SendMessageW(W().list, LVM_SETBKCOLOR, 0, RGB(250, 240, 230));
    // The first value is the mask of styles to change and the second their new state, so this
    // clears the grid lines and leaves other extended styles alone.
    SendMessageW(W().list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0);
    // While the skin is on, the list goes on reporting the skin's background. The program's new
    // colour has to be remembered and shows only after Detach.
    EXPECT_EQ(W().ListColour(LVM_GETBKCOLOR), Expected(LookOf(SkinFile(7))).listBack);
    EXPECT_FALSE(W().GridLinesAsked());
    Detach();
    EXPECT_EQ(W().ListColour(LVM_GETBKCOLOR), RGB(250, 240, 230));
    EXPECT_FALSE(W().GridLinesAsked());
    // Compared with the text background, still the white set in TestWindow, because only the
    // list's own background was changed above. With no line drawn, the pixel beside the column is
    // plain cell.
    EXPECT_EQ(W().GridLinePixel(), W().ListColour(LVM_GETTEXTBKCOLOR)) << "no line";
}

TEST_F(SkinEngineTest, ASkinWithAFontPutsItsFaceOnEveryControlAndKeepsTheRowPitch) {
    const int number = SkinNumber(true);
    ASSERT_NE(number, 0) << "no skin with a font";
    const SkinLook look = LookOf(SkinFile(number));
    const std::wstring face(look.fontFace.begin(), look.fontFace.end());
    const auto ownFont = SendMessageW(W().edit, WM_GETFONT, 0, 0);
    const int ownPitch = W().RowPitch();
    ASSERT_EQ(ownPitch, 25);

    Attach(SkinFile(number));
    for (HWND control : {W().edit, W().label, W().link, W().button, W().list})
        EXPECT_EQ(FaceOf(control), face);
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(W().link, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_TRUE(lf.lfUnderline) << "the link keeps its underline";
    // The link's font was made with height -16, so the skin may change the face but not the size.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(W().RowPitch(), ownPitch);

    // A skin without a font gives the controls their own fonts back.
    Attach(SkinFile(SkinNumber(false)));
    // Compares font handles and not face names: the control must get back the very font object it
    // had.
    EXPECT_EQ(SendMessageW(W().edit, WM_GETFONT, 0, 0), ownFont);
}

TEST_F(SkinEngineTest, AMalformedSkinLeavesTheLookAsItWas) {
    const Bytes shown = SkinFile(3);
    Attach(shown);
    const Look dressed = LookOf(W());
    ASSERT_EQ(dressed, Expected(LookOf(shown)));

    const Bytes other = SkinFile(30);
    // Tries each cut of the file, from one byte to one short of the whole. Length 0 is left out
    // because it would take the skin off instead of being rejected.
    for (std::size_t length = 1; length < other.size(); ++length) Attach(other.data(), length);
    Bytes corrupt = other;
    // XOR with a value other than zero always changes the byte, whatever it was, so the file is
    // certain to differ from the one the checksum was taken of.
    corrupt[corrupt.size() - 1] ^= 0x55;  // a colour, after the checksum was taken
    Attach(corrupt);
    Bytes version = other;
    version[6] = 2;
    Attach(version);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        Bytes noise(1 + random() % 400);  // size 0 would mean "no skin"
        for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
        if (i % 2 == 0 && noise.size() >= 16) {
            // Past the signature and size checks, into the records.
            std::memcpy(noise.data(), "HTSKIN\x01\x00", 8);
            const auto size = static_cast<uint32_t>(noise.size());
            // The total size goes in at offset 8, right after the eight signature bytes, so it
            // matches the buffer. The test for at least 16 bytes above keeps both copies inside
            // it.
            std::memcpy(noise.data() + 8, &size, 4);
        }
        Attach(noise);
    }
    // One comparison covers all the attempts. A bad skin that was accepted would still show here,
    // since the rejected ones after it change nothing, but the failure does not say which input it
    // was.
    EXPECT_EQ(LookOf(W()), dressed);
}

TEST_F(SkinEngineTest, TheCallersBufferMayGoRightAfterTheCall) {
    const Bytes file = SkinFile(12);
    auto buffer = std::make_unique<Bytes>(file);
    Attach(*buffer);
    // Overwritten before it is freed, because freed memory often keeps its old bytes for a while
    // and an engine still reading through the pointer might then look right by chance.
    std::fill(buffer->begin(), buffer->end(), 0xFF);
    buffer.reset();
    // Repaint everything: the engine must draw from its own copy.
    RedrawWindow(W().frame, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(LookOf(W()), Expected(LookOf(file)));
}

TEST_F(SkinEngineTest, WindowsMadeAfterTheCallAreDressed) {
    const Bytes file = SkinFile(26);
    Attach(file);
    // Its constructor sets the list to black on white while the skin is on, so this also checks
    // that a program's own set-up does not push the skin aside.
    TestWindow later;
    EXPECT_EQ(LookOf(later), Expected(LookOf(file)));
}

TEST_F(SkinEngineTest, WindowsOfThreadsStartedAfterTheCallAreDressed) {
    // A worker that shows a window of its own (the program's save message).
    const Bytes file = SkinFile(15);
    Attach(file);
    Look seen;
    std::thread worker([&] {
        // Made, read and destroyed within the worker, to which its windows belong. Only the plain
        // values in seen leave the thread, and they are read after the join.
        TestWindow onWorker;
        seen = LookOf(onWorker);
    });
    // The main thread handles no messages while it waits here, so dressing the worker's windows
    // must not depend on an answer from a window of this thread; that would hang both.
    worker.join();
    EXPECT_EQ(seen, Expected(LookOf(file)));
}

// What the message box test saw of the box, from inside the box's loop.
struct MessageBoxSeen {
    bool found = false;
    ColourAnswer text;
} g_boxSeen;

BOOL CALLBACK LookAtMessageBox(HWND box, LPARAM) {
    wchar_t name[16] = {};
    GetClassNameW(box, name, 16);
    // "#32770" is the system's class name for dialogs, message boxes included. Returning TRUE
    // moves the enumeration on past the thread's other windows, such as the test's own frame.
    if (std::wcscmp(name, L"#32770") != 0)
        return TRUE;
    if (HWND text = FindWindowExW(box, nullptr, L"Static", L"dressed?")) {
        g_boxSeen.found = true;
        g_boxSeen.text = AskColour(box, WM_CTLCOLORSTATIC, text);
    }
    // Sent even when the text was not found, because MessageBoxW returns only once the box is
    // closed. It is posted, so the box closes after this callback has finished.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK OnMessageBoxTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, and one look is enough. Without a window the system
    // chooses the id, so the one passed in is used and not the 0 given to SetTimer.
    KillTimer(nullptr, id);
    EnumThreadWindows(GetCurrentThreadId(), LookAtMessageBox, 0);
}

TEST_F(SkinEngineTest, AMessageBoxShownAfterTheCallIsDressed) {
    const Bytes file = SkinFile(29);
    Attach(file);
    // The callbacks are plain functions without access to the test, so they report through this
    // global. It is cleared first so that an earlier result cannot pass for this one.
    g_boxSeen = MessageBoxSeen{};
    // The timer fires inside the message box's own loop.
    ASSERT_NE(SetTimer(nullptr, 0, 50, OnMessageBoxTimer), 0u);
    MessageBoxW(nullptr, L"dressed?", L"skin test", MB_OK);
    ASSERT_TRUE(g_boxSeen.found);
    const SkinLook look = LookOf(file);
    EXPECT_EQ(g_boxSeen.text.text, Colour(look, SkinRole::LabelText));
    // Either kind of answer is accepted for the box's text. A hollow brush has no colour to check,
    // so the background is compared only for a solid one.
    if (!g_boxSeen.text.hollow) {
        EXPECT_EQ(g_boxSeen.text.brush, Colour(look, SkinRole::WindowBackground));
    }
}

}  // namespace
}  // namespace hetian
