// GridInput: the grid's keys, characters, context menu, scroll commits, and
// the editor's Tab, Enter and wheel.
#include "win32/GridInput.h"

#include <cstdio>
#include <optional>
#include <string>

#include "core/Conversions.h"
#include "core/GbkText.h"
#include "core/Texts.h"
#include "win32/GridMenu.h"
#include "win32/GridPaint.h"

namespace hetian::win32 {

namespace {

bool Held(int key) {
    return GetKeyState(key) < 0;
}

}  // namespace

GridInput::GridInput(HWND mainWindow, HWND grid, HWND editor, LedgerApp& app,
                     ClipboardPort& clipboard, MessagePort& messages)
    : mainWindow_(mainWindow),
      grid_(grid),
      editor_(editor),
      app_(app),
      clipboard_(clipboard),
      messages_(messages),
      accelerators_(BuildGridAccelerators()) {
    // A cell is as long as the user makes it: no 30,000-character limit.
    SendMessageW(editor_, EM_SETLIMITTEXT, 0, 0);
    CreateTip();
}

void GridInput::CreateTip() {
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, mainWindow_, nullptr, nullptr, nullptr);
    if (tip_ == nullptr)
        return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = grid_;
    tool.uId = 1;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void GridInput::UpdateTip(POINT point) {
    if (tip_ == nullptr)
        return;
    LVHITTESTINFO hit{};
    hit.pt = point;
    SendMessageW(grid_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const std::optional<int32_t> value =
        hit.iItem >= 0 ? app_.View().CountsAs(hit.iItem, hit.iSubItem) : std::nullopt;
    CellPosition cell{-1, 0};
    RECT rect{0, 0, 0, 0};
    if (value && GridCellRect(grid_, hit.iItem, hit.iSubItem, &rect))
        cell = {hit.iItem, hit.iSubItem};
    if (cell == tipCell_)
        return;
    tipCell_ = cell;
    tipText_ =
        cell.row >= 0
            ? GbkToWide(Text(texts::kCountsAsPrefix) + IntToText(*value) + texts::kCountsAsSuffix)
            : std::wstring();
    SendMessageW(tip_, TTM_POP, 0, 0);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = grid_;
    tool.uId = 1;
    tool.rect = rect;
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

GridInput::~GridInput() {
    if (tip_ != nullptr)
        DestroyWindow(tip_);
}

bool GridInput::OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            MSG msg{grid_, message, wParam, lParam, 0, {0, 0}};
            if (accelerators_ && TranslateAcceleratorW(mainWindow_, accelerators_.Get(), &msg))
                return true;
            return message == WM_KEYDOWN && OnKeyDown(wParam, lParam);
        }
        case WM_CHAR:
            OnChar(wParam, lParam);
            return true;
        case WM_IME_STARTCOMPOSITION:
            // The composition goes into the editor, opened empty on the
            // current cell; the input method follows the keyboard focus.
            app_.StartTyping();
            if (app_.View().Editing()) {
                *result = SendMessageW(editor_, message, wParam, lParam);
                return true;
            }
            return false;
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // The cells move: the editor writes its text first. The scroll
            // itself goes on as usual.
            app_.CommitEdit();
            return false;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            switch (header.code) {
                case HDN_BEGINTRACKW:
                case HDN_BEGINTRACKA:
                case HDN_DIVIDERDBLCLICKW:
                case HDN_DIVIDERDBLCLICKA:
                case HDN_BEGINDRAG:
                case HDN_ITEMCHANGINGW:
                case HDN_ITEMCHANGINGA:
                    app_.CommitEdit();
                    break;
                default:
                    break;
            }
            return false;
        }
        case WM_LBUTTONDOWN: {
            // The list view selects the row (and may run its drag loop);
            // then the cell under the pointer becomes current.
            *result = DefSubclassProc(grid_, message, wParam, lParam);
            OnClickAt(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return true;
        }
        case WM_CONTEXTMENU:
            ShowContextMenu(lParam);
            return true;
        case WM_MOUSEMOVE:
            UpdateTip(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return false;
        default:
            return false;
    }
}

bool GridInput::OnKeyDown(WPARAM key, LPARAM /*lParam*/) {
    const bool shift = Held(VK_SHIFT);
    const bool control = Held(VK_CONTROL);
    CellMove move;
    switch (key) {
        case VK_LEFT:
            move = CellMove::Left;
            break;
        case VK_RIGHT:
            move = CellMove::Right;
            break;
        case VK_UP:
            move = CellMove::Up;
            break;
        case VK_DOWN:
            move = CellMove::Down;
            break;
        case VK_HOME:
            move = control ? CellMove::GridStart : CellMove::RowStart;
            break;
        case VK_END:
            move = control ? CellMove::GridEnd : CellMove::RowEnd;
            break;
        case VK_PRIOR:
            move = CellMove::PageUp;
            break;
        case VK_NEXT:
            move = CellMove::PageDown;
            break;
        case VK_RETURN:
            app_.EditCurrentCell();
            return true;
        case VK_PROCESSKEY:
            // An input method takes the key: its text goes to the editor.
            app_.StartTyping();
            return false;
        case VK_APPS:
            ShowContextMenu(-1);
            return true;
        default:
            return false;
    }
    app_.MoveCurrentCell(move, shift);
    return true;
}

void GridInput::OnChar(WPARAM wParam, LPARAM lParam) {
    // A character that reaches the grid while the editor is open (the
    // second half of a surrogate pair, characters typed ahead) belongs to
    // the editor.
    if (app_.View().Editing()) {
        SendMessageW(editor_, WM_CHAR, wParam, lParam);
        return;
    }
    // Control characters (Ctrl+letter, Enter, Tab, Backspace, Escape) open
    // nothing; neither do they start the list view's search by typing.
    if (wParam < 0x20 || wParam == 0x7F)
        return;
    app_.StartTyping();
    if (app_.View().Editing())
        SendMessageW(editor_, WM_CHAR, wParam, lParam);
}

void GridInput::OnClickAt(POINT point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    SendMessageW(grid_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    app_.ClickCell(hit.iItem, point.x);
}

void GridInput::ShowContextMenu(LPARAM at) {
    app_.CommitEdit();
    POINT screen{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == -1) {
        // From the keyboard: at the current cell, or the grid's corner.
        const CellPosition cell = app_.View().CurrentCell();
        RECT rect{};
        rect.top = cell.column;
        rect.left = LVIR_BOUNDS;
        if (cell.row < 0 || !SendMessageW(grid_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(cell.row),
                                          reinterpret_cast<LPARAM>(&rect)))
            rect = RECT{0, 0, 0, 0};
        screen = POINT{rect.left + 4, rect.bottom};
        ClientToScreen(grid_, &screen);
    } else {
        // From the mouse: the cell under the pointer becomes current (the
        // list view has selected its row).
        POINT client = screen;
        ScreenToClient(grid_, &client);
        OnClickAt(client);
    }
    // The menu stays ours after the call, and goes with `menu`.
    const Menu menu = BuildGridMenu(app_);
    if (!menu)
        return;
    TrackPopupMenuEx(menu.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y,
                     mainWindow_, nullptr);
}

void GridInput::PasteIntoEditor() {
    // Through the clipboard port, which waits a moment for a clipboard that
    // another program holds, as the grid's paste does.
    const ClipboardPort::Taken taken = clipboard_.TakeText();
    if (!taken.had)
        return;
    // The port's text is GBK: a character it cannot hold would come as "?".
    // Refused whole, as the grid's paste refuses it.
    if (taken.unstorable != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(taken.unstorable));
        messages_.Error(Text(texts::kUnstorablePasteText) + code + texts::kUnstorablePasteTail,
                        texts::kErrorCaption);
        return;
    }
    const std::wstring text = GbkToWide(taken.text);
    std::wstring oneLine;
    oneLine.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            oneLine.push_back(L' ');
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            oneLine.push_back(text[i]);
        }
    }
    SendMessageW(editor_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(oneLine.c_str()));
}

bool GridInput::OnNotify(const NMHDR& header, LRESULT* result) {
    *result = 0;
    if (header.hwndFrom == tip_ && tip_ != nullptr) {
        if (header.code != TTN_GETDISPINFOW)
            return false;
        auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        info.lpszText = const_cast<wchar_t*>(tipText_.c_str());
        return true;
    }
    if (header.hwndFrom != grid_)
        return false;
    if (header.code == NM_CUSTOMDRAW) {
        *result =
            PaintGrid(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)),
                      app_.View(), grid_);
        return true;
    }
    if (header.code == LVN_ODFINDITEMW) {
        // The list view looks for a row by its first cell's text.
        const auto& find = reinterpret_cast<const NMLVFINDITEMW&>(header);
        if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || find.lvfi.psz == nullptr) {
            *result = -1;
            return true;
        }
        *result = app_.View().FindRowByFirstCell(WideToGbk(find.lvfi.psz), find.iStart,
                                                 (find.lvfi.flags & LVFI_PARTIAL) != 0,
                                                 (find.lvfi.flags & LVFI_WRAP) != 0);
        return true;
    }
    return false;
}

bool GridInput::OnCommand(int id) {
    if (id <= 0 || id > 0xFFFF)
        return false;
    return RunGridCommand(app_, static_cast<WORD>(id));
}

bool GridInput::OnEditorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_TAB || wParam == VK_RETURN) {
                app_.OnEditorEnterOrTab(
                    wParam == VK_TAB ? CellEditor::kTabKey : CellEditor::kEnterKey, Held(VK_SHIFT));
                return true;
            }
            return false;
        case WM_CHAR:
            // The characters of Tab and Enter: the key has done its work.
            return wParam == '\t' || wParam == '\r' || wParam == '\n';
        case WM_PASTE:
            // A one-line box would keep a pasted text up to its first line
            // break: each break becomes a blank, as a typed one does.
            PasteIntoEditor();
            return true;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            // The wheel turns the grid, not the box: commit, then scroll.
            app_.CommitEdit();
            SetFocus(grid_);
            *result = SendMessageW(grid_, message, wParam, lParam);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace hetian::win32
