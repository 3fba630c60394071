// Dresser: the subclass procedure that paints windows in the current theme.
#include "skin/engine/Dresser.h"

#include <commctrl.h>

#include <cwchar>
#include <mutex>
#include <new>
#include <utility>

#include "core/Log.h"
#include "core/win32/Handles.h"
#include "skin/engine/ListViewDress.h"
#include "skin/engine/Painters.h"
#include "skin/engine/ScrollBars.h"
#include "skin/engine/TitleBar.h"

namespace hetian::engine {

namespace {

constexpr UINT_PTR kSubclassId = 0x48545348;  // "HTSH"

enum class Kind { Frame, Container, Button, Static, Edit, ListView };

struct WindowState {
    Kind kind = Kind::Container;
    // Calls of DressedProc for this window under way, and whether the
    // subclass has been removed meanwhile: the state is deleted when the
    // last of those calls returns.
    int depth = 0;
    bool released = false;
    ListViewState list;  // for a list view
    // The font the program gave the control, and whether a skin's font
    // stands in its place.
    bool ownFontKnown = false;
    HFONT ownFont = nullptr;
    bool fontReplaced = false;
    bool settingFont = false;    // our own WM_SETFONT is on its way
    TitleBarState title;         // for a top-level window
    ScrollBarsState scrollBars;  // for a list view
};

std::mutex g_themeMutex;
std::shared_ptr<Theme> g_theme;
std::shared_ptr<Theme> g_retired[2];

UINT DressMessage() {
    static const UINT message = RegisterWindowMessageW(L"HetianSkinEngine.Dress");
    return message;
}

bool ClassIs(const wchar_t* name, const wchar_t* expected) {
    return _wcsicmp(name, expected) == 0;
}

// Which windows the engine dresses, and as what; false for windows that are
// not ours to touch (input method windows, tooltips, menus) and for the list
// view's header, which its list view's custom draw handles.
bool KindOf(HWND hwnd, Kind& kind) {
    wchar_t name[64] = {};
    if (!GetClassNameW(hwnd, name, 64))
        return false;
    static const wchar_t* const kLeftAlone[] = {L"IME",       L"MSCTFIME UI", L"tooltips_class32",
                                                L"#32768",    L"#32769",      L"#32774",
                                                L"SysShadow", WC_HEADERW};
    for (const wchar_t* skip : kLeftAlone) {
        if (ClassIs(name, skip))
            return false;
    }
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (ClassIs(name, L"Button"))
        kind = Kind::Button;
    else if (ClassIs(name, L"Static"))
        kind = Kind::Static;
    else if (ClassIs(name, L"Edit"))
        kind = Kind::Edit;
    else if (ClassIs(name, WC_LISTVIEWW))
        kind = Kind::ListView;
    else if (ClassIs(name, L"#32770") || !(style & WS_CHILD))
        kind = Kind::Frame;
    else
        kind = Kind::Container;
    // A top-level window without a caption (a popup of some control) is not
    // a window the user sees as one of the program's.
    if (kind == Kind::Frame && !(style & WS_CAPTION) && !ClassIs(name, L"#32770"))
        return false;
    return true;
}

LRESULT CALLBACK DressedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data);

WindowState* StateOf(HWND hwnd) {
    DWORD_PTR data = 0;
    if (!GetWindowSubclass(hwnd, DressedProc, kSubclassId, &data))
        return nullptr;
    return reinterpret_cast<WindowState*>(data);
}

// Removes the subclass; the state goes now or, if DressedProc is under way
// for the window, when it returns.
void Release(HWND hwnd, WindowState* state) {
    RemoveWindowSubclass(hwnd, DressedProc, kSubclassId);
    state->released = true;
    if (state->depth == 0)
        delete state;
}

void SendOwnFont(HWND hwnd, WindowState& state, HFONT font) {
    state.settingFont = true;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    state.settingFont = false;
}

// Puts the theme's list view colours and font on one window, or the
// window's own back when theme is null.
void Dress(HWND hwnd, WindowState& state, Theme* theme) {
    if (state.kind == Kind::ListView)
        DressListView(hwnd, state.list, theme);
    if (!state.ownFontKnown) {
        state.ownFont = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        state.ownFontKnown = true;
    }
    HFONT derived = theme ? theme->DerivedFont(state.ownFont) : nullptr;
    if (derived) {
        SendOwnFont(hwnd, state, derived);
        state.fontReplaced = true;
    } else if (state.fontReplaced) {
        SendOwnFont(hwnd, state, state.ownFont);
        state.fontReplaced = false;
    }
}

bool SelfPainted(HWND hwnd, const WindowState& state) {
    return state.kind == Kind::Button && ShapeOf(hwnd) != ButtonShape::Foreign;
}

bool IsGroupBox(HWND hwnd, const WindowState& state) {
    return state.kind == Kind::Button && ShapeOf(hwnd) == ButtonShape::Group;
}

// A button's own code draws straight to the screen on these (on a state
// change, say); the subclass paints over it at once.
bool RedrawsOnItsOwn(UINT message) {
    switch (message) {
        case BM_SETSTATE:
        case BM_SETCHECK:
        case BM_SETSTYLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_CAPTURECHANGED:
        case WM_UPDATEUISTATE:
        case WM_KEYDOWN:
        case WM_KEYUP:
            return true;
        default:
            return false;
    }
}

bool Underlined(HWND hwnd) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    return font && GetObjectW(font, sizeof lf, &lf) == sizeof lf && lf.lfUnderline;
}

// A parent's answer to WM_CTLCOLOR*. The program's own answer is asked for
// first, so that a label it draws transparently (the hollow brush) stays
// transparent; its text takes the skin's colour. Every other answer, the
// program's own fixed colours included (green on white for its summary
// boxes), gives way to the skin's colours, which are chosen to be readable.
// Set by PassOn while a message of a dressed window is being handled, so that
// the guard in DressedProc knows whether the window's own procedure has had
// the message already (one flag per nesting level of DressedProc).
thread_local bool* g_passedOn = nullptr;

LRESULT PassOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_passedOn != nullptr)
        *g_passedOn = true;
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT ColourChild(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Theme& theme) {
    const LRESULT own = PassOn(hwnd, message, wParam, lParam);
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND child = reinterpret_cast<HWND>(lParam);
    SkinRole text = SkinRole::LabelText, back = SkinRole::WindowBackground;
    wchar_t name[16] = {};
    if (child)
        GetClassNameW(child, name, 16);
    const bool isEdit = ClassIs(name, L"Edit");
    switch (message) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            text = SkinRole::EditText;
            back = SkinRole::EditBackground;
            if (isEdit && (GetWindowLongW(child, GWL_STYLE) & ES_READONLY)) {
                text = SkinRole::ReadOnlyText;
                back = SkinRole::ReadOnlyBackground;
            }
            break;
        case WM_CTLCOLORSTATIC:
            // Read-only and disabled edit boxes ask with this one.
            if (isEdit) {
                text = SkinRole::ReadOnlyText;
                back = SkinRole::ReadOnlyBackground;
            } else if (child && ClassIs(name, L"Static") && Underlined(child)) {
                text = SkinRole::LinkText;
            }
            break;
        default:
            break;
    }
    SetTextColor(dc, theme.Colour(text));
    if (reinterpret_cast<HGDIOBJ>(own) == GetStockObject(HOLLOW_BRUSH)) {
        SetBkMode(dc, TRANSPARENT);
        return own;
    }
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, theme.Colour(back));
    return reinterpret_cast<LRESULT>(theme.Brush(back));
}

// Custom draw that reaches a dressed window: its list view's header, or
// (as the parent) a list view whose grid lines the engine draws. False
// when it is neither; the answer goes in `result`.
bool CustomDraw(HWND hwnd, const WindowState& state, WPARAM wParam, LPARAM lParam, Theme& theme,
                LRESULT& result) {
    const auto& draw = *reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
    if (state.kind == Kind::ListView && draw.hdr.hwndFrom == ListView_GetHeader(hwnd)) {
        result = HeaderCustomDraw(draw, theme);
        return true;
    }
    const WindowState* list = StateOf(draw.hdr.hwndFrom);
    if (list == nullptr || list->kind != Kind::ListView || !list->list.taken ||
        !list->list.gridLines)
        return false;
    // The program's own answer first; the lines go on top of its drawing.
    result = PassOn(hwnd, WM_NOTIFY, wParam, lParam);
    if (draw.dwDrawStage == CDDS_PREPAINT && !(result & CDRF_SKIPDEFAULT))
        result |= CDRF_NOTIFYPOSTPAINT;
    else if (draw.dwDrawStage == CDDS_POSTPAINT)
        DrawGridLines(draw.hdr.hwndFrom, draw.hdc, theme);
    return true;
}

// A transparent child shows the parent's background: after the parent has
// painted under it, it draws its text again on top.
void RepaintTransparentChildren(HWND parent, const RECT& painted) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !(GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT))
            continue;
        RECT r, overlap;
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        if (IntersectRect(&overlap, &r, &painted))
            InvalidateRect(child, nullptr, FALSE);
    }
}

// A self-painted button's WM_PAINT, drawn off screen first so that it does
// not flicker.
void Paint(HWND hwnd, const WindowState& state, Theme& theme) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    const bool group = IsGroupBox(hwnd, state);
    {
        win32::MemoryDC memory(w > 0 && h > 0 ? CreateCompatibleDC(dc) : nullptr);
        win32::Bitmap bitmap(memory ? CreateCompatibleBitmap(dc, w, h) : nullptr);
        const int saved = SaveDC(dc);
        if (group)
            ExcludeOpaqueChildren(hwnd, dc);
        if (bitmap) {
            win32::SelectedObject selected(memory.Get(), bitmap.Get());
            PaintButton(hwnd, memory.Get(), theme);
            BitBlt(dc, 0, 0, w, h, memory.Get(), 0, 0, SRCCOPY);
        } else {
            PaintButton(hwnd, dc, theme);
        }
        RestoreDC(dc, saved);
    }
    EndPaint(hwnd, &ps);
    if (group)
        RepaintTransparentChildren(hwnd, ps.rcPaint);
}

// The messages after which a list view's scroll bars may have been drawn
// by the system.
bool ScrollsOrPaintsFrame(UINT message) {
    switch (message) {
        case WM_NCPAINT:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_KEYDOWN:
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_CAPTURECHANGED:
        case WM_PAINT:
        case LVM_SETITEMCOUNT:
        case LVM_ENSUREVISIBLE:
        case LVM_SCROLL:
        case LVM_SETCOLUMNWIDTH:
            return true;
        default:
            return false;
    }
}

// The messages on which the list view sets a scroll position. The system
// redraws a bar whenever a position is set, also one it then clamps back to
// where it was (Page Down, the wheel or the down arrow at the end of the
// list): the bar shows the system's colours while its scroll info is the
// same as at the skin's last painting.
bool SetsScrollPosition(UINT message) {
    switch (message) {
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case LVM_ENSUREVISIBLE:
        case LVM_SCROLL:
            return true;
        default:
            return false;
    }
}

LRESULT HandleDressed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WindowState& state) {
    if (message == WM_NCDESTROY) {
        Release(hwnd, &state);
        return PassOn(hwnd, message, wParam, lParam);
    }
    if (message == DressMessage() && message != 0) {
        DressTree(hwnd);
        return 0;
    }
    if (message == WM_SETFONT && !state.settingFont) {
        // The program chooses a new font: it becomes the control's own, and
        // while a skin with a font is attached the skin's face is put on it.
        state.ownFont = reinterpret_cast<HFONT>(wParam);
        state.ownFontKnown = true;
        std::shared_ptr<Theme> theme = CurrentTheme();
        HFONT derived = theme ? theme->DerivedFont(state.ownFont) : nullptr;
        state.fontReplaced = derived != nullptr;
        return PassOn(hwnd, message, derived ? reinterpret_cast<WPARAM>(derived) : wParam, lParam);
    }
    LRESULT taken = 0;
    if (state.kind == Kind::ListView &&
        TakeListViewMessage(hwnd, message, wParam, lParam, state.list, taken))
        return taken;

    std::shared_ptr<Theme> theme = CurrentTheme();
    if (!theme)
        return PassOn(hwnd, message, wParam, lParam);

    if (state.kind == Kind::ListView && ScrollsOrPaintsFrame(message)) {
        // The system draws its scroll bars on these; the skin's go on top.
        const LRESULT result = PassOn(hwnd, message, wParam, lParam);
        if (message == WM_NCPAINT || SetsScrollPosition(message) ||
            ScrollBarsChanged(hwnd, state.scrollBars))
            PaintScrollBars(hwnd, state.scrollBars, *theme);
        return result;
    }
    if (state.kind == Kind::Frame && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        LRESULT result = 0;
        if (HandleTitleBar(hwnd, message, wParam, lParam, state.title, *theme, result))
            return result;
    }
    switch (message) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
            return ColourChild(hwnd, message, wParam, lParam, *theme);
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW &&
                CustomDraw(hwnd, state, wParam, lParam, *theme, result))
                return result;
            break;
        }
        case WM_ERASEBKGND:
            if (state.kind == Kind::Frame) {
                RECT client;
                GetClientRect(hwnd, &client);
                FillRect(reinterpret_cast<HDC>(wParam), &client,
                         theme->Brush(SkinRole::WindowBackground));
                return 1;
            }
            if (SelfPainted(hwnd, state))
                return 1;
            break;
        case WM_PAINT:
            if (SelfPainted(hwnd, state)) {
                Paint(hwnd, state, *theme);
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (SelfPainted(hwnd, state)) {
                PaintButton(hwnd, reinterpret_cast<HDC>(wParam), *theme);
                return 0;
            }
            break;
        case WM_CREATE: {
            const LRESULT result = PassOn(hwnd, message, wParam, lParam);
            if (result != -1)
                Dress(hwnd, state, theme.get());
            return result;
        }
        default:
            if (RedrawsOnItsOwn(message) && SelfPainted(hwnd, state)) {
                const LRESULT result = PassOn(hwnd, message, wParam, lParam);
                if (IsWindowVisible(hwnd)) {
                    InvalidateRect(hwnd, nullptr, FALSE);
                    UpdateWindow(hwnd);
                }
                return result;
            }
            break;
    }
    return PassOn(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK DressedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data) {
    auto* state = reinterpret_cast<WindowState*>(data);
    ++state->depth;
    bool passedOn = false;
    bool* const outer = g_passedOn;
    g_passedOn = &passedOn;
    LRESULT result = 0;
    // Out of memory: nothing is thrown across into Windows, and the window's
    // own procedure gets the message once, never twice.
    if (!RunGuarded(nullptr, "dressed window",
                    [&] { result = HandleDressed(hwnd, message, wParam, lParam, *state); }) &&
        !passedOn)
        result = DefSubclassProc(hwnd, message, wParam, lParam);
    g_passedOn = outer;
    if (--state->depth == 0 && state->released)
        delete state;
    return result;
}

// Dresses (or, with no theme, undresses) one window of the calling thread.
void DressOne(HWND hwnd, Theme* theme) {
    if (theme)
        Adopt(hwnd);
    WindowState* state = StateOf(hwnd);
    if (state == nullptr)
        return;
    Dress(hwnd, *state, theme);
    if (theme == nullptr)
        Release(hwnd, state);
}

// The enumerations' callbacks are guarded each: a window that cannot be
// dressed keeps its own look, and the others are still dressed.
BOOL CALLBACK DressChild(HWND child, LPARAM theme) {
    RunGuarded(nullptr, "dress a child", [&] {
        if (GetWindowThreadProcessId(child, nullptr) == GetCurrentThreadId())
            DressOne(child, reinterpret_cast<Theme*>(theme));
    });
    return TRUE;
}

BOOL CALLBACK AskTopLevel(HWND top, LPARAM) {
    RunGuarded(nullptr, "ask a thread", [&] {
        DWORD process = 0;
        const DWORD thread = GetWindowThreadProcessId(top, &process);
        // Only a window the engine subclassed on its own thread (through that
        // thread's hook) answers the message; any other ignores it.
        if (process == GetCurrentProcessId() && thread != GetCurrentThreadId())
            PostMessageW(top, DressMessage(), 0, 0);
    });
    return TRUE;
}

}  // namespace

std::shared_ptr<Theme> CurrentTheme() {
    std::lock_guard<std::mutex> lock(g_themeMutex);
    return g_theme;
}

void SetCurrentTheme(std::shared_ptr<Theme> theme) {
    std::shared_ptr<Theme> dropped;
    {
        std::lock_guard<std::mutex> lock(g_themeMutex);
        dropped = std::move(g_retired[1]);
        g_retired[1] = std::move(g_retired[0]);
        g_retired[0] = std::move(g_theme);
        g_theme = std::move(theme);
    }
    // `dropped` is released here, outside the lock.
}

void Adopt(HWND hwnd) {
    if (!CurrentTheme() || StateOf(hwnd))
        return;
    Kind kind;
    if (!KindOf(hwnd, kind))
        return;
    auto* state = new (std::nothrow) WindowState;
    if (state == nullptr)
        return;
    state->kind = kind;
    if (!SetWindowSubclass(hwnd, DressedProc, kSubclassId, reinterpret_cast<DWORD_PTR>(state)))
        delete state;
}

bool IsAdopted(HWND hwnd) {
    return StateOf(hwnd) != nullptr;
}

void DressTree(HWND top) {
    std::shared_ptr<Theme> theme = CurrentTheme();
    // Nothing paints while the windows are being dressed (a control would
    // show the new look beside others still in the old one): redraw is off
    // for the whole tree, then one full repaint. A hidden window stays
    // hidden (WM_SETREDRAW TRUE would mark it visible).
    const bool shown = IsWindowVisible(top) != FALSE;
    if (shown)
        SendMessageW(top, WM_SETREDRAW, FALSE, 0);
    DressOne(top, theme.get());
    EnumChildWindows(top, DressChild, reinterpret_cast<LPARAM>(theme.get()));
    if (shown)
        SendMessageW(top, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(top, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void AskOtherThreads() {
    EnumWindows(AskTopLevel, 0);
}

}  // namespace hetian::engine
