/*
 * Builds the program's main window and connects its Win32 messages to the LedgerApp that carries
 * out the commands. WindowProc finds the object through the window's user data and Handle sorts
 * the messages; WM_CREATE makes the controls, then the ports over them, then the app, since each
 * step uses the one before. A change in the grid model comes back as a posted notice that repaints
 * the list, and the list then asks OnNotify for its cell texts. Closing, session end and
 * destruction wait for the workers before the rows are saved.
 */
#include "app/window/MainWindow.h"

#include <commctrl.h>

#include <string>

#include "app/GbkText.h"
#include "app/Texts.h"
#include "app/window/MainLayout.h"

namespace hetian::win32 {

namespace {

// Coalesced "the grid model changed" notice, posted from any thread.
constexpr UINT kGridChangedMessage = WM_APP + 2;

// Subclass ids of the child windows whose messages the main window handles.
constexpr UINT_PTR kForwardSubclass = 1;  // group boxes: pass notifications up
constexpr UINT_PTR kLinkSubclass = 2;     // link labels: press and hand cursor
constexpr UINT_PTR kGridSubclass = 3;     // the grid: the double-click
constexpr UINT_PTR kEditorSubclass = 4;   // the cell editor: keys

// The caller owns the returned font. CreateControls keeps the two it asks for in boldFont_ and
// linkFont_, and the destructor deletes them.
HFONT MakeSongFont(bool underline) {
    LOGFONTW font{};
    font.lfHeight = -16;  // 16-pixel character height
    font.lfWeight = FW_BOLD;
    font.lfUnderline = underline ? TRUE : FALSE;
    // The character set steers the font mapper to a face with Chinese glyphs if the named one is
    // not installed.
    font.lfCharSet = GB2312_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    wcscpy_s(font.lfFaceName, L"\u5b8b\u4f53");  // 宋体
    return CreateFontIndirectW(&font);
}

// A group box's children talk to the group box; the main window handles them.
LRESULT CALLBACK ForwardToMainWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR mainWindow) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // The answer goes back to the child unchanged, because for the WM_CTLCOLOR messages it
            // is the brush the child paints its background with.
            return SendMessageW(reinterpret_cast<HWND>(mainWindow), message, wParam, lParam);
        case WM_ERASEBKGND: {
            // A group box draws only its frame and caption, and the main
            // window (WS_CLIPCHILDREN) never paints beneath it: fill it with
            // the background the window gives its labels.
            auto brush = reinterpret_cast<HBRUSH>(SendMessageW(reinterpret_cast<HWND>(mainWindow),
                                                               WM_CTLCOLORSTATIC, wParam,
                                                               reinterpret_cast<LPARAM>(hwnd)));
            RECT client{};
            GetClientRect(hwnd, &client);
            // wParam is the device context here just as it is in the colour message sent above, so
            // it serves both.
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            // TRUE reports the background as erased. Passing the message on as well would let the
            // default handling decide about the same area again.
            return TRUE;
        }
        default:
            return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options) : options_(std::move(options)) {}

// Registers the window class on the first successful call, then creates the window around a new
// object. CreateWindowExW sends WM_NCCREATE and WM_CREATE before it returns, so a window handed
// back here already has its controls, ports and app. Returns null if either step fails; a failed
// registration leaves the flag unset, so a later call tries again. The window is created hidden,
// and showing it is left to the caller.
std::unique_ptr<MainWindow> MainWindow::Create(HINSTANCE instance, MainWindowOptions options) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour stands in for a brush as its index plus one, so that index 0 cannot be
        // mistaken for "no brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // dialog colour
        wc.lpszClassName = kClassName;
        if (!RegisterClassExW(&wc))
            return nullptr;
        registered = true;
    }
    std::unique_ptr<MainWindow> window(new MainWindow(std::move(options)));
    // The object's address travels as the last argument and ends up in the window's user data, so
    // the object must stay where it is for as long as the window lives.
    HWND hwnd =
        CreateWindowExW(0, kClassName, GbkToWide(texts::kWindowTitle).c_str(),
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kWindowLeft, kWindowTop,
                        kWindowWidth, kWindowHeight, nullptr, nullptr, instance, window.get());
    if (hwnd == nullptr)
        return nullptr;
    return window;
}

// A non-null hwnd_ means the window still exists, since WM_NCDESTROY clears it. The window goes
// first and the fonts and brush after it, because its controls paint with them until they are
// destroyed.
MainWindow::~MainWindow() {
    if (hwnd_ != nullptr) {
        WaitForWorkers();
        DestroyWindow(hwnd_);
    }
    if (boldFont_)
        DeleteObject(boldFont_);
    if (linkFont_)
        DeleteObject(linkFont_);
    if (whiteBrush_)
        DeleteObject(whiteBrush_);
}

// Turns an id into a position in controls_, which works because kLayout lists the controls in the
// order of the enum: the grid has id 1020, so 1020 - 1001 = 19, its row in kLayout. An id below
// the first wraps to a huge index and gives null, as does a control not created yet.
HWND MainWindow::Control(control::Id id) const {
    const size_t index = static_cast<size_t>(id - control::分组框1);
    return index < controls_.size() ? controls_[index] : nullptr;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Stored this early because the WM_CREATE handling uses hwnd_ before CreateWindowExW has
        // returned it to Create.
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when no object is
    // attached yet.
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The order matters: the ports built in CreatePorts take both ui_ and the handles from
            // CreateControls, and app_ exists only after CreatePorts.
            ui_.Attach(hwnd_);
            realMessages_.SetOwner(hwnd_);
            CreateControls();
            CreatePorts();
            app_->LoadOnCreate();
            // A change notice raised while loading would only be posted, so the first row count is
            // given to the list directly.
            OnGridChanged();
            return 0;
        case kInvokeMessage:
            return UiThread::HandleInvoke(lParam);
        case kGridChangedMessage:
            OnGridChanged();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return OnControlColor(message, reinterpret_cast<HDC>(wParam),
                                  reinterpret_cast<HWND>(lParam));
        case WM_SIZE:
            // Sizes can change before CreatePorts has made the app.
            if (app_)
                app_->OnWindowResized();
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_QUERYENDSESSION:
            // Agrees without saving, because another program may still refuse the shutdown. The
            // rows are saved in WM_ENDSESSION, whose wParam tells whether the session really ends.
            return TRUE;
        case WM_ENDSESSION:
            // The session ends without a close: keep the rows all the same.
            if (wParam && app_) {
                WaitForWorkers();
                app_->SaveOnClose();
            }
            return 0;
        case WM_DESTROY:
            // Reached both from OnClose and from the destructor, so the wait and the save also
            // happen when the window is destroyed without a WM_CLOSE.
            if (app_) {
                WaitForWorkers();
                app_->SaveOnClose();
            }
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            ui_.Detach();
            hwnd_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Creates the controls of kLayout in table order, storing each handle at the index Control
// computes, then sets up what the table does not hold: the initial mode, stacking order,
// subclasses and grid columns. The subclasses that reach app_ get this object as their reference
// data; the group boxes get only the window handle.
void MainWindow::CreateControls() {
    boldFont_ = MakeSongFont(false);
    linkFont_ = MakeSongFont(true);
    whiteBrush_ = CreateSolidBrush(RGB(255, 255, 255));
    HFONT guiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));

    controls_.assign(kLayoutCount, nullptr);
    for (int i = 0; i < kLayoutCount; ++i) {
        const ControlSpec& layout = kLayout[i];
        const wchar_t* cls = L"STATIC";
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (layout.visible ? WS_VISIBLE : 0);
        DWORD exStyle = 0;
        switch (layout.kind) {
            case ControlKind::GroupBox:
                cls = L"BUTTON";
                style |= BS_GROUPBOX;
                break;
            case ControlKind::TransparentLabel:
                style |= SS_LEFT | SS_NOPREFIX;
                exStyle |= WS_EX_TRANSPARENT;
                break;
            case ControlKind::LinkLabel:
                // Without SS_NOTIFY a static control lets the mouse through to what lies behind
                // it, and LinkLabelProc would see neither the press nor the cursor request.
                style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
                exStyle |= WS_EX_TRANSPARENT;
                break;
            case ControlKind::SummaryEdit:
                cls = L"EDIT";
                style |= ES_READONLY | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER;
                break;
            case ControlKind::Edit:
                cls = L"EDIT";
                style |= ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
                exStyle |= WS_EX_CLIENTEDGE;
                break;
            case ControlKind::Radio:
                cls = L"BUTTON";
                // WS_GROUP on the first radio alone puts both in one group, where the automatic
                // style clears one when the other is checked.
                style |= BS_AUTORADIOBUTTON | WS_TABSTOP |
                         (layout.id == control::单选框1 ? WS_GROUP : 0);
                break;
            case ControlKind::Button:
                cls = L"BUTTON";
                style |= BS_PUSHBUTTON | WS_TABSTOP;
                break;
            case ControlKind::Panel:
                style |= SS_LEFT | SS_NOPREFIX;
                break;
            case ControlKind::Grid:
                cls = WC_LISTVIEWW;
                // LVS_OWNERDATA makes the list keep no cell text. It is told only the number of
                // rows and requests each text with LVN_GETDISPINFOW when it needs it.
                style |=
                    LVS_REPORT | LVS_OWNERDATA | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS | WS_TABSTOP;
                // The sunken 2-pixel edge: the cell editor's offsets (3 from
                // a column's edge, 4 + 25 per row below the header) put it
                // inside the cell only with this edge.
                exStyle |= WS_EX_CLIENTEDGE;
                break;
        }
        // A parent has to stand before its children in kLayout: its handle is looked up here and
        // would still be null otherwise.
        HWND parent = layout.parent == 0 ? hwnd_ : Control(static_cast<control::Id>(layout.parent));
        std::wstring caption = layout.caption ? GbkToWide(layout.caption) : std::wstring();
        // For a child window the menu argument carries the control id, which later comes back in
        // WM_COMMAND, in NMHDR::idFrom and from GetDlgCtrlID.
        HWND child = CreateWindowExW(exStyle, cls, caption.c_str(), style, layout.left, layout.top,
                                     layout.width, layout.height, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)),
                                     instance, nullptr);
        controls_[i] = child;
        HFONT font = layout.font == ControlFont::BoldSong16             ? boldFont_
                     : layout.font == ControlFont::BoldUnderlinedSong16 ? linkFont_
                                                                        : guiFont;
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (layout.kind == ControlKind::GroupBox) {
            // Children send their notifications to their direct parent, so without this the
            // buttons in 分组框3 would never reach OnCommand.
            SetWindowSubclass(child, ForwardToMainWindow, kForwardSubclass,
                              reinterpret_cast<DWORD_PTR>(hwnd_));
        }
    }

    // The automatic style reacts to clicks only and checks nothing at the start, so edit mode is
    // selected here.
    SendMessageW(Control(control::单选框1), BM_SETCHECK, BST_CHECKED, 0);

    // Transparent captions lie behind everything they share space with (the
    // summary boxes, the link labels), so those get the clicks and paint on top.
    SetWindowPos(Control(control::透明标签1), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(Control(control::透明标签2), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The link labels open their address when the left button goes down.
    for (control::Id link : {control::透明标签3, control::透明标签4}) {
        SetWindowSubclass(Control(link), LinkLabelProc, kLinkSubclass,
                          reinterpret_cast<DWORD_PTR>(this));
    }

    // The grid: 20 left-aligned columns, full-row selection, grid lines,
    // columns reordered by dragging their headers, no sorting.
    HWND list = Control(control::超级列表框1);
    // The first argument is the mask of styles to change and the second their new values; with
    // both equal, these four are switched on and the others keep their state.
    SendMessageW(
        list, LVM_SETEXTENDEDLISTVIEWSTYLE,
        LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER,
        LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
    SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        std::wstring header = GbkToWide(texts::kColumns[c].header);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = texts::kColumns[c].width;
        // The list copies the caption while it handles the message, so the local string may go at
        // the end of this pass.
        column.pszText = header.data();
        column.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    // The double-click reaches the handler after the grid's own handling
    // (which selects the row under the pointer), so the editor keeps the focus.
    SetWindowSubclass(list, GridProc, kGridSubclass, reinterpret_cast<DWORD_PTR>(this));

    // The cell editor's keys; the key still reaches the edit box.
    SetWindowSubclass(Control(control::编辑框1), EditorProc, kEditorSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK MainWindow::LinkLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
    if (message == WM_SETCURSOR) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    if (message == WM_LBUTTONDOWN) {
        // 透明标签3 opens address 1. The other label with this subclass is 透明标签4, which opens address
        // 2.
        reinterpret_cast<MainWindow*>(self)->app_->OpenPromoLink(
            GetDlgCtrlID(hwnd) == control::透明标签3 ? 1 : 2);
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
    if (message == WM_PAINT) {
        auto* window = reinterpret_cast<MainWindow*>(self);
        // While the list paints, OnNotify fetches a whole row once and serves its columns from
        // that copy. Setting paintRow_ to -1 before and after drops the copy, so the next paint
        // reads the model afresh.
        window->gridPainting_ = true;
        window->paintRow_ = -1;
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        window->gridPainting_ = false;
        window->paintRow_ = -1;
        return result;
    }
    if (message == WM_LBUTTONDBLCLK) {
        LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        // The coordinates are taken as signed 16-bit values, since client coordinates can be
        // negative: a low word of 0xFFFF is -1, not 65535.
        reinterpret_cast<MainWindow*>(self)->app_->OnGridDoubleClick(
            static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
            static_cast<int32_t>(wParam));
        return result;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self) {
    if (message == WM_KEYDOWN) {
        // The app sees the key before the edit box does, so the box's text does not yet show the
        // key's effect.
        reinterpret_cast<MainWindow*>(self)->app_->OnEditorKeyPressed(static_cast<int32_t>(wParam),
                                                                      static_cast<int32_t>(lParam));
    } else if (message == WM_GETDLGCODE) {
        // Keep Enter for the editor.
        return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Wraps the window handles in ports and builds the app on them. The first kLayoutCount ports match
// controls_ index for index, and the main window's port comes last. Each port is a separate heap
// object, so the references passed to the app stay valid when the vector grows.
void MainWindow::CreatePorts() {
    ports_.clear();
    for (int i = 0; i < kLayoutCount; ++i) {
        ports_.push_back(std::make_unique<WindowControl>(ui_, controls_[i]));
    }
    auto port = [this](control::Id id) -> WindowControl& {
        return *ports_[static_cast<size_t>(id - control::分组框1)];
    };
    ports_.push_back(std::make_unique<WindowControl>(ui_, hwnd_));
    WindowControl& window = *ports_.back();
    gridView_ = std::make_unique<ListGridView>(ui_, Control(control::超级列表框1));

    MainControls controls{window,
                          *gridView_,
                          port(control::编辑框1),
                          SummaryBoxes{port(control::编辑框3), port(control::编辑框4),
                                       port(control::编辑框5), port(control::编辑框6)},
                          port(control::单选框1),
                          port(control::单选框2),
                          port(control::按钮4),
                          port(control::标签2)};
    // Each service can be supplied through the options; one left null is replaced by the real
    // implementation. The real skin ports are built only when they are needed.
    SkinPorts* skins = options_.skins;
    if (skins == nullptr) {
        realSkins_ = std::make_unique<Win32SkinPorts>(options_.programFolder);
        skins = &realSkins_->Ports();
    }
    Services services{options_.messages ? *options_.messages : realMessages_,
                      options_.shell ? *options_.shell : realShell_,
                      threads_,
                      options_.files ? *options_.files : NativeFileSystem(),
                      options_.programFolder,
                      skins};
    app_ = std::make_unique<LedgerApp>(controls, services);
    app_->Grid().SetListener([this](RecordGrid::Change) {
        // exchange returns the earlier value, so only the first change since the last refresh
        // posts a message: a hundred cells changed in a row cost one repaint. Posting rather than
        // sending keeps a worker from waiting for the UI thread.
        if (!gridChangePending_.exchange(true)) {
            PostMessageW(hwnd_, kGridChangedMessage, 0, 0);
        }
    });
}

void MainWindow::OnGridChanged() {
    // Cleared before the model is read. A change that comes in during the refresh then posts a new
    // notice; clearing it afterwards could lose that change.
    gridChangePending_ = false;
    if (!app_)
        return;
    HWND list = Control(control::超级列表框1);
    const int rows = app_->Grid().RowCount();
    // The count is sent only when it differs, so a changed cell alone causes just the repaint
    // below. The flags keep the scroll position and leave the invalidation to InvalidateRect.
    if (rows != shownRows_) {
        shownRows_ = rows;
        SendMessageW(list, LVM_SETITEMCOUNT, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }
    InvalidateRect(list, nullptr, FALSE);
}

void MainWindow::OnCommand(int id, int code) {
    // Controls can send notifications while they are being created, before app_ exists. During
    // closing, commands are dropped so that no new work starts while the workers finish.
    if (!app_ || closing_)
        return;
    if (code == BN_CLICKED) {
        switch (id) {
            case control::按钮1:
                app_->AddRow();
                break;
            case control::按钮2:
                app_->SaveData();
                break;
            case control::按钮3:
                app_->Recalculate();
                break;
            case control::按钮4:
                app_->ToggleInstructions();
                break;
            case control::按钮6:
                app_->NextSkin();
                break;
            // The mode radios end up here: they switch themselves, and the app reads their state
            // through its ports.
            default:
                break;
        }
    } else if (code == EN_KILLFOCUS && id == control::编辑框1) {
        app_->OnEditorFocusLost();
    }
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    // gridView_ is null until CreatePorts, so what the list sends while its columns are being
    // inserted is ignored.
    if (header.idFrom != static_cast<UINT_PTR>(control::超级列表框1) || !gridView_)
        return 0;
    if (header.code == LVN_GETDISPINFOW) {
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0) {
            // Copied into the control's own buffer: a worker may change the
            // model right after.
            Text cell;
            // Outside a paint, or for a column outside the grid, the single cell is read from the
            // model instead of the row copy.
            if (gridPainting_ && info.item.iSubItem >= 0 &&
                info.item.iSubItem < RecordGrid::kColumns) {
                // Columns of one row are normally requested one after another, so a single cached
                // row is enough: painting 20 columns takes one GetRow instead of 20 GetCell calls,
                // and they all show the same state of the row.
                if (paintRow_ != info.item.iItem) {
                    paintCells_ = app_->Grid().GetRow(info.item.iItem);
                    paintRow_ = info.item.iItem;
                }
                cell = paintCells_[static_cast<size_t>(info.item.iSubItem)];
            } else {
                cell = app_->Grid().GetCell(info.item.iItem, info.item.iSubItem);
            }
            int written = cell.empty() ? 0
                                       : MultiByteToWideChar(
                                             936, 0, cell.data(), static_cast<int>(cell.size()),
                                             info.item.pszText, info.item.cchTextMax - 1);
            if (written == 0 && !cell.empty()) {
                // Longer than the buffer: keep as much as fits.
                std::wstring wide = GbkToWide(cell);
                // The last place is kept for the terminator: with a buffer of 260 units, a text of
                // 300 is cut to 259.
                written = static_cast<int>(
                    std::min<size_t>(wide.size(), static_cast<size_t>(info.item.cchTextMax - 1)));
                wide.copy(info.item.pszText, static_cast<size_t>(written));
            }
            info.item.pszText[written] = L'\0';
        }
        return 0;
    }
    gridView_->OnNotify(header);
    return 0;
}

LRESULT MainWindow::OnControlColor(UINT message, HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    // Chosen by id and not by message, because a read-only edit box asks with WM_CTLCOLORSTATIC
    // instead of WM_CTLCOLOREDIT. The summary boxes are of that kind.
    switch (id) {
        case control::编辑框3:
        case control::编辑框4:
        case control::编辑框5:
        case control::编辑框6:
            // The summary values: green on white.
            SetTextColor(dc, RGB(0, 255, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            // SetBkColor covers only the area behind the characters; this brush fills the rest of
            // the box. The window keeps owning it, as the control does not delete it.
            return reinterpret_cast<LRESULT>(whiteBrush_);
        case control::透明标签1:
        case control::透明标签2:
        case control::透明标签3:
        case control::透明标签4:
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, id == control::透明标签3 || id == control::透明标签4
                                 ? RGB(0, 102, 204)
                                 : GetSysColor(COLOR_BTNTEXT));
            // The null brush paints nothing, so what lies behind the caption stays visible.
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        default:
            return DefWindowProcW(hwnd_, message, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(control));
    }
}

// Blocks until no worker is running, and must run on the UI thread, where the workers' calls
// arrive. Returns at once when there is no app.
void MainWindow::WaitForWorkers() {
    // Workers hand their control operations to this thread with sent
    // messages; handle those while waiting, so every worker can finish.
    while (app_ && app_->WorkersRunning()) {
        // Wakes for a sent message or after 10 ms. The timeout is needed because a worker that
        // ends sends nothing that would wake this wait, so WorkersRunning has to be asked again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG msg;
        // Peeking is what delivers the waiting sent messages. Nothing is taken from the queue, so
        // posted input such as clicks stays there for the normal message loop.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void MainWindow::OnClose() {
    if (closing_ || !app_)
        return;
    // Set before the wait, because sent messages are handled during it and a second WM_CLOSE among
    // them must not start over. After a successful save it stays set, so a focus loss during
    // destruction no longer reaches the app.
    closing_ = true;
    app_->BeginClosing();
    WaitForWorkers();
    if (!app_->SaveBeforeClose()) {
        // The save failed and the user keeps the window to try again.
        app_->CancelClosing();
        closing_ = false;
        return;
    }
    // WM_DESTROY follows inside this call; it runs SaveOnClose and ends the message loop. The
    // MainWindow object itself remains until its owner releases it.
    DestroyWindow(hwnd_);
}

}  // namespace hetian::win32
