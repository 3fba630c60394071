// winctl: drives and reads the windows of another program running in the same
// Wine prefix, for the end-to-end tests (tests/e2e/harness.py runs it).
//
// One command per run. It prints one JSON object (UTF-8) on stdout and exits
// with 0 when done, 1 when the window, control or dialog was not found or a
// wait timed out (the object then holds "error"), 2 on a usage error.
//
//   winctl find      [--title T] [--class C] [--pid P] [--hidden 1]
//   winctl wait      [--title T] [--class C] [--pid P] [--hidden 1] [--timeout MS]
//        a visible top-level window: {"hwnd", "pid", "title", "class"};
//        with --hidden 1 also one not shown yet (a window whose start-up
//        question is still up)
//   winctl close     --hwnd H                     posts WM_CLOSE
//   winctl end-session --hwnd H                   as a logoff does: sends
//        WM_QUERYENDSESSION, then WM_ENDSESSION with its answer:
//        {"query": answer}
//   winctl click     --hwnd H --id N              posts BM_CLICK to the control
//   winctl text      --hwnd H [--id N]            {"text"} by WM_GETTEXT
//   winctl rect      --hwnd H [--id N]            {"left", "top", "right", "bottom",
//                                                  "visible"}, screen pixels
//   winctl list      --hwnd H --id N              {"columns", "rows": [[cell, ...], ...]}
//   winctl count     --hwnd H --id N              {"rows"}: the list view's row count alone,
//                                                 cheap also for a ledger of 10,000 rows
//   winctl selected  --hwnd H --id N              {"rows": [r, ...]}: the selected rows
//   winctl cell      --hwnd H --id N --row R --col C
//                                                 {"text", "left", "top", "right", "bottom"}
//   winctl dialog    --pid P | --title T  [--press ok|yes|no|cancel | --press-caption C]
//                    [--timeout MS]
//        waits for a dialog box of the process (or, before the process has a
//        window, any dialog box with that title): {"hwnd", "title", "text",
//        "buttons"}; --press-caption clicks the button that reads C
//   winctl hold      --path F --until G [--timeout MS]
//        opens F without any sharing, as a scanner or an editor may, prints
//        {"held": true, "pid"} and keeps it so until the file G exists (or the time
//        is up); then lets go and prints {"released": true}
//   winctl wait-exit --pid P [--timeout MS]       {"ended", "exit_code"}
//   winctl kill      --pid P                      TerminateProcess, as a crash would end it
//   winctl put-clipboard --text T                 T as the clipboard's Unicode text; in T,
//                                                 \t, \r, \n and \\ stand for a tab, CR,
//                                                 LF and a backslash
//
// H may be decimal or 0x-hex; a control is found by its id among all the
// window's descendants (controls inside group boxes included). Clicks and
// closes are posted, never sent, so a handler that opens a modal box does not
// block winctl; the caller waits for the effect it expects.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr DWORD kDefaultTimeoutMs = 10000;
constexpr UINT kSendTimeoutMs = 5000;
constexpr int kCellChars = 4096;  // longest cell text read from a list view

enum ExitCode { kDone = 0, kNotFound = 1, kUsage = 2 };

// ---------------------------------------------------------------- output

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string Quoted(const std::wstring& text) {
    std::string out = "\"";
    for (char c : Utf8(text)) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// A JSON object built field by field, in the order given.
class Json {
  public:
    Json& Add(const char* key, const std::string& rawValue) {
        body_ += (body_.empty() ? "" : ", ") + std::string("\"") + key + "\": " + rawValue;
        return *this;
    }
    Json& Text(const char* key, const std::wstring& value) { return Add(key, Quoted(value)); }
    Json& Number(const char* key, long long value) { return Add(key, std::to_string(value)); }
    Json& Bool(const char* key, bool value) { return Add(key, value ? "true" : "false"); }
    std::string Str() const { return "{" + body_ + "}"; }

  private:
    std::string body_;
};

int Print(const Json& json, int code = kDone) {
    const std::string line = json.Str() + "\n";
    // Raw bytes: the harness reads stdout as UTF-8 whatever the code page.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
    return code;
}

int Fail(int code, const std::wstring& message) {
    return Print(Json().Text("error", message), code);
}

// ---------------------------------------------------------------- arguments

struct Args {
    std::wstring command;
    std::map<std::wstring, std::wstring> options;  // "--name" -> value

    bool Has(const wchar_t* name) const { return options.count(name) != 0; }
    std::wstring Get(const wchar_t* name) const {
        auto it = options.find(name);
        return it == options.end() ? std::wstring() : it->second;
    }
    unsigned long long Number(const wchar_t* name, unsigned long long fallback = 0) const {
        return Has(name) ? std::wcstoull(Get(name).c_str(), nullptr, 0) : fallback;
    }
};

bool ParseArgs(int argc, wchar_t** argv, Args& args) {
    if (argc < 2)
        return false;
    args.command = argv[1];
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc || std::wcsncmp(argv[i], L"--", 2) != 0)
            return false;
        args.options[argv[i]] = argv[i + 1];
    }
    return true;
}

// ---------------------------------------------------------------- windows

std::wstring TitleOf(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

DWORD ProcessOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// The current text of any window, also of another process's edit box
// (GetWindowText would give only the caption stored at creation).
std::wstring ContentOf(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &got);
    text.resize(got);
    return text;
}

struct WindowQuery {
    std::wstring title, className;
    DWORD pid = 0;
    bool hidden = false;  // a window not shown counts too
    HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM param) {
    auto& query = *reinterpret_cast<WindowQuery*>(param);
    if (!query.hidden && !IsWindowVisible(hwnd))
        return TRUE;
    if (!query.title.empty() && TitleOf(hwnd) != query.title)
        return TRUE;
    if (!query.className.empty() && ClassOf(hwnd) != query.className)
        return TRUE;
    if (query.pid != 0 && ProcessOf(hwnd) != query.pid)
        return TRUE;
    query.found = hwnd;
    return FALSE;
}

HWND FindTopLevel(WindowQuery query) {
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

// Polls until found() gives a window or the timeout passes.
template <typename Find>
HWND WaitFor(DWORD timeoutMs, Find found) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (HWND hwnd = found())
            return hwnd;
        if (GetTickCount64() >= deadline)
            return nullptr;
        Sleep(50);
    }
}

struct ChildQuery {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM param) {
    auto& query = *reinterpret_cast<ChildQuery*>(param);
    if (GetDlgCtrlID(hwnd) != query.id)
        return TRUE;
    query.found = hwnd;
    return FALSE;
}

// A descendant of the window by its control id.
HWND FindControl(HWND window, int id) {
    ChildQuery query{id};
    EnumChildWindows(window, MatchChild, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

Json Describe(HWND hwnd) {
    return Json()
        .Number("hwnd", static_cast<long long>(reinterpret_cast<UINT_PTR>(hwnd)))
        .Number("pid", ProcessOf(hwnd))
        .Text("title", TitleOf(hwnd))
        .Text("class", ClassOf(hwnd));
}

Json RectJson(Json json, const RECT& rect) {
    return json.Number("left", rect.left)
        .Number("top", rect.top)
        .Number("right", rect.right)
        .Number("bottom", rect.bottom);
}

// ------------------------------------------------- another process's memory

// A block allocated inside the window's process, so that list view messages
// whose lParam points at a structure can be sent across processes.
class RemoteBlock {
  public:
    RemoteBlock(HWND hwnd, size_t size) : size_(size) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               ProcessOf(hwnd));
        if (process_ != nullptr)
            address_ =
                VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock() {
        if (address_ != nullptr)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr)
            CloseHandle(process_);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    bool Ok() const { return address_ != nullptr; }
    char* At(size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(size_t offset, const void* data, size_t size) const {
        return offset + size <= size_ &&
               WriteProcessMemory(process_, At(offset), data, size, nullptr);
    }
    bool Read(size_t offset, void* data, size_t size) const {
        return offset + size <= size_ &&
               ReadProcessMemory(process_, At(offset), data, size, nullptr);
    }

  private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

// Reads list view cells through one remote LVITEMW and its text buffer.
class RemoteListView {
  public:
    explicit RemoteListView(HWND list)
        : list_(list), block_(list, sizeof(LVITEMW) + kCellChars * sizeof(wchar_t)) {}

    bool Ok() const { return block_.Ok(); }
    int Rows() const { return static_cast<int>(SendTo(list_, LVM_GETITEMCOUNT, 0, 0)); }
    int Columns() const {
        HWND header = reinterpret_cast<HWND>(SendTo(list_, LVM_GETHEADER, 0, 0));
        return header ? static_cast<int>(SendTo(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    }

    std::wstring Cell(int row, int column) const {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iSubItem = column;
        item.pszText = reinterpret_cast<LPWSTR>(block_.At(sizeof(LVITEMW)));
        item.cchTextMax = kCellChars;
        const wchar_t empty = L'\0';
        block_.Write(sizeof(LVITEMW), &empty, sizeof empty);
        block_.Write(0, &item, sizeof item);
        const auto length = static_cast<size_t>(SendTo(
            list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(At0())));
        std::wstring text(kCellChars, L'\0');
        block_.Read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t));
        text.resize(length < text.size() ? length : text.size());
        return text;
    }

    // The cell's rectangle in screen pixels (column 0: its label part only).
    bool CellRect(int row, int column, RECT& rect) const {
        RECT query{};
        query.top = column;
        query.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        block_.Write(0, &query, sizeof query);
        if (!SendTo(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(At0())))
            return false;
        block_.Read(0, &rect, sizeof rect);
        MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return true;
    }

  private:
    char* At0() const { return block_.At(0); }

    HWND list_;
    RemoteBlock block_;
};

// ---------------------------------------------------------------- commands

HWND WindowArg(const Args& args) {
    HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(args.Number(L"--hwnd")));
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// The --hwnd window itself, or its descendant --id.
HWND TargetArg(const Args& args) {
    HWND window = WindowArg(args);
    if (window == nullptr || !args.Has(L"--id"))
        return window;
    return FindControl(window, static_cast<int>(args.Number(L"--id")));
}

int FindWindowCommand(const Args& args, bool wait) {
    WindowQuery query;
    query.title = args.Get(L"--title");
    query.className = args.Get(L"--class");
    query.pid = static_cast<DWORD>(args.Number(L"--pid"));
    query.hidden = args.Number(L"--hidden") != 0;
    const DWORD timeout =
        wait ? static_cast<DWORD>(args.Number(L"--timeout", kDefaultTimeoutMs)) : 0;
    HWND hwnd = WaitFor(timeout, [&] { return FindTopLevel(query); });
    if (hwnd == nullptr)
        return Fail(kNotFound, L"no such window");
    return Print(Describe(hwnd));
}

int PostCommand(const Args& args, UINT message) {
    HWND target = TargetArg(args);
    if (target == nullptr)
        return Fail(kNotFound, L"no such window or control");
    if (!PostMessageW(target, message, 0, 0))
        return Fail(kNotFound, L"the message could not be posted");
    return Print(Json().Bool("posted", true));
}

// The end of the session as the system runs it for a logoff: the question
// first, then the end with its answer, each sent and waited for (a window
// with a modal box up still answers: the box's loop takes sent messages).
int EndSessionCommand(const Args& args) {
    HWND target = WindowArg(args);
    if (target == nullptr)
        return Fail(kNotFound, L"no such window");
    constexpr UINT kEndTimeoutMs = 30000;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(target, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                             kEndTimeoutMs, &answer))
        return Fail(kNotFound, L"WM_QUERYENDSESSION was not answered");
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(target, WM_ENDSESSION, answer ? TRUE : FALSE, ENDSESSION_LOGOFF,
                             SMTO_NORMAL, kEndTimeoutMs, &ignored))
        return Fail(kNotFound, L"WM_ENDSESSION was not answered");
    return Print(Json().Bool("query", answer != 0));
}

int TextCommand(const Args& args) {
    HWND target = TargetArg(args);
    if (target == nullptr)
        return Fail(kNotFound, L"no such window or control");
    return Print(Json().Text("text", ContentOf(target)));
}

int RectCommand(const Args& args) {
    HWND target = TargetArg(args);
    if (target == nullptr)
        return Fail(kNotFound, L"no such window or control");
    RECT rect{};
    GetWindowRect(target, &rect);
    return Print(RectJson(Json(), rect).Bool("visible", IsWindowVisible(target) != FALSE));
}

int ListCommand(const Args& args) {
    HWND list = TargetArg(args);
    if (list == nullptr || !args.Has(L"--id"))
        return Fail(kNotFound, L"no such list view");
    RemoteListView view(list);
    if (!view.Ok())
        return Fail(kNotFound, L"cannot reach the list view's process");
    const int rows = view.Rows(), columns = view.Columns();
    std::string body = "[";
    for (int r = 0; r < rows; ++r) {
        body += r ? ", [" : "[";
        for (int c = 0; c < columns; ++c) body += (c ? ", " : "") + Quoted(view.Cell(r, c));
        body += "]";
    }
    body += "]";
    return Print(Json().Number("columns", columns).Add("rows", body));
}

int CountCommand(const Args& args) {
    HWND list = TargetArg(args);
    if (list == nullptr || !args.Has(L"--id"))
        return Fail(kNotFound, L"no such list view");
    return Print(Json().Number("rows", SendTo(list, LVM_GETITEMCOUNT, 0, 0)));
}

int SelectedCommand(const Args& args) {
    HWND list = TargetArg(args);
    if (list == nullptr || !args.Has(L"--id"))
        return Fail(kNotFound, L"no such list view");
    std::string rows = "[";
    int row = -1;
    for (;;) {
        row = static_cast<int>(
            SendTo(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0)
            break;
        rows += (rows.size() > 1 ? ", " : "") + std::to_string(row);
    }
    rows += "]";
    return Print(Json().Add("rows", rows));
}

int CellCommand(const Args& args) {
    HWND list = TargetArg(args);
    if (list == nullptr || !args.Has(L"--id") || !args.Has(L"--row") || !args.Has(L"--col"))
        return Fail(kNotFound, L"no such list view");
    RemoteListView view(list);
    const int row = static_cast<int>(args.Number(L"--row"));
    const int column = static_cast<int>(args.Number(L"--col"));
    RECT rect{};
    if (!view.Ok() || row >= view.Rows() || column >= view.Columns() ||
        !view.CellRect(row, column, rect))
        return Fail(kNotFound, L"no such cell");
    return Print(RectJson(Json().Text("text", view.Cell(row, column)), rect));
}

struct DialogQuery {
    DWORD pid;
    std::wstring title;  // used when pid is 0
    HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND hwnd, LPARAM param) {
    auto& query = *reinterpret_cast<DialogQuery*>(param);
    const bool ours = query.pid != 0 ? ProcessOf(hwnd) == query.pid : TitleOf(hwnd) == query.title;
    if (IsWindowVisible(hwnd) && ours && ClassOf(hwnd) == L"#32770") {
        query.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectButtons(HWND hwnd, LPARAM param) {
    if (ClassOf(hwnd) == L"Button" && IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

int DialogCommand(const Args& args) {
    DialogQuery query{static_cast<DWORD>(args.Number(L"--pid")), args.Get(L"--title")};
    if (query.pid == 0 && query.title.empty())
        return Fail(kUsage, L"dialog needs --pid or --title");
    const DWORD timeout = static_cast<DWORD>(args.Number(L"--timeout", kDefaultTimeoutMs));
    HWND dialog = WaitFor(timeout, [&] {
        query.found = nullptr;
        EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&query));
        return query.found;
    });
    if (dialog == nullptr)
        return Fail(kNotFound, L"no dialog box");
    // A message box shows its text in the static control with id 0xFFFF.
    HWND textControl = GetDlgItem(dialog, 0xFFFF);
    std::vector<HWND> buttons;
    EnumChildWindows(dialog, CollectButtons, reinterpret_cast<LPARAM>(&buttons));
    std::string captions = "[";
    for (size_t i = 0; i < buttons.size(); ++i)
        captions += (i ? ", " : "") + Quoted(ContentOf(buttons[i]));
    captions += "]";
    Json json = Json()
                    .Number("hwnd", static_cast<long long>(reinterpret_cast<UINT_PTR>(dialog)))
                    .Text("title", TitleOf(dialog))
                    .Text("text", textControl ? ContentOf(textControl) : std::wstring())
                    .Add("buttons", captions);
    if (args.Has(L"--press")) {
        static const std::map<std::wstring, int> kButtons = {
            {L"ok", IDOK}, {L"yes", IDYES}, {L"no", IDNO}, {L"cancel", IDCANCEL}};
        auto which = kButtons.find(args.Get(L"--press"));
        if (which == kButtons.end())
            return Fail(kUsage, L"--press takes ok, yes, no or cancel");
        HWND button = GetDlgItem(dialog, which->second);
        if (button == nullptr)
            return Print(json.Text("error", L"the dialog has no such button"), kNotFound);
        PostMessageW(button, BM_CLICK, 0, 0);
        json.Text("pressed", which->first);
    } else if (args.Has(L"--press-caption")) {
        const std::wstring caption = args.Get(L"--press-caption");
        HWND button = nullptr;
        for (HWND b : buttons)
            if (ContentOf(b) == caption)
                button = b;
        if (button == nullptr)
            return Print(json.Text("error", L"the dialog has no button of that caption"),
                         kNotFound);
        PostMessageW(button, BM_CLICK, 0, 0);
        json.Text("pressed", caption);
    }
    return Print(json);
}

int HoldCommand(const Args& args) {
    const std::wstring path = args.Get(L"--path");
    const std::wstring until = args.Get(L"--until");
    if (path.empty() || until.empty())
        return Fail(kUsage, L"hold needs --path and --until");
    const DWORD timeout = static_cast<DWORD>(args.Number(L"--timeout", 120000));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(kNotFound, L"the file could not be opened");
    Print(Json().Bool("held", true).Number("pid", GetCurrentProcessId()));
    std::fflush(stdout);
    bool told = false;
    for (const DWORD start = GetTickCount(); !told && GetTickCount() - start < timeout;) {
        told = GetFileAttributesW(until.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!told)
            Sleep(20);
    }
    CloseHandle(file);
    return Print(Json().Bool("released", told));
}

int WaitExitCommand(const Args& args) {
    const DWORD pid = static_cast<DWORD>(args.Number(L"--pid"));
    const DWORD timeout = static_cast<DWORD>(args.Number(L"--timeout", kDefaultTimeoutMs));
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)  // gone already, and its exit code with it
        return Print(Json().Bool("ended", true).Add("exit_code", "null"));
    const bool ended = WaitForSingleObject(process, timeout) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!ended)
        return Print(Json().Bool("ended", false).Text("error", L"still running"), kNotFound);
    return Print(Json().Bool("ended", true).Number("exit_code", code));
}

int PutClipboardCommand(const Args& args) {
    const std::wstring escaped = args.Get(L"--text");
    std::wstring text;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != L'\\' || i + 1 == escaped.size()) {
            text.push_back(escaped[i]);
            continue;
        }
        const wchar_t next = escaped[++i];
        text.push_back(next == L't' ? L'\t' : next == L'r' ? L'\r' : next == L'n' ? L'\n' : next);
    }
    bool open = false;
    for (int attempt = 0; attempt < 50 && !open; ++attempt) {
        open = OpenClipboard(nullptr) != 0;
        if (!open)
            Sleep(20);
    }
    if (!open)
        return Fail(kNotFound, L"the clipboard could not be opened");
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* data = memory ? GlobalLock(memory) : nullptr;
    if (data != nullptr) {
        memcpy(data, text.c_str(), bytes);
        GlobalUnlock(memory);
    }
    const bool put = data != nullptr && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!put)
        return Fail(kNotFound, L"the clipboard did not take the text");
    return Print(Json().Bool("put", true));
}

int KillCommand(const Args& args) {
    const DWORD pid = static_cast<DWORD>(args.Number(L"--pid"));
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (process == nullptr)
        return Fail(kNotFound, L"no such process");
    const bool killed = TerminateProcess(process, 1) != 0;
    CloseHandle(process);
    if (!killed)
        return Fail(kNotFound, L"the process could not be terminated");
    return Print(Json().Bool("killed", true));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args))
        return Fail(kUsage, L"usage: winctl COMMAND [--option value]... (see winctl.cpp)");
    const std::wstring& c = args.command;
    if (c == L"find" || c == L"wait")
        return FindWindowCommand(args, c == L"wait");
    if (c == L"close")
        return PostCommand(args, WM_CLOSE);
    if (c == L"end-session")
        return EndSessionCommand(args);
    if (c == L"click")
        return args.Has(L"--id") ? PostCommand(args, BM_CLICK) : Fail(kUsage, L"click needs --id");
    if (c == L"text")
        return TextCommand(args);
    if (c == L"rect")
        return RectCommand(args);
    if (c == L"list")
        return ListCommand(args);
    if (c == L"count")
        return CountCommand(args);
    if (c == L"cell")
        return CellCommand(args);
    if (c == L"selected")
        return SelectedCommand(args);
    if (c == L"dialog")
        return DialogCommand(args);
    if (c == L"wait-exit")
        return WaitExitCommand(args);
    if (c == L"kill")
        return KillCommand(args);
    if (c == L"hold")
        return HoldCommand(args);
    if (c == L"put-clipboard")
        return PutClipboardCommand(args);
    return Fail(kUsage, L"unknown command");
}
