// TitleBar: the frame, bar, icon, title and the three caption buttons drawn
// in the skin's colours, their hit tests, and their clicks carried out.
#include "skin/engine/TitleBar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "core/win32/Handles.h"
#include "skin/format/SkinFormat.h"

namespace hetian::engine {

namespace {

// Draws a window's frame and caption over the system's own and runs its three buttons from window
// messages. HandleTitleBar is the way in: it updates the caller's TitleBarState and calls Paint,
// which reads it. Painting and hit tests both work from a fresh GeometryOf, so they agree after a
// resize. A click begins with a non-client button-down that captures the mouse, goes on in client
// mouse messages, and ends on release, when Press posts the system command.
SkinColour ColourOf(COLORREF c) {
    return SkinColour{GetRValue(c), GetGValue(c), GetBValue(c)};
}

// The parts of the window in window coordinates.
struct Geometry {
    RECT window;   // the whole window, from 0, 0
    RECT client;   // the client area
    RECT caption;  // the title bar
    RECT minimise, maximise, close;
};

Geometry GeometryOf(HWND hwnd) {
    Geometry g{};
    RECT screen{};
    GetWindowRect(hwnd, &screen);
    g.window = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    RECT client{};
    GetClientRect(hwnd, &client);
    // The client rectangle goes to screen coordinates as two corner points; taking off the
    // window's screen origin then gives window coordinates, the ones a whole-window DC draws in.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -screen.left, -screen.top);
    g.client = client;
    // The bar: between the side frames, from the top frame to the client area.
    const int frameX = client.left;
    int top = GetSystemMetrics(SM_CYSIZEFRAME);
    // A client area that starts within the frame's thickness leaves no room for a bar below it.
    // Starting from 0 instead keeps the caption from having a negative height.
    if (top >= client.top)
        top = 0;
    g.caption = RECT{frameX, top, g.window.right - frameX, client.top};
    // For a window 400 wide with the client area at 8, 31 and a frame of 4, the caption is 8..392
    // by 4..31. Its height of 27 gives buttons 23 high and 25 wide from y = 6: close at 365..390,
    // maximise at 338..363, minimise at 313..338.
    const int height = g.caption.bottom - g.caption.top;
    const int side = std::max(8, height - 4);
    const int width = side + 2;
    const int buttonTop = g.caption.top + (height - side) / 2;
    g.close = RECT{g.caption.right - 2 - width, buttonTop, g.caption.right - 2, buttonTop + side};
    g.maximise = RECT{g.close.left - 2 - width, buttonTop, g.close.left - 2, buttonTop + side};
    g.minimise = RECT{g.maximise.left - width, buttonTop, g.maximise.left, buttonTop + side};
    return g;
}

bool Has(HWND hwnd, LONG bit) {
    return (GetWindowLongW(hwnd, GWL_STYLE) & bit) != 0;
}

// The button at a point of window coordinates, or HTNOWHERE.
int ButtonAt(HWND hwnd, const Geometry& g, POINT p) {
    // Close is tested whatever the style, the other two just when the window has their style bit,
    // the same rule Paint uses to draw them. PtInRect leaves out the right and bottom edges, so
    // the x where minimise ends and maximise begins belongs to maximise.
    if (PtInRect(&g.close, p))
        return HTCLOSE;
    if (Has(hwnd, WS_MAXIMIZEBOX) && PtInRect(&g.maximise, p))
        return HTMAXBUTTON;
    if (Has(hwnd, WS_MINIMIZEBOX) && PtInRect(&g.minimise, p))
        return HTMINBUTTON;
    return HTNOWHERE;
}

POINT ScreenToWindowPoint(HWND hwnd, POINT screen) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{screen.x - r.left, screen.y - r.top};
}

COLORREF Shade(COLORREF face, COLORREF towards, double t) {
    return Theme::Blend(face, towards, t);
}

void DrawGlyph(HDC dc, int button, const RECT& r, COLORREF colour, bool zoomed) {
    const int w = r.right - r.left;
    const int unit = std::max(1, w / 12);
    win32::Pen pen(CreatePen(PS_SOLID, unit, colour));
    win32::SelectedObject selectedPen(dc, pen.Get());
    // Rectangle fills its inside with the selected brush; the null brush leaves the maximise and
    // restore boxes as outlines over the button's face.
    win32::SelectedObject selectedBrush(dc, GetStockObject(NULL_BRUSH));
    const int inset = w / 4;
    RECT g{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    switch (button) {
        case HTMINBUTTON:
            MoveToEx(dc, g.left, g.bottom - unit, nullptr);
            LineTo(dc, g.right, g.bottom - unit);
            break;
        case HTMAXBUTTON:
            if (zoomed) {
                // The restore glyph is two boxes set off by a quarter of the glyph's width, the
                // back one up and right, the front one down and left.
                const int step = (g.right - g.left) / 4;
                Rectangle(dc, g.left + step, g.top, g.right, g.bottom - step);
                Rectangle(dc, g.left, g.top + step, g.right - step, g.bottom);
            } else {
                Rectangle(dc, g.left, g.top, g.right, g.bottom);
            }
            break;
        case HTCLOSE:
            MoveToEx(dc, g.left, g.top, nullptr);
            LineTo(dc, g.right, g.bottom);
            // LineTo leaves out its end point, so the second stroke starts at right - 1 and aims
            // at left - 1 to mirror the first. With the glyph at 371..384 it runs from 383 down to
            // 371.
            MoveToEx(dc, g.right - 1, g.top, nullptr);
            LineTo(dc, g.left - 1, g.bottom);
            break;
        default:
            break;
    }
}

void Paint(HWND hwnd, const TitleBarState& state, Theme& theme) {
    const Geometry g = GeometryOf(hwnd);
    // With no bar, nothing is drawn at all, so the frame stays as the system painted it.
    if (g.caption.bottom <= g.caption.top)
        return;
    const win32::WholeWindowDC window(hwnd);
    if (!window)
        return;
    const HDC dc = window.Get();
    const TitleColours colours = TitleColoursOf(theme, state.active);
    win32::Brush face(CreateSolidBrush(colours.face));
    // The frame around the client area, then the bar.
    ExcludeClipRect(dc, g.client.left, g.client.top, g.client.right, g.client.bottom);
    // The fill covers the whole window rectangle, so the client area has to be cut out of the clip
    // region first, or the window's contents would be painted over.
    FillRect(dc, &g.window, face.Get());
    // The icon and the title.
    int textLeft = g.caption.left + 4;
    const int height = g.caption.bottom - g.caption.top;
    HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0));
    // A window that gives no small icon of its own falls back to its class's; with neither, the
    // title starts 4 pixels into the bar.
    if (icon == nullptr)
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM));
    if (icon != nullptr) {
        // The icon is held to the bar's height less 2. In a bar 27 high at y = 4, an icon of 16 is
        // drawn at y = 9, and the title moves right by 20.
        const int size = std::min(GetSystemMetrics(SM_CXSMICON), height - 2);
        DrawIconEx(dc, textLeft, g.caption.top + (height - size) / 2, icon, size, size, 0, nullptr,
                   DI_NORMAL);
        textLeft += size + 4;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    win32::Font font(CreateFontIndirectW(&metrics.lfCaptionFont));
    const int length = GetWindowTextLengthW(hwnd);
    // GetWindowTextW also writes a terminator, so the buffer has one unit more than the length,
    // taken off again below.
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, title.data(), length + 1);
    title.resize(static_cast<size_t>(length));
    {
        win32::SelectedObject selected(dc, font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colours.text);
        // The title ends 4 pixels before the minimise button's place even when that button is not
        // drawn, and a longer one is cut with an ellipsis. DT_NOPREFIX shows an ampersand as it is
        // instead of underlining the next letter.
        RECT text{textLeft, g.caption.top, g.minimise.left - 4, g.caption.bottom};
        DrawTextW(dc, title.c_str(), length, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The buttons: the bar's face, lighter under the pointer, darker held
    // down, with the engine's own glyphs.
    const COLORREF towards = colours.text;
    for (int button : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE}) {
        if (button == HTMINBUTTON && !Has(hwnd, WS_MINIMIZEBOX))
            continue;
        if (button == HTMAXBUTTON && !Has(hwnd, WS_MAXIMIZEBOX))
            continue;
        const RECT& r = button == HTCLOSE       ? g.close
                        : button == HTMAXBUTTON ? g.maximise
                                                : g.minimise;
        COLORREF fill = colours.face;
        // Both looks move the face towards the text colour: under white text a channel of 100
        // becomes 154 when held and 123 when hovered. A held button goes back to the plain face
        // when the pointer slides off, and no button shows hover while one is held.
        if (state.pressed == button && state.pressedInside)
            fill = Shade(colours.face, towards, 0.35);
        else if (state.hot == button && state.pressed == HTNOWHERE)
            fill = Shade(colours.face, towards, 0.15);
        win32::Brush brush(CreateSolidBrush(fill));
        FillRect(dc, &r, brush.Get());
        DrawGlyph(dc, button, r, colours.text, IsZoomed(hwnd) != FALSE);
    }
}

// The command is posted, not sent, so it runs after the current message is done. A close then
// can't destroy the window while HandleTitleBar is still using its state.
void Press(HWND hwnd, int button) {
    switch (button) {
        case HTMINBUTTON:
            PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case HTMAXBUTTON:
            PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
            break;
        case HTCLOSE:
            PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
    }
}

}  // namespace

TitleColours TitleColoursOf(const Theme& theme, bool active) {
    const COLORREF accent = theme.Colour(SkinRole::Accent);
    // The inactive face lies 55 % of the way from the accent to the window background, so it
    // follows the skin without a role of its own.
    const COLORREF face =
        active ? accent : Theme::Blend(accent, theme.Colour(SkinRole::WindowBackground), 0.55);
    const SkinColour f = ColourOf(face);
    const double onWhite = ContrastRatio(f, SkinColour{255, 255, 255});
    const double onBlack = ContrastRatio(f, SkinColour{0, 0, 0});
    // A tie goes to white. A grey of 128 has a contrast of about 3.9 with white and 5.3 with
    // black, so its title is black.
    return TitleColours{face, onWhite >= onBlack ? RGB(255, 255, 255) : RGB(0, 0, 0)};
}

// Must be called from inside the window's subclass procedure, as DefSubclassProc requires. Where
// this returns true the default handling has either run already or been left out on purpose, so
// the caller must not run it again.
bool HandleTitleBar(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TitleBarState& state,
                    Theme& theme, LRESULT& result) {
    switch (message) {
        case WM_NCPAINT:
            // The default draws the system's frame, so it goes first and the skin's drawing covers
            // it.
            result = DefSubclassProc(hwnd, message, wParam, lParam);
            Paint(hwnd, state, theme);
            return true;
        case WM_NCACTIVATE:
            // Set before the default handling and Paint, so that whatever is drawn from here on
            // uses the new colours.
            state.active = wParam != FALSE;
            result = DefSubclassProc(hwnd, message, wParam, lParam);
            Paint(hwnd, state, theme);
            return true;
        case WM_SETTEXT:
        case WM_SETICON:
            // The default stores the new text or icon, which Paint then reads back from the
            // window; it may also redraw the system's caption, which Paint covers.
            result = DefSubclassProc(hwnd, message, wParam, lParam);
            Paint(hwnd, state, theme);
            return true;
        case WM_NCHITTEST: {
            // Screen coordinates are negative on a monitor left of or above the primary one, so
            // each half is read as signed: 0xFF9C is -100, not 65436.
            const POINT p = ScreenToWindowPoint(hwnd, POINT{static_cast<short>(LOWORD(lParam)),
                                                            static_cast<short>(HIWORD(lParam))});
            const int button = ButtonAt(hwnd, GeometryOf(hwnd), p);
            // Anywhere else the default gives the answer, which keeps dragging by the bar and
            // sizing by the edges working.
            if (button == HTNOWHERE)
                return false;
            result = button;
            return true;
        }
        case WM_NCMOUSEMOVE: {
            // wParam carries the hit-test answer, so the codes given for WM_NCHITTEST come back
            // here.
            const int hot = static_cast<int>(wParam) == HTCLOSE || wParam == HTMAXBUTTON ||
                                    wParam == HTMINBUTTON
                                ? static_cast<int>(wParam)
                                : HTNOWHERE;
            // Moves arrive in a stream; painting just on a change avoids redrawing the bar for
            // each one.
            if (hot != state.hot) {
                state.hot = hot;
                Paint(hwnd, state, theme);
            }
            // A leave request is used up once its message comes, so the flag is cleared there and
            // the next move asks again. If the request fails the flag stays false and the next
            // move retries.
            if (!state.trackingLeave) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
                state.trackingLeave = TrackMouseEvent(&track) != FALSE;
            }
            return false;
        }
        case WM_NCMOUSELEAVE:
            state.trackingLeave = false;
            if (state.hot != HTNOWHERE) {
                state.hot = HTNOWHERE;
                Paint(hwnd, state, theme);
            }
            return false;
        case WM_NCLBUTTONDOWN:
        // The second press of a fast pair arrives as a double-click, so it counts as a press too;
        // otherwise quick clicks on a button would lose every second one.
        case WM_NCLBUTTONDBLCLK:
            if (wParam == HTCLOSE || wParam == HTMAXBUTTON || wParam == HTMINBUTTON) {
                // The engine's own button: held down until the button goes
                // up, pressed only if it goes up over it.
                state.pressed = static_cast<int>(wParam);
                state.pressedInside = true;
                // With the mouse captured, moves and the release come as client messages even
                // outside the window, which is why they are handled under WM_MOUSEMOVE and
                // WM_LBUTTONUP below.
                SetCapture(hwnd);
                Paint(hwnd, state, theme);
                result = 0;
                return true;
            }
            return false;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (state.pressed != HTNOWHERE) {
                // These are client coordinates, and the bar lies above the client area, so y is
                // negative over the buttons and must be read as signed.
                POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ClientToScreen(hwnd, &p);
                const bool inside =
                    ButtonAt(hwnd, GeometryOf(hwnd), ScreenToWindowPoint(hwnd, p)) == state.pressed;
                if (message == WM_MOUSEMOVE) {
                    if (inside != state.pressedInside) {
                        state.pressedInside = inside;
                        Paint(hwnd, state, theme);
                    }
                } else {
                    const int button = state.pressed;
                    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back
                    // here; that handler then finds no press to cancel. The button is copied first
                    // because Press still needs it.
                    state.pressed = HTNOWHERE;
                    ReleaseCapture();
                    Paint(hwnd, state, theme);
                    if (inside)
                        Press(hwnd, button);
                }
                result = 0;
                return true;
            }
            return false;
        case WM_CAPTURECHANGED:
            // Losing the capture to another window, or to none, cancels the press without a click.
            if (state.pressed != HTNOWHERE && reinterpret_cast<HWND>(lParam) != hwnd) {
                state.pressed = HTNOWHERE;
                Paint(hwnd, state, theme);
            }
            return false;
        default:
            return false;
    }
}

}  // namespace hetian::engine
