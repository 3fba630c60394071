// NaiveLedger: the yardstick window of the scale scenario, built the naive
// way (Wine's private-profile calls per item, a list view holding its texts).
#include "NaiveLedger.h"

#include <commctrl.h>

#include <vector>

#include "Measure.h"
#include "core/Conversions.h"
#include "core/Texts.h"
#include "win32/MainLayout.h"
#include "store/datafile/RowLine.h"

namespace hetian::bench {

namespace {

constexpr const char* kClassName = "HetianNaiveLedger";
// "Append this text at the end of 编辑框2": one cross-thread message per
// append, handled on the UI thread.
constexpr UINT kAppendMessage = WM_APP + 40;
// The reader's buffer: 10240 bytes, the terminating NUL included.
constexpr DWORD kReadBuffer = 10240;

// The ANSI form of a wide text; false when a character has none.
bool ToAnsi(const std::wstring& wide, std::string& ansi) {
    // WideCharToMultiByte treats a length of 0 as an error, so an empty text has to succeed here.
    if (wide.empty()) {
        ansi.clear();
        return true;
    }
    BOOL lossy = FALSE;
    // The first call only measures. The length is passed explicitly, so no terminating NUL is
    // counted or written; a failed conversion gives size 0 and ends in false.
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
    ansi.assign(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        ansi.data(), size, nullptr, &lossy);
    return size > 0 && !lossy;
}

const win32::ControlLayout* LayoutOf(win32::control::Id id) {
    for (int i = 0; i < win32::kLayoutCount; ++i)
        if (win32::kLayout[i].id == id)
            return &win32::kLayout[i];
    return nullptr;
}

// The id must have an entry in kLayout, as the layout is used without a null check. The id also
// becomes the child's control id, passed in the menu argument.
HWND CreateChild(HWND parent, const char* cls, DWORD style, DWORD exStyle, win32::control::Id id) {
    const win32::ControlLayout* layout = LayoutOf(id);
    // The summary boxes sit in a group box in the program; here directly in
    // the window, at the same place.
    int left = layout->left, top = layout->top;
    // Layout positions of grouped controls are relative to their group, so its origin is added: a
    // box at (5, 20) in a group at (10, 200) lands at (15, 220). Only one level of nesting is
    // resolved.
    if (layout->parent != 0) {
        if (const win32::ControlLayout* group =
                LayoutOf(static_cast<win32::control::Id>(layout->parent))) {
            left += group->left;
            top += group->top;
        }
    }
    return CreateWindowExA(exStyle, cls, "", WS_CHILD | WS_VISIBLE | style, left, top,
                           layout->width, layout->height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

// path_ is put together even when a conversion failed, so callers have to check PathUsable()
// before they rely on it.
NaiveLedger::NaiveLedger(const std::filesystem::path& programFolder) {
    std::string folder, name;
    // The program's path rule: the folder, "/", then the file name.
    pathUsable_ = ToAnsi(programFolder.native(), folder) && ToAnsi(L"\u6570\u636e.ini", name);
    path_ = folder + "/" + name;
}

// Destroying the window takes its child controls along and still sends messages to Handle, so it
// happens here, while the members exist. DestroyWindow works only on the thread that created the
// window.
NaiveLedger::~NaiveLedger() {
    if (window_)
        DestroyWindow(window_);
}

bool NaiveLedger::Create(const Reader& read, double budgetMs) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        if (!RegisterClassA(&wc))
            return false;
        registered = true;
    }
    // The reader and the budget must be set before CreateWindowExA, which runs WM_CREATE, and with
    // it the whole load, before it returns. The fallback reader captures this, as the window does,
    // so the object must stay at its address.
    read_ = read ? read : [this](const Text& key) { return ReadItem(key); };
    budgetMs_ = budgetMs;
    // WindowProc has already stored the handle by now; the assignment matters on failure, when it
    // puts window_ back to null.
    window_ =
        CreateWindowExA(0, kClassName, "naive", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        win32::kWindowLeft, win32::kWindowTop, win32::kWindowWidth,
                        win32::kWindowHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

LRESULT CALLBACK NaiveLedger::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Ties the window to its object through the pointer passed to CreateWindowExA. window_ is set
    // here already because WM_CREATE needs it as the parent of the controls. Messages that come
    // earlier find no object and get the default handling.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<NaiveLedger*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->window_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<NaiveLedger*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return self ? self->Handle(message, wParam, lParam)
                : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT NaiveLedger::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            namespace control = win32::control;
            list_ = CreateChild(window_, WC_LISTVIEWA,
                                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, WS_EX_CLIENTEDGE,
                                control::kGrid);
            SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                         LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
            for (int c = 0; c < RecordGrid::kColumns; ++c) {
                LVCOLUMNA col{};
                col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
                col.cx = texts::kColumns[c].width;
                col.pszText = const_cast<char*>(texts::kColumns[c].header);
                col.iSubItem = c;
                SendMessageA(list_, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
            }
            scratch_ = CreateChild(window_, "EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                                   control::kScratchLine);
            // This order fixes the meaning of boxes_: 0 income, 1 expense, 2 net profit, 3 total.
            // LoadOnCreate and RecalculateFromWorker fill them by index.
            const control::Id boxes[4] = {control::kIncomeBox, control::kExpenseBox,
                                          control::kNetProfitBox, control::kTotalBox};
            for (int i = 0; i < 4; ++i)
                boxes_[i] =
                    CreateChild(window_, "EDIT", ES_READONLY | ES_CENTER | WS_BORDER, 0, boxes[i]);
            // Comes last, since the load fills the columns and boxes made above.
            LoadOnCreate();
            return 0;
        }
        // lParam points to the sender's own string, so this message must be sent, not posted:
        // SendMessage keeps the worker waiting until the text is used. An empty selection at the
        // end makes EM_REPLACESEL insert there instead of replacing.
        case kAppendMessage: {
            const int length = GetWindowTextLengthA(scratch_);
            SendMessageA(scratch_, EM_SETSEL, length, length);
            SendMessageA(scratch_, EM_REPLACESEL, FALSE, lParam);
            return 0;
        }
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

// An absent key and an empty value both come back as an empty text, through the "" default.
Text NaiveLedger::ReadItem(const Text& key) const {
    std::vector<char> buffer(kReadBuffer);
    GetPrivateProfileStringA(texts::kSection, key.c_str(), "", buffer.data(), kReadBuffer,
                             path_.c_str());
    return Text(buffer.data());
}

bool NaiveLedger::WriteItem(const Text& key, const Text& value) const {
    return WritePrivateProfileStringA(texts::kSection, key.c_str(), value.c_str(), path_.c_str()) !=
           0;
}

// Runs inside WM_CREATE on the UI thread. Rows are keyed "1" to the stored count; a count of zero
// or less loads none, but the totals are still read.
void NaiveLedger::LoadOnCreate() {
    const double t0 = NowMs();
    const Text countText = read_(texts::kKeyCount);
    read_(texts::kKeySkin);  // the skin number (not applied here)
    const int32_t count = TextToInt(countText);
    load_.total = count > 0 ? count : 0;
    const double loopStart = NowMs();
    const double deadline = loopStart + budgetMs_;
    for (int32_t r = 1; r <= count; ++r) {
        const Text key = IntToText(r);
        const std::vector<Text> fields = ParseRowLine(read_(key));
        // Counts rows read, including those left out of the list below because their number of
        // fields is wrong.
        load_.done = r;
        if (fields.size() == static_cast<size_t>(kRowLineFields)) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = r - 1;
            item.pszText = const_cast<char*>(key.c_str());
            // The returned index is used rather than r - 1: after a skipped line r - 1 lies past
            // the end, and the list view then appends the row at a lower index.
            const int row = static_cast<int>(
                SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
            for (int c = 1; c <= kRowLineFields; ++c) {
                LVITEMA cell{};
                cell.iSubItem = c;
                cell.pszText = const_cast<char*>(fields[c - 1].c_str());
                SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
            }
        }
        // The clock is read on every 16th row only, so up to 15 more rows may load after the
        // deadline.
        if (r % 16 == 0 && NowMs() > deadline)
            break;
    }
    const double loopEnd = NowMs();
    SetWindowTextA(boxes_[0], read_(texts::kKeyIncome).c_str());
    SetWindowTextA(boxes_[1], read_(texts::kKeyExpense).c_str());
    SetWindowTextA(boxes_[2], read_(texts::kKeyNetProfit).c_str());
    SetWindowTextA(boxes_[3], read_(texts::kKeyNetProfit).c_str());
    load_.loopMs = loopEnd - loopStart;
    // With t0 at 0, the loop from 2 to 102 and the end at 105, loopMs is 100 and restMs is 2 + 3 =
    // 5. Only the loop part is scaled up when the budget cut it short.
    load_.restMs = (loopStart - t0) + (NowMs() - loopEnd);
}

// Blocks until the UI thread answers, so that thread must be handling messages. The row is
// 0-based, and the buffer is kept per thread to spare an allocation for each cell.
Text NaiveLedger::CellFromWorker(int row, int column) const {
    thread_local std::vector<char> buffer(kReadBuffer);
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const int length = static_cast<int>(
        SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
    return Text(buffer.data(), static_cast<size_t>(length > 0 ? length : 0));
}

void NaiveLedger::SetCellFromWorker(int row, int column, const Text& text) const {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

int NaiveLedger::RowCountFromWorker() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

// Builds each line in the scratch box, one message per field, then reads it back and stores it.
// Fields "a" and "b" become "a|b|", with a bar after the last one too. Column 0 is not stored,
// since the row number is the key.
LoopTiming NaiveLedger::SaveGridFromWorker(double budgetMs) {
    LoopTiming timing;
    const double t0 = NowMs();
    WriteItem(texts::kKeyCount, IntToText(static_cast<int32_t>(RowCountFromWorker())));
    const int rows = RowCountFromWorker();
    timing.total = rows;
    std::vector<char> line(65536);
    const double loopStart = NowMs();
    const double deadline = loopStart + budgetMs;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= kRowLineFields; ++c) {
            // A named variable, so that the text lives until the UI thread has appended it.
            const Text field = CellFromWorker(r - 1, c) + "|";
            SendMessageA(window_, kAppendMessage, 0, reinterpret_cast<LPARAM>(field.c_str()));
        }
        SendMessageA(scratch_, WM_GETTEXT, line.size(), reinterpret_cast<LPARAM>(line.data()));
        WriteItem(IntToText(static_cast<int32_t>(r)), Text(line.data()));
        // Without this the next row would be appended to the current line.
        SendMessageA(scratch_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        timing.done = r;
        // Tested after a row is stored, so even a tiny budget completes one row and EstimateMs has
        // something to scale.
        if (NowMs() > deadline)
            break;
    }
    timing.loopMs = NowMs() - loopStart;
    timing.restMs = loopStart - t0;
    return timing;
}

// Later columns read back cells written earlier in the same row, so the order of the steps
// matters: 12 and 15 come first, 16 needs 12, 17 needs 16 and 15, and 18 needs 12.
LoopTiming NaiveLedger::RecalculateFromWorker(double budgetMs) {
    LoopTiming timing;
    const double t0 = NowMs();
    int32_t income = 0, expense = 0, netProfit = 0;
    const int rows = RowCountFromWorker();
    timing.total = rows;
    const double loopStart = NowMs();
    const double deadline = loopStart + budgetMs;
    for (int r = 0; r < rows; ++r) {
        // Every operand read from the grid again, left operand first.
        auto in = [&](int c) { return static_cast<double>(TextToInt(CellFromWorker(r, c))); };
        // The left operand is read in its own statement because C++ does not fix the order in
        // which the operands of * or + are evaluated. With 3 in column 10 and 200 in column 11,
        // column 12 becomes 600.
        double a = in(10);
        SetCellFromWorker(r, 12, RealToText(a * in(11)));
        a = in(14);
        SetCellFromWorker(r, 15, RealToText(a * in(11)));
        a = in(7);
        a += in(8);
        // With 50 in column 7, 20 in column 8 and 600 in column 12, this gives 670; a 400 in
        // column 15 then makes column 17 270.
        SetCellFromWorker(r, 16, RealToText(a + in(12)));
        a = in(16);
        SetCellFromWorker(r, 17, RealToText(a - in(15)));
        a = in(7);
        a += in(8);
        a += in(6);
        SetCellFromWorker(r, 18, RealToText(a + in(12)));
        // The running totals go back to integers after each row, not once at the end, so any
        // fraction is dealt with row by row.
        income = RealToInt(income + in(18));
        a = in(7);
        expense = RealToInt(expense + a + in(15));
        netProfit = RealToInt(netProfit + in(17));
        timing.done = r + 1;
        // r is 0-based here, so the first check comes at r = 15, after 16 rows, the same rhythm as
        // in the load.
        if (r % 16 == 15 && NowMs() > deadline)
            break;
    }
    const double loopEnd = NowMs();
    // After an early stop the totals cover just the rows done, and are shown and stored all the
    // same. The temporary strings last until each SendMessageA returns.
    SendMessageA(boxes_[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(IntToText(income).c_str()));
    SendMessageA(boxes_[1], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(IntToText(expense).c_str()));
    SendMessageA(boxes_[2], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(IntToText(netProfit).c_str()));
    SendMessageA(boxes_[3], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(IntToText(netProfit).c_str()));
    WriteItem(texts::kKeyIncome, IntToText(income));
    WriteItem(texts::kKeyExpense, IntToText(expense));
    WriteItem(texts::kKeyNetProfit, IntToText(netProfit));
    timing.loopMs = loopEnd - loopStart;
    timing.restMs = (loopStart - t0) + (NowMs() - loopEnd);
    return timing;
}

}  // namespace hetian::bench
