// DataDialogs: the common file dialogs, the backup list and the modeless
// find box, each dialog procedure run through the guard.
#include "win32/DataDialogs.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian::win32 {

namespace {

// An empty dialog template: the dialog's frame only; its controls are made
// in WM_INITDIALOG. Sizes in dialog units.
struct alignas(4) EmptyTemplate {
    DLGTEMPLATE dialog;
    WORD menu = 0, windowClass = 0, title = 0;
};
static_assert(sizeof(DLGTEMPLATE) % 2 == 0, "the words after the template stay aligned");

EmptyTemplate MakeTemplate(DWORD style, short width, short height) {
    EmptyTemplate t{};
    t.dialog.style = style | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.dialog.dwExtendedStyle = 0;
    t.dialog.cdit = 0;
    t.dialog.cx = width;
    t.dialog.cy = height;
    return t;
}

HWND AddControl(HWND dialog, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                int x, int y, int width, int height, int id, HFONT font, DWORD exStyle = 0) {
    HWND control = CreateWindowExW(
        exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height,
        dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

std::wstring Wide(const char* gbk) {
    return GbkToWide(gbk);
}

// The filter of both file dialogs: "CSV 文件 (*.csv)" and "所有文件 (*.*)",
// each followed by its pattern, the whole ended by two NULs.
// The dialogs' font: the stock GUI font (nothing to free).
HFONT DialogFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::wstring CsvFilter() {
    std::wstring filter = Wide(texts::kCsvFilter);
    filter.push_back(L'\0');
    filter += L"*.csv";
    filter.push_back(L'\0');
    filter += Wide(texts::kAllFilesFilter);
    filter.push_back(L'\0');
    filter += L"*.*";
    filter.push_back(L'\0');
    return filter;
}

std::wstring DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
        return path;
    return std::wstring();
}

// Room for a long path: the dialogs write the chosen name here.
constexpr DWORD kPathRoom = 32768;

Text SizeText(uint64_t bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%u B", static_cast<unsigned>(bytes));
    else
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    return text;
}

struct BackupDialogState {
    const std::vector<BackupChoice>* backups;
    HFONT font;
    LogPort* log;
    const std::function<void()>* fault;  // see SetFaultForTests
    int chosen = -1;
};

}  // namespace

DataDialogs::~DataDialogs() {
    if (findBox_ != nullptr)
        DestroyWindow(findBox_);
}

namespace {

// The common file dialog for a CSV file, opened on the documents folder:
// false when the user cancels.
bool AskCsvPath(HWND owner, bool save, std::wstring file, const char* title,
                std::filesystem::path& path) {
    file.resize(kPathRoom, L'\0');
    const std::wstring filter = CsvFilter();
    const std::wstring folder = DocumentsFolder();
    const std::wstring caption = Wide(title);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathRoom;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (save) {
        dialog.lpstrDefExt = L"csv";
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    } else {
        dialog.Flags |= OFN_FILEMUSTEXIST;
    }
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return false;
    path = std::filesystem::path(file.c_str());
    return true;
}

}  // namespace

bool DataDialogs::AskExportPath(const Text& defaultName, std::filesystem::path& path) {
    return AskCsvPath(owner_, true, GbkToWide(defaultName), texts::kExportTitle, path);
}

bool DataDialogs::AskImportPath(std::filesystem::path& path) {
    return AskCsvPath(owner_, false, std::wstring(), texts::kImportTitle, path);
}

int DataDialogs::ChooseBackup(const std::vector<BackupChoice>& backups) {
    if (backups.empty()) {
        messages_.Inform(texts::kNoBackupsText, texts::kRestoreTitle);
        return -1;
    }
    BackupDialogState state{&backups, DialogFont(), log_, &fault_};
    EmptyTemplate t = MakeTemplate(DS_CENTER, 330, 170);
    const INT_PTR result = DialogBoxIndirectParamW(
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner_, GWLP_HINSTANCE)), &t.dialog, owner_,
        BackupProc, reinterpret_cast<LPARAM>(&state));
    return result == IDOK ? state.chosen : -1;
}

namespace {

// The backup list's messages, from WM_INITDIALOG on.
INT_PTR OnBackupMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                        BackupDialogState* state) {
    switch (message) {
        case WM_INITDIALOG: {
            if (*state->fault)
                (*state->fault)();
            SetWindowTextW(dialog, Wide(texts::kRestoreTitle).c_str());
            RECT client{};
            GetClientRect(dialog, &client);
            const int w = client.right, h = client.bottom;
            HWND list =
                AddControl(dialog, WC_LISTVIEWW, L"",
                           WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                           8, 8, w - 16, h - 52, data_dialog::kBackupList, state->font);
            SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                         LVS_EX_FULLROWSELECT);
            const char* headers[] = {texts::kBackupTimeHeader, texts::kBackupRowsHeader,
                                     texts::kBackupSizeHeader, texts::kBackupNoteHeader};
            // The note column says why a backup is kept apart ("时间在将来");
            // it takes what is left beside the vertical scroll bar.
            const int room = w - 16 - GetSystemMetrics(SM_CXVSCROLL) - 4;
            const int widths[] = {room * 2 / 5, room * 3 / 20, room / 5,
                                  room - room * 2 / 5 - room * 3 / 20 - room / 5};
            for (int c = 0; c < 4; ++c) {
                std::wstring header = Wide(headers[c]);
                LVCOLUMNW column{};
                column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
                column.fmt = c == 0 || c == 3 ? LVCFMT_LEFT : LVCFMT_RIGHT;
                column.cx = widths[c];
                column.pszText = header.data();
                SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
            }
            for (size_t i = 0; i < state->backups->size(); ++i) {
                const BackupChoice& b = (*state->backups)[i];
                std::wstring cells[4] = {GbkToWide(b.time),
                                         b.rows < 0 ? L"?" : std::to_wstring(b.rows),
                                         GbkToWide(SizeText(b.bytes)), GbkToWide(b.note)};
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = static_cast<int>(i);
                item.pszText = cells[0].data();
                SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
                for (int c = 1; c < 4; ++c) {
                    item.iSubItem = c;
                    item.pszText = cells[c].data();
                    SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
                }
            }
            LVITEMW select{};
            select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            select.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
            AddControl(dialog, L"BUTTON", Wide(texts::kRestoreButton),
                       WS_TABSTOP | BS_DEFPUSHBUTTON, w - 176, h - 36, 80, 26, IDOK, state->font);
            AddControl(dialog, L"BUTTON", Wide(texts::kCancelButton), WS_TABSTOP | BS_PUSHBUTTON,
                       w - 88, h - 36, 80, 26, IDCANCEL, state->font);
            SetFocus(list);
            return FALSE;  // the focus is set
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == data_dialog::kBackupList && header->code == NM_DBLCLK)
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                HWND list = GetDlgItem(dialog, data_dialog::kBackupList);
                state->chosen = static_cast<int>(
                    SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
                EndDialog(dialog, state->chosen >= 0 ? IDOK : IDCANCEL);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK DataDialogs::BackupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* state = reinterpret_cast<BackupDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (state == nullptr)
        return FALSE;  // before WM_INITDIALOG
    INT_PTR result = FALSE;
    if (!RunGuarded(state->log, "backup list",
                    [&] { result = OnBackupMessage(dialog, message, wParam, lParam, state); }) &&
        message == WM_INITDIALOG) {
        // A list that could not be filled offers nothing to choose.
        EndDialog(dialog, IDCANCEL);
    }
    return result;
}

void DataDialogs::ShowFindBox(const Text& text) {
    if (findBox_ == nullptr) {
        EmptyTemplate t = MakeTemplate(0, 230, 44);
        findBox_ = CreateDialogIndirectParamW(
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner_, GWLP_HINSTANCE)), &t.dialog,
            owner_, FindProc, reinterpret_cast<LPARAM>(this));
        if (findBox_ == nullptr)
            return;
        // Near the owner's top right corner.
        RECT owner{}, box{};
        GetWindowRect(owner_, &owner);
        GetWindowRect(findBox_, &box);
        SetWindowPos(findBox_, nullptr, owner.right - (box.right - box.left) - 30, owner.top + 80,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HWND edit = GetDlgItem(findBox_, data_dialog::kFindEdit);
    if (!text.empty())
        SetWindowTextW(edit, GbkToWide(text).c_str());
    SetDlgItemTextW(findBox_, data_dialog::kFindStatus, L"");
    ShowWindow(findBox_, SW_SHOW);
    SetActiveWindow(findBox_);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

void DataDialogs::TellNotFound(const Text& text) {
    if (findBox_ != nullptr && IsWindowVisible(findBox_)) {
        SetDlgItemTextW(findBox_, data_dialog::kFindStatus, Wide(texts::kNotFoundText).c_str());
        MessageBeep(MB_ICONASTERISK);
        return;
    }
    messages_.Inform(Text(texts::kNotFoundText) + " \xA1\xB0" + text + "\xA1\xB1",  // “text”
                     texts::kFindTitle);
}

INT_PTR CALLBACK DataDialogs::FindProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(box, DWLP_USER, lParam);
    auto* self = reinterpret_cast<DataDialogs*>(GetWindowLongPtrW(box, DWLP_USER));
    if (self == nullptr)
        return FALSE;  // before WM_INITDIALOG
    INT_PTR result = FALSE;
    RunGuarded(self->log_, "find box",
               [&] { result = self->OnFindMessage(box, message, wParam, lParam); });
    return result;
}

INT_PTR DataDialogs::OnFindMessage(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnFindInit(box);
            return FALSE;
        case WM_COMMAND:
            OnFindCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            ShowWindow(box, SW_HIDE);
            return TRUE;
        case WM_NCDESTROY:
            // Owned by the main window, the box goes with it.
            findBox_ = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

void DataDialogs::OnFindInit(HWND box) {
    SetWindowTextW(box, Wide(texts::kFindTitle).c_str());
    RECT client{};
    GetClientRect(box, &client);
    const int w = client.right;
    AddControl(box, L"STATIC", Wide(texts::kFindLabel), SS_LEFT, 8, 12, 70, 18,
               data_dialog::kFindLabel, DialogFont());
    AddControl(box, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, 80, 9, w - 176, 22,
               data_dialog::kFindEdit, DialogFont(), WS_EX_CLIENTEDGE);
    AddControl(box, L"BUTTON", Wide(texts::kFindNextButton), WS_TABSTOP | BS_DEFPUSHBUTTON, w - 88,
               8, 80, 24, IDOK, DialogFont());
    AddControl(box, L"BUTTON", Wide(texts::kFindPreviousButton), WS_TABSTOP | BS_PUSHBUTTON, w - 88,
               38, 80, 24, data_dialog::kFindPrevious, DialogFont());
    AddControl(box, L"STATIC", L"", SS_LEFT, 80, 40, w - 176, 18, data_dialog::kFindStatus,
               DialogFont());
}

void DataDialogs::OnFindCommand(int id, int code) {
    switch (id) {
        case data_dialog::kFindEdit:
            if (code == EN_CHANGE && app_ != nullptr) {
                HWND edit = GetDlgItem(findBox_, data_dialog::kFindEdit);
                std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                text.resize(static_cast<size_t>(
                    GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
                app_->SetFindText(WideToGbk(text));
                SetDlgItemTextW(findBox_, data_dialog::kFindStatus, L"");
            }
            return;
        case IDOK:
            FindFromBox(true);
            return;
        case data_dialog::kFindPrevious:
            FindFromBox(false);
            return;
        case IDCANCEL:
            ShowWindow(findBox_, SW_HIDE);
            SetFocus(owner_);
            return;
        default:
            return;
    }
}

void DataDialogs::FindFromBox(bool forward) {
    if (fault_)
        fault_();
    if (app_ == nullptr)
        return;
    SetDlgItemTextW(findBox_, data_dialog::kFindStatus, L"");
    app_->FindNext(forward);
}

bool DataDialogs::PreTranslate(MSG& msg) {
    if (findBox_ == nullptr || !IsWindowVisible(findBox_))
        return false;
    if (msg.hwnd != findBox_ && !IsChild(findBox_, msg.hwnd))
        return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F3) {
        FindFromBox(GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    return IsDialogMessageW(findBox_, &msg) != FALSE;
}

}  // namespace hetian::win32
