// StripCaptions: the strip captions painted part by part, each where the
// caption layout places it and on the baseline of the box or link it names.
#include "win32/StripCaptions.h"

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "core/GbkText.h"
#include "core/win32/Handles.h"
#include "win32/Win32Controls.h"

namespace hetian::win32 {

namespace {

constexpr UINT_PTR kCaptionSubclass = 11;

struct CaptionState {
    std::vector<HWND> obstacles;
    LogPort* log;
};

// The caption's text and its parts, in GBK (the byte offsets of the places)
// and in UTF-16 (what is drawn).
struct Parts {
    std::vector<CaptionPart> parts;
    std::vector<std::wstring> wide;
};

Parts PartsOf(HWND label) {
    Parts result;
    const Text text = WindowControl(label).GetText();
    result.parts = SplitCaption(text);
    for (const CaptionPart& part : result.parts)
        result.wide.push_back(GbkToWide(text.substr(part.begin, part.length)));
    return result;
}

// How far the ink of `text` reaches from its start: its advance, less the
// blank its last character leaves at its right (a full-width colon's ink
// is in its left half).
int InkWidth(HDC dc, const std::wstring& text) {
    if (text.empty())
        return 0;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ABC abc{};
    const UINT last = text.back();
    int trailing = 0;
    if (GetCharABCWidthsW(dc, last, last, &abc) && abc.abcC > 0)
        trailing = abc.abcC;
    return static_cast<int>(size.cx) - trailing;
}

std::vector<PlacedPart> Place(HWND label, HDC dc, const Parts& parts,
                              const std::vector<HWND>& obstacles) {
    SIZE ideograph{};
    GetTextExtentPoint32W(dc, L"\u5b8b", 1, &ideograph);
    std::vector<int> ink;
    for (const std::wstring& wide : parts.wide) ink.push_back(InkWidth(dc, wide));
    RECT own{};
    GetWindowRect(label, &own);
    std::vector<Span> spans;
    for (HWND obstacle : obstacles) {
        if (!(GetWindowLongW(obstacle, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r{};
        GetWindowRect(obstacle, &r);
        if (r.bottom <= own.top || r.top >= own.bottom)
            continue;  // beside the label, not over it
        spans.push_back(
            {static_cast<int>(r.left - own.left), static_cast<int>(r.right - own.left)});
    }
    return PlaceCaption(parts.parts, ink, static_cast<int>(ideograph.cx), spans,
                        static_cast<int>(own.right - own.left),
                        CaptionClearance(static_cast<int>(ideograph.cx)));
}

// The baseline of the line of text an obstacle shows, in the label's
// coordinates: an edit box draws its line at the top of its formatting
// rectangle, a static control at the top of its client area.
int BaselineOf(HWND obstacle, HWND label) {
    RECT line{};
    GetClientRect(obstacle, &line);
    wchar_t name[16] = {};
    GetClassNameW(obstacle, name, 16);
    if (_wcsicmp(name, L"Edit") == 0)
        SendMessageW(obstacle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
    POINT top{0, line.top};
    MapWindowPoints(obstacle, label, &top, 1);
    WindowDC dc(obstacle);
    auto font = reinterpret_cast<HFONT>(SendMessageW(obstacle, WM_GETFONT, 0, 0));
    SelectedObject selected(dc.Get(),
                            font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return static_cast<int>(top.y) + static_cast<int>(metrics.tmAscent);
}

// Where each part's text starts vertically: on the baseline of the box or
// link it stands before (the nearest visible one right of its start), so
// that a caption and what it names read as one line; a part with none after
// it stays on the line of the part before.
std::vector<int> PartTops(HWND label, HDC dc, const std::vector<PlacedPart>& placed,
                          const std::vector<HWND>& obstacles) {
    TEXTMETRICW own{};
    GetTextMetricsW(dc, &own);
    RECT labelRect{};
    GetWindowRect(label, &labelRect);
    std::vector<int> tops;
    int previous = 0;
    for (const PlacedPart& part : placed) {
        HWND named = nullptr;
        int nearest = 0;
        for (HWND obstacle : obstacles) {
            if (!(GetWindowLongW(obstacle, GWL_STYLE) & WS_VISIBLE))
                continue;
            RECT r{};
            GetWindowRect(obstacle, &r);
            const int left = static_cast<int>(r.left - labelRect.left);
            if (left >= part.x && (named == nullptr || left < nearest)) {
                named = obstacle;
                nearest = left;
            }
        }
        if (named != nullptr)
            previous = BaselineOf(named, label) - static_cast<int>(own.tmAscent);
        tops.push_back(previous);
    }
    return tops;
}

void Paint(HWND label, HDC dc, const CaptionState& state) {
    RECT client{};
    GetClientRect(label, &client);
    HWND parent = GetParent(label);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    if (brush != nullptr && brush != GetStockObject(NULL_BRUSH))
        FillRect(dc, &client, brush);
    auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    SelectedObject selected(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    SetBkMode(dc, TRANSPARENT);
    const Parts parts = PartsOf(label);
    const std::vector<PlacedPart> placed = Place(label, dc, parts, state.obstacles);
    const std::vector<int> tops = PartTops(label, dc, placed, state.obstacles);
    for (size_t i = 0; i < placed.size(); ++i) {
        RECT clip{placed[i].x, client.top, placed[i].clipRight, client.bottom};
        ExtTextOutW(dc, placed[i].x, tops[i], ETO_CLIPPED, &clip, parts.wide[i].c_str(),
                    static_cast<UINT>(parts.wide[i].size()), nullptr);
    }
}

LRESULT CALLBACK CaptionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data) {
    auto* state = reinterpret_cast<CaptionState*>(data);
    LRESULT result = 0;
    bool handled = false;
    RunGuarded(state->log, "strip caption", [&] {
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd, &ps);
                Paint(hwnd, dc, *state);
                EndPaint(hwnd, &ps);
                handled = true;
                break;
            }
            case WM_PRINTCLIENT:
                Paint(hwnd, reinterpret_cast<HDC>(wParam), *state);
                handled = true;
                break;
            case WM_SETTEXT:
            case WM_SETFONT:
                // The static control paints the new text itself; the parts
                // are drawn on the next paint instead.
                result = DefSubclassProc(hwnd, message, wParam, lParam);
                InvalidateRect(hwnd, nullptr, TRUE);
                handled = true;
                break;
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, CaptionProc, kCaptionSubclass);
                delete state;
                state = nullptr;
                break;
            default:
                break;
        }
    });
    return handled ? result : DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void DrawCaptionInParts(HWND label, std::vector<HWND> obstacles, LogPort* log) {
    auto* state = new CaptionState{std::move(obstacles), log};
    if (!SetWindowSubclass(label, CaptionProc, kCaptionSubclass,
                           reinterpret_cast<DWORD_PTR>(state)))
        delete state;
    InvalidateRect(label, nullptr, TRUE);
}

}  // namespace hetian::win32
