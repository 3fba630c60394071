// MainWindow: the window procedure's table, the controls and their ports,
// the owner-data grid's text, the close and the end of the session.
#include "win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/GbkText.h"
#include "core/Texts.h"
#include "win32/AppMessages.h"
#include "win32/Dpi.h"
#include "win32/GridMenu.h"
#include "win32/HeaderPaint.h"
#include "win32/InstructionsPanel.h"
#include "win32/MainLayout.h"
#include "win32/StripCaptions.h"
#include "win32/SummaryLook.h"
#include "win32/WindowFonts.h"

namespace hetian::win32 {

namespace {

// Subclass ids of the child windows whose messages the main window handles.
constexpr UINT_PTR kForwardSubclass = 1;  // group boxes: pass notifications up
constexpr UINT_PTR kLinkSubclass = 2;     // link labels: press and hand cursor
constexpr UINT_PTR kGridSubclass = 3;     // the grid: the double-click
constexpr UINT_PTR kEditorSubclass = 4;   // the cell editor: keys

// The buttons and the editor's notifications, and what each does.
struct CommandRoute {
    control::Id id;
    WORD code;
    void (LedgerApp::*handler)();
};
// clang-format off
constexpr CommandRoute kCommands[] = {
    {control::kAddRowButton,       BN_CLICKED,   &LedgerApp::AddRow},
    {control::kSaveButton,         BN_CLICKED,   &LedgerApp::SaveData},
    {control::kRecalculateButton,  BN_CLICKED,   &LedgerApp::Recalculate},
    {control::kInstructionsButton, BN_CLICKED,   &LedgerApp::ToggleInstructions},
    {control::kNextSkinButton,     BN_CLICKED,   &LedgerApp::NextSkin},
    {control::kCellEditor,         EN_KILLFOCUS, &LedgerApp::OnEditorFocusLost},
};
// clang-format on

// A group box's children talk to the group box; the main window handles them.
LRESULT ForwardToMainWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            HWND mainWindow) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return SendMessageW(mainWindow, message, wParam, lParam);
        case WM_ERASEBKGND: {
            // A group box draws only its frame and caption, and the main
            // window (WS_CLIPCHILDREN) never paints beneath it: fill it with
            // the background the window gives its labels.
            auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
                mainWindow, WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(hwnd)));
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            return TRUE;
        }
        default:
            return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

// The log of the window a subclass belongs to (its top-level window's).
LogPort* LogOf(HWND child);

LRESULT CALLBACK GuardedForward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR mainWindow) {
    LRESULT result = 0;
    RunGuarded(LogOf(hwnd), "group box", [&] {
        result =
            ForwardToMainWindow(hwnd, message, wParam, lParam, reinterpret_cast<HWND>(mainWindow));
    });
    return result;
}

LogPort* LogOf(HWND child) {
    HWND top = GetAncestor(child, GA_ROOT);
    auto* window =
        top ? reinterpret_cast<MainWindow*>(GetWindowLongPtrW(top, GWLP_USERDATA)) : nullptr;
    return window ? &window->Log() : nullptr;
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)),
      realLog_(options_.log ? nullptr : std::make_unique<FileLog>(options_.programFolder)),
      log_(options_.log ? options_.log : realLog_.get()),
      dpi_(SystemDpi()) {}

std::unique_ptr<MainWindow> MainWindow::Create(HINSTANCE instance, MainWindowOptions options,
                                               bool* quitChosen) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        // Shared: the class keeps the small icon for the life of the process.
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // dialog colour
        wc.lpszClassName = kClassName;
        if (!RegisterClassExW(&wc))
            return nullptr;
        registered = true;
    }
    std::unique_ptr<MainWindow> window(new MainWindow(std::move(options)));
    // Made at the system's DPI; a window that opens on a monitor of another
    // DPI gets WM_DPICHANGED and lays itself out again.
    const int dpi = SystemDpi();
    HWND hwnd = CreateWindowExW(0, kClassName, GbkToWide(texts::kWindowTitle).c_str(),
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kWindowLeft, kWindowTop,
                                ScaleToDpi(kWindowWidth, dpi), ScaleToDpi(kWindowHeight, dpi),
                                nullptr, nullptr, instance, window.get());
    if (quitChosen)
        *quitChosen = window->quitChosen_;
    if (hwnd == nullptr)
        return nullptr;
    return window;
}

MainWindow::~MainWindow() {
    if (hwnd_ != nullptr) {
        if (app_)
            app_->WaitForWorkers();
        DestroyWindow(hwnd_);
    }
}

HWND MainWindow::Control(control::Id id) const {
    const size_t index = static_cast<size_t>(id - control::kFirst);
    return index < controls_.size() ? controls_[index] : nullptr;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window's last message: the object lets go of it first, and
        // the window still gets its default handling.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    // A creation that throws fails the window (-1); any other message that
    // throws is taken as handled, and the ledger is saved.
    if (!RunGuarded(self->log_, "main window",
                    [&] { result = self->Handle(message, wParam, lParam); })) {
        if (message == WM_CREATE)
            result = -1;
        else
            self->AfterGuardedFailure();
    }
    return result;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // -1: the user chose 退出 at start; the window is not made.
            return OnCreate() ? 0 : -1;
        case kWorkWaitingMessage:
            if (!ui_.RunWaiting())
                AfterGuardedFailure();
            return 0;
        case kGridChangedMessage:
            OnGridChanged();
            return 0;
        case WM_TIMER:
            if (wParam == kAutosaveTimer && app_)
                app_->OnAutosaveTick(std::chrono::steady_clock::now());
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
            if (app_)
                app_->OnWindowResized();
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_GETMINMAXINFO: {
            // At the DPI the window is laid out for (set as it is made, and
            // by WM_DPICHANGED).
            const int dpi = dpi_;
            const SIZE smallest =
                OuterSizeFor({ScaleToDpi(kMinClientWidth, dpi), ScaleToDpi(kMinClientHeight, dpi)},
                             static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)),
                             static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi);
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = POINT{smallest.cx, smallest.cy};
            return 0;
        }
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            OnEndSession(wParam != 0);
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

bool MainWindow::OnCreate() {
    ui_.Attach(hwnd_);
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        postTarget_ = hwnd_;
    }
    CreateControls();
    CreatePorts();
    if (!app_->LoadOnCreate()) {
        quitChosen_ = true;
        return false;
    }
    // The remembered widths, order and place (a second read of the file:
    // the layout belongs to the window, the load to the ledger).
    layout_->ApplyStored(app_->ReadLayout());
    // The grid takes the client area from the start (the first WM_SIZE came
    // before the controls).
    app_->OnWindowResized();
    OnGridChanged();
    // The autosave's clock; it goes with the window.
    SetTimer(hwnd_, kAutosaveTimer, static_cast<UINT>(AutosavePolicy::kTick.count()), nullptr);
    return true;
}

void MainWindow::CreateControls() {
    dpi_ = DpiOf(hwnd_);
    fonts_ = std::make_unique<WindowFonts>(dpi_, SummaryClientHeight(dpi_));
    whiteBrush_.Reset(CreateSolidBrush(kSummaryBack));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));
    const HFONT fonts[] = {fonts_->Gui(), fonts_->Bold(), fonts_->Link()};  // by ControlFont
    const int linkHeight = WindowFonts::LinkLineHeight(fonts_->Link());

    controls_.assign(kLayoutCount, nullptr);
    for (int i = 0; i < kLayoutCount; ++i) {
        const ControlLayout& layout = kLayout[i];
        const ControlClass& kind = ClassOf(layout.kind);
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (layout.visible ? WS_VISIBLE : 0) | kind.style;
        if (layout.id == control::kEditModeRadio)
            style |= WS_GROUP;  // the first radio of the mode group
        HWND parent = layout.parent == 0 ? hwnd_ : Control(static_cast<control::Id>(layout.parent));
        const std::wstring caption = layout.caption ? GbkToWide(layout.caption) : std::wstring();
        const Rect bounds = LaidOut(layout, linkHeight);
        HWND child = CreateWindowExW(kind.exStyle, kind.className, caption.c_str(), style,
                                     bounds.left, bounds.top, bounds.width, bounds.height, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)),
                                     instance, nullptr);
        controls_[i] = child;
        const HFONT font = layout.kind == ControlKind::SummaryEdit
                               ? fonts_->Summary()
                               : fonts[static_cast<int>(layout.font)];
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (layout.kind == ControlKind::GroupBox) {
            SetWindowSubclass(child, GuardedForward, kForwardSubclass,
                              reinterpret_cast<DWORD_PTR>(hwnd_));
        }
    }

    SendMessageW(Control(control::kEditModeRadio), BM_SETCHECK, BST_CHECKED, 0);

    // Transparent captions lie behind everything they share space with (the
    // summary boxes, the link labels), so those get the clicks and paint on top.
    for (control::Id caption : {control::kSummaryCaptions, control::kPromoStrip}) {
        SetWindowPos(Control(caption), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Their parts stand where 宋体 puts them, clear of the boxes and links.
    DrawCaptionInParts(Control(control::kSummaryCaptions),
                       {Control(control::kIncomeBox), Control(control::kExpenseBox),
                        Control(control::kNetProfitBox), Control(control::kTotalBox)},
                       log_);
    DrawCaptionInParts(Control(control::kPromoStrip),
                       {Control(control::kFirstPromoLink), Control(control::kSecondPromoLink)},
                       log_);
    // The usage panel stays below the button strip, its lines padded.
    DrawPanelBelow(Control(control::kInstructionsPanel), Control(control::kButtonGroup), log_);
    // The link labels open their address when the left button goes down.
    for (control::Id link : {control::kFirstPromoLink, control::kSecondPromoLink}) {
        SetWindowSubclass(Control(link), LinkLabelProc, kLinkSubclass,
                          reinterpret_cast<DWORD_PTR>(this));
    }
    CreateGridColumns();
    // The double-click reaches the handler after the grid's own handling
    // (which selects the row under the pointer), so the editor keeps the focus.
    SetWindowSubclass(Control(control::kGrid), GridProc, kGridSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
    // The cell editor's keys; the key still reaches the edit box.
    SetWindowSubclass(Control(control::kCellEditor), EditorProc, kEditorSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
}

int MainWindow::SummaryClientHeight(int dpi) {
    // A box's height at this DPI less its thin border above and below.
    return ScaleToDpi(16, dpi) - (16 - kSummaryBoxClientHeight);
}

Rect MainWindow::LaidOut(const ControlLayout& layout, int linkHeight) const {
    Rect bounds = ScaledBounds(layout, dpi_);
    // The link labels are as tall as their underlined text, so that the
    // descenders and the underline show (and the clickable area grows
    // with them).
    if (layout.kind == ControlKind::LinkLabel)
        bounds.height = std::max(bounds.height, linkHeight);
    return bounds;
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0 || dpi == dpi_ || controls_.empty())
        return;
    const int old = dpi_;
    dpi_ = dpi;
    // One repaint for the whole change.
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    auto fonts = std::make_unique<WindowFonts>(dpi_, SummaryClientHeight(dpi_));
    const HFONT byKind[] = {fonts->Gui(), fonts->Bold(), fonts->Link()};
    const int linkHeight = WindowFonts::LinkLineHeight(fonts->Link());
    for (int i = 0; i < kLayoutCount; ++i) {
        const ControlLayout& layout = kLayout[i];
        HWND child = controls_[static_cast<size_t>(i)];
        const HFONT font = layout.kind == ControlKind::SummaryEdit
                               ? fonts->Summary()
                               : byKind[static_cast<int>(layout.font)];
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The cell editor keeps the place its binding gives it.
        if (layout.id == control::kCellEditor)
            continue;
        const Rect bounds = LaidOut(layout, linkHeight);
        SetWindowPos(child, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The old fonts go only once no control uses them.
    fonts_ = std::move(fonts);
    HWND list = Control(control::kGrid);
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, MulDiv(width, dpi_, old));
    }
    if (gridView_)
        gridView_->InstallRowHeightImages();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (app_)
        app_->OnWindowResized();
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainWindow::CreateGridColumns() {
    // 20 left-aligned columns, full-row selection, grid lines, columns
    // reordered by dragging their headers; a click on a header sorts.
    HWND list = Control(control::kGrid);
    constexpr DWORD kListStyle =
        LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, kListStyle, kListStyle);
    SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        std::wstring header = GbkToWide(texts::kColumns[c].header);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = ScaleToDpi(texts::kColumns[c].width, dpi_);
        column.pszText = header.data();
        column.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
}

LRESULT MainWindow::Guarded(DWORD_PTR self, const char* what, ControlHandler handler, HWND hwnd,
                            UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<MainWindow*>(self);
    LRESULT result = 0;
    if (!RunGuarded(window->log_, what,
                    [&] { result = (window->*handler)(hwnd, message, wParam, lParam); }))
        window->AfterGuardedFailure();
    return result;
}

LRESULT CALLBACK MainWindow::LinkLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
    return Guarded(self, "link label", &MainWindow::OnLinkLabel, hwnd, message, wParam, lParam);
}

LRESULT MainWindow::OnLinkLabel(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    if (message == WM_LBUTTONDOWN) {
        app_->OpenPromoLink(GetDlgCtrlID(hwnd) == control::kFirstPromoLink ? 1 : 2);
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
    return Guarded(self, "grid", &MainWindow::OnGridMessage, hwnd, message, wParam, lParam);
}

LRESULT MainWindow::OnGridMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = 0;
    if (gridInput_ && gridInput_->OnGridMessage(message, wParam, lParam, &handled))
        return handled;
    if (message == WM_NOTIFY) {
        // The header's items in the program's own look (a skin's header is
        // the engine's, which answers before this is asked).
        const auto& notice = *reinterpret_cast<const NMHDR*>(lParam);
        if (notice.code == NM_CUSTOMDRAW && notice.hwndFrom == ListView_GetHeader(hwnd))
            return PaintHeader(reinterpret_cast<const NMCUSTOMDRAW&>(notice), dpi_);
    }
    if (message == WM_PAINT) {
        gridPainting_ = true;
        paintRow_ = -1;
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        gridPainting_ = false;
        paintRow_ = -1;
        return result;
    }
    if (message == WM_LBUTTONDBLCLK) {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        app_->OnGridDoubleClick(static_cast<short>(LOWORD(lParam)),
                                static_cast<short>(HIWORD(lParam)), static_cast<int32_t>(wParam));
        return result;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self) {
    return Guarded(self, "cell editor", &MainWindow::OnEditorMessage, hwnd, message, wParam,
                   lParam);
}

LRESULT MainWindow::OnEditorMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = 0;
    if (gridInput_ && gridInput_->OnEditorMessage(message, wParam, lParam, &handled))
        return handled;
    if (message == WM_KEYDOWN) {
        app_->OnEditorKeyPressed(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    } else if (message == WM_GETDLGCODE) {
        // Keep Enter for the editor.
        return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void MainWindow::CreatePorts() {
    ports_.clear();
    for (HWND control : controls_) ports_.push_back(std::make_unique<WindowControl>(control));
    auto port = [this](control::Id id) -> WindowControl& {
        return *ports_[static_cast<size_t>(id - control::kFirst)];
    };
    ports_.push_back(std::make_unique<WindowControl>(hwnd_));
    WindowControl& window = *ports_.back();
    gridView_ = std::make_unique<ListGridView>(Control(control::kGrid));

    MainControls controls{window,
                          *gridView_,
                          port(control::kCellEditor),
                          SummaryBoxes{port(control::kIncomeBox), port(control::kExpenseBox),
                                       port(control::kNetProfitBox), port(control::kTotalBox)},
                          port(control::kEditModeRadio),
                          port(control::kBrowseModeRadio),
                          port(control::kInstructionsButton),
                          port(control::kInstructionsPanel)};
    SkinPorts* skins = options_.skins;
    if (skins == nullptr) {
        realSkins_ = std::make_unique<Win32SkinPorts>(options_.programFolder);
        skins = &realSkins_->Ports();
    }
    Services services{options_.messages ? *options_.messages : realMessages_,
                      options_.shell ? *options_.shell : realShell_,
                      threads_,
                      ui_,
                      options_.files ? *options_.files : NativeFileSystem(),
                      options_.programFolder,
                      skins,
                      log_};
    layout_ = std::make_unique<LayoutKeeper>(hwnd_, Control(control::kGrid));
    dataDialogs_ =
        std::make_unique<DataDialogs>(hwnd_, services.messages, log_, [this] { layout_->Reset(); });
    clipboard_ = std::make_unique<Win32Clipboard>(hwnd_);
    services.collation = &collation_;
    services.dialogs = dataDialogs_.get();
    services.clipboard = clipboard_.get();
    services.rowsChanged = [this] {
        if (gridChangePending_.exchange(true))
            return;
        std::lock_guard<std::mutex> lock(postMutex_);
        if (postTarget_ == nullptr || !PostMessageW(postTarget_, kGridChangedMessage, 0, 0))
            gridChangePending_ = false;
    };
    app_ = std::make_unique<LedgerApp>(controls, services);
    dataDialogs_->SetApp(app_.get());
    gridInput_ =
        std::make_unique<GridInput>(hwnd_, Control(control::kGrid), Control(control::kCellEditor),
                                    *app_, *clipboard_, services.messages);
}

void MainWindow::OnGridChanged() {
    gridChangePending_ = false;
    if (!app_)
        return;
    HWND list = Control(control::kGrid);
    // The list's own count is asked: the edit commands set it too, at once.
    const int rows = app_->View().RowCount();
    if (rows != static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)))
        SendMessageW(list, LVM_SETITEMCOUNT, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    InvalidateRect(list, nullptr, FALSE);
}

void MainWindow::OnCommand(int id, int code) {
    // Before the ledger is loaded (the start-up question is up) no command
    // may act: the rows are not in the grid yet (LedgerLoaded).
    if (!app_ || closing_ || !app_->View().LedgerLoaded())
        return;
    if (gridInput_ && gridInput_->OnCommand(id)) {
        // A command may have changed the rows' order (LedgerView::Sort).
        UpdateSortArrows();
        return;
    }
    for (const CommandRoute& route : kCommands) {
        if (route.id == id && route.code == code) {
            (app_.get()->*route.handler)();
            return;
        }
    }
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    // The grid's tooltip and its custom draw, find and the like.
    LRESULT answer = 0;
    if (gridInput_ && gridInput_->OnNotify(header, &answer))
        return answer;
    if (header.idFrom != static_cast<UINT_PTR>(control::kGrid) || !gridView_)
        return 0;
    if (header.code == LVN_GETDISPINFOW) {
        OnGridText(const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)));
        return 0;
    }
    if (header.code == LVN_COLUMNCLICK) {
        OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return 0;
    }
    gridView_->OnNotify(header);
    return 0;
}

void MainWindow::OnGridText(NMLVDISPINFOW& info) {
    // No row has an image: the image list is there for the row height alone.
    // Left unanswered, the list view draws image 0 at the left of each row.
    if (info.item.mask & LVIF_IMAGE)
        info.item.iImage = I_IMAGENONE;
    if (!(info.item.mask & LVIF_TEXT) || info.item.pszText == nullptr || info.item.cchTextMax <= 0)
        return;
    // Copied into the control's own buffer, never more than it holds: a
    // worker may change the model right after, and the buffer may be small.
    if (gridPainting_ && info.item.iSubItem >= 0 && info.item.iSubItem < RecordGrid::kColumns) {
        if (paintRow_ != info.item.iItem) {
            paintCells_ = app_->View().Row(info.item.iItem);
            paintRow_ = info.item.iItem;
        }
        CopyGbkToWide(paintCells_[static_cast<size_t>(info.item.iSubItem)], info.item.pszText,
                      info.item.cchTextMax);
        return;
    }
    CopyGbkToWide(app_->View().Cell(info.item.iItem, info.item.iSubItem), info.item.pszText,
                  info.item.cchTextMax);
}

LRESULT MainWindow::OnControlColor(UINT message, HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    switch (id) {
        case control::kIncomeBox:
        case control::kExpenseBox:
        case control::kNetProfitBox:
        case control::kTotalBox:
            // The summary values: green on white, dark enough to read.
            SetTextColor(dc, kSummaryText);
            SetBkColor(dc, kSummaryBack);
            return reinterpret_cast<LRESULT>(whiteBrush_.Get());
        case control::kSummaryCaptions:
        case control::kPromoStrip:
        case control::kFirstPromoLink:
        case control::kSecondPromoLink:
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, id == control::kFirstPromoLink || id == control::kSecondPromoLink
                                 ? RGB(0, 102, 204)
                                 : GetSysColor(COLOR_BTNTEXT));
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        default:
            return DefWindowProcW(hwnd_, message, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(control));
    }
}

void MainWindow::OnColumnClick(int column) {
    if (!app_ || closing_ || !app_->View().LedgerLoaded())
        return;
    app_->SortByColumn(column);
    UpdateSortArrows();
}

void MainWindow::UpdateSortArrows() {
    if (!app_)
        return;
    const SortOrder sort = app_->View().Sort();
    HWND header =
        reinterpret_cast<HWND>(SendMessageW(Control(control::kGrid), LVM_GETHEADER, 0, 0));
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!SendMessageW(header, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(&item)))
            continue;
        int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (c == sort.column)
            format |= sort.descending ? HDF_SORTDOWN : HDF_SORTUP;
        if (format == item.fmt)
            continue;
        item.fmt = format;
        SendMessageW(header, HDM_SETITEMW, c, reinterpret_cast<LPARAM>(&item));
    }
}

bool MainWindow::PreTranslate(MSG& msg) {
    bool used = false;
    RunGuarded(log_, "find box", [&] { used = dataDialogs_ && dataDialogs_->PreTranslate(msg); });
    return used;
}

int MainWindow::ShowCommand(int requested) const {
    const bool plain =
        requested == SW_SHOWNORMAL || requested == SW_SHOWDEFAULT || requested == SW_SHOW;
    return plain && layout_ && layout_->StartMaximised() ? SW_SHOWMAXIMIZED : requested;
}

void MainWindow::OnClose() {
    // A close while the start-up question is up (from another program, a
    // logoff) has nothing of this run to keep and may write nothing; the
    // question stays and its answer decides (LedgerLoaded).
    if (closing_ || !app_ || !app_->View().LedgerLoaded())
        return;
    closing_ = true;
    app_->BeginClosing();
    app_->WaitForWorkers();
    if (!app_->SaveBeforeClose()) {
        // The save failed and the user keeps the window to try again.
        app_->CancelClosing();
        closing_ = false;
        return;
    }
    // The layout goes into [界面] after the rows ([数据] stays the file's
    // first section); a layout that cannot be written is no reason to keep
    // the window.
    RunGuarded(log_, "store the layout", [&] { layout_->Store(*app_); });
    DestroyWindow(hwnd_);
}

void MainWindow::OnEndSession(bool ending) {
    // The session ends without a close: keep the rows all the same.
    if (ending && app_) {
        app_->WaitForWorkers();
        app_->SaveOnClose();
    }
}

void MainWindow::AfterGuardedFailure() {
    if (app_)
        RunGuarded(log_, "save after a failure", [&] { app_->SaveAfterGuardedFailure(); });
}

void MainWindow::OnDestroy() {
    if (app_) {
        app_->BeginClosing();
        app_->WaitForWorkers();
        app_->SaveOnClose();
    }
    // From here on no worker result and no grid notice reaches the window.
    ui_.Detach();
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        postTarget_ = nullptr;
    }
    PostQuitMessage(0);
}

}  // namespace hetian::win32
