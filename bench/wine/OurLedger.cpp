// The measurements through the program itself: MainWindow::Create as the
// program's entry does it, the real list view, workers and data file.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "Breakdown.h"
#include "LedgerFile.h"
#include "PaintWatch.h"
#include "Scenario.h"
#include "core/Texts.h"
#include "win32/MainWindow.h"

namespace hetian::bench {

namespace {

using win32::MainWindow;
namespace control = win32::control;

constexpr double kWaitMs = 600000;  // a hung measurement ends after 10 minutes

// Records when the save's confirmation comes, instead of showing it.
class RecordingMessages : public MessagePort {
  public:
    void Inform(const Text& text, const Text&) override {
        ok_ = text == texts::kSaveDoneText;
        at_ = NowMs();
        done_ = true;
    }
    void Error(const Text&, const Text&) override {
        ok_ = false;
        at_ = NowMs();
        done_ = true;
    }
    bool AskYesNo(const Text&, const Text&) override { return true; }
    // A question at start (a file that cannot be read): the measurement
    // must not go on over an empty ledger, so the answer is 退出.
    int Choose(const Text&, const Text&, const std::vector<Text>& buttons) override {
        return static_cast<int>(buttons.size()) - 1;
    }
    bool Done() const { return done_; }
    bool Ok() const { return ok_; }
    double At() const { return at_; }

  private:
    std::atomic<bool> done_{false};
    std::atomic<bool> ok_{false};
    std::atomic<double> at_{0};
};

class NoShell : public ShellPort {
  public:
    void Open(const Text&) override {}
};

// Handles messages until none are waiting (posted repaints and the like).
void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The program as its entry starts it, up to the first painted grid.
struct Started {
    std::unique_ptr<MainWindow> window;
    PaintWatch watch;
    double startMs = 0;
    double createdMs = 0;
};

bool Start(const Scenario& s, MessagePort& messages, ShellPort& shell, Started& started) {
    win32::MainWindowOptions options;
    options.programFolder = s.folder;
    options.messages = &messages;
    options.shell = &shell;
    started.startMs = NowMs();
    started.window = MainWindow::Create(GetModuleHandleW(nullptr), options);
    if (!started.window)
        return false;
    started.createdMs = NowMs();
    HWND hwnd = started.window->Handle();
    started.watch.Attach(started.window->Control(control::kGrid), hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return PumpUntil([&] { return started.watch.Painted(); }, kWaitMs);
}

// Every row as after a recalculation since the last save: each stored line
// will change. The recalculation runs untimed, and the backup that its
// totals' write made goes again: the save is the run's first backup, as it
// is for a user's first save after the start.
bool ChangeEveryRow(MainWindow& window, const Scenario& s) {
    window.App().Recalculate();
    if (!PumpUntil([&] { return !window.App().WorkersRunning(); }, kWaitMs))
        return false;
    Settle();
    std::error_code error;
    std::filesystem::remove_all(BackupFolderPath(s.folder), error);
    return !error;
}

// One action on the UI thread, then the list view's repaint: both timed.
struct Timings {
    std::vector<double> total, paint;
    template <typename Action>
    void Add(HWND list, Action action) {
        const double t0 = NowMs();
        action();
        const double t1 = NowMs();
        UpdateWindow(list);
        const double t2 = NowMs();
        total.push_back(t2 - t0);
        paint.push_back(t2 - t1);
    }
    void Report(Findings& f, const std::string& name) const {
        f["ui_" + name + "_ms"] = Median(total);
        f["ui_" + name + "_paint_ms"] = Median(paint);
    }
};

void MeasureInteraction(MainWindow& window, int rows, Findings& f) {
    HWND list = window.Control(control::kGrid);
    HWND editor = window.Control(control::kCellEditor);
    constexpr int kRepeats = 9;
    Timings end, home, page, click, dblclick, ownLookup;
    RECT client{};
    GetClientRect(list, &client);
    auto cellPoint = [list](int row) {
        RECT cell{};
        cell.top = 1;  // sub-item 1
        cell.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        return MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    };
    for (int i = 0; i < kRepeats; ++i) {
        end.Add(list, [&] {
            SendMessageW(list, WM_KEYDOWN, VK_END, 0);
            SendMessageW(list, WM_KEYUP, VK_END, 0);
        });
        home.Add(list, [&] {
            SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
            SendMessageW(list, WM_KEYUP, VK_HOME, 0);
        });
        // From the middle of the ledger, one page down.
        ListView_EnsureVisible(list, rows / 2, FALSE);
        UpdateWindow(list);
        page.Add(list, [&] { ListView_Scroll(list, 0, client.bottom - 30); });
        // A click on a row near the end selects it alone.
        ListView_EnsureVisible(list, rows - 1, FALSE);
        UpdateWindow(list);
        const int target = rows - 1 - i;
        const LPARAM at = cellPoint(target);
        click.Add(list, [&] {
            SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(list, WM_LBUTTONUP, 0, at);
        });
        // What the program avoids: asking the list view for the selected row.
        ownLookup.Add(list, [&] {
            f["ui_listview_lookup_row"] = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        });
        // A double-click on a cell of that row, in edit mode: the cell
        // editor opens over it (it needs the current row).
        dblclick.Add(list, [&] {
            SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageW(list, WM_LBUTTONUP, 0, at);
        });
        f["ui_editor_opened"] += IsWindowVisible(editor) ? 1 : 0;
        // Enter commits the cell and closes the editor.
        SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
        SendMessageW(editor, WM_KEYUP, VK_RETURN, 0);
        Settle();
    }
    end.Report(f, "end");
    home.Report(f, "home");
    page.Report(f, "page");
    click.Report(f, "click");
    dblclick.Report(f, "dblclick_edit");
    ownLookup.Report(f, "listview_lookup");
    f["ui_repeats"] = kRepeats;
}

}  // namespace

Findings MeasureOurs(const Scenario& s) {
    Findings f;
    if (!PlaceLedger(s)) {
        f["error"] = 1;
        return f;
    }
    if (s.op == "breakdown") {
        MeasureBreakdown(s.folder / L"\u6570\u636e.ini", f);
        AddMemory(f);
        return f;
    }
    RecordingMessages messages;
    NoShell shell;
    Started started;
    if (!Start(s, messages, shell, started)) {
        f["error"] = 2;
        return f;
    }
    MainWindow& window = *started.window;
    f["rows_loaded"] = window.App().View().RowCount();
    if (s.op == "startup") {
        f["startup_ms"] = started.watch.PaintedAtMs() - started.startMs;
        f["create_ms"] = started.createdMs - started.startMs;
        f["process_ms"] = started.watch.PaintedSinceProcessMs();
        f["texts_painted"] = started.watch.TextsAsked();
    } else if (s.op == "save") {
        if (!ChangeEveryRow(window, s))
            f["error"] = 5;
        const double t0 = NowMs();
        window.App().SaveData();
        if (!PumpUntil([&] { return messages.Done(); }, kWaitMs) || !messages.Ok())
            f["error"] = 3;
        f["save_ms"] = messages.At() - t0;
    } else if (s.op == "recalc") {
        const double t0 = NowMs();
        window.App().Recalculate();
        // Done when the worker has shown the totals and written them.
        if (!PumpUntil([&] { return !window.App().WorkersRunning(); }, kWaitMs))
            f["error"] = 4;
        f["recalc_ms"] = NowMs() - t0;
        wchar_t total[32] = {};
        GetWindowTextW(window.Control(control::kTotalBox), total, 32);
        f["totals_shown"] = total[0] != 0 ? 1 : 0;
    } else if (s.op == "recalc-hidden") {
        // The same with the window hidden: no repaints while the worker runs.
        ShowWindow(window.Handle(), SW_HIDE);
        Settle();
        const double t0 = NowMs();
        window.App().Recalculate();
        if (!PumpUntil([&] { return !window.App().WorkersRunning(); }, kWaitMs))
            f["error"] = 4;
        f["recalc-hidden_ms"] = NowMs() - t0;
    } else if (s.op == "ui") {
        MeasureInteraction(window, s.rows, f);
    }
    AddMemory(f);
    return f;
}

}  // namespace hetian::bench
