// The measurements through the naive implementation, in the same shape as
// those through the program: start-up until the grid is painted, the save
// worker, the recalculation worker.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>

#include "LedgerFile.h"
#include "NaiveLedger.h"
#include "PaintWatch.h"
#include "Scenario.h"
#include "core/Texts.h"
#include "calc/Recalculation.h"
#include "store/datafile/DataFile.h"
#include "store/files/FileSystem.h"

namespace hetian::bench {

namespace {

constexpr double kWaitMs = 3600000;

DWORD WINAPI RunOwnedWork(LPVOID parameter) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    (*work)();
    return 0;
}

// Runs work on a new thread while this (the UI) thread handles the messages
// the worker sends it.
void RunWorker(const std::function<void()>& work) {
    auto* owned = new std::function<void()>(work);
    HANDLE thread = CreateThread(nullptr, 0, RunOwnedWork, owned, 0, nullptr);
    if (thread == nullptr) {
        delete owned;
        return;
    }
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    CloseHandle(thread);
}

bool ShowAndPaint(NaiveLedger& naive, PaintWatch& watch) {
    watch.Attach(naive.List(), nullptr);
    ShowWindow(naive.Window(), SW_SHOWNORMAL);
    UpdateWindow(naive.Window());
    return PumpUntil([&] { return watch.Painted(); }, kWaitMs);
}

Text CellText(HWND list, int row, int column) {
    char buffer[10240];
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    const auto length = SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return Text(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

// As the program's version: every row recalculated since the last save, so
// each stored line changes. Done on the UI thread, untimed.
void ChangeEveryRow(HWND list) {
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r) {
        RecordGrid::Row row;
        for (int c = 0; c < RecordGrid::kColumns; ++c) row[c] = CellText(list, r, c);
        FillDerivedColumns(row);
        for (int c : {column::kReferralProfit, column::kReferralCost, column::kProfit,
                      column::kNetProfit, column::kTotal}) {
            LVITEMA item{};
            item.iSubItem = c;
            item.pszText = const_cast<char*>(row[c].c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
        }
    }
}

void AddTiming(Findings& f, const std::string& op, const LoopTiming& t) {
    f[op + "_ms"] = t.EstimateMs();
    f[op + "_measured_ms"] = t.loopMs + t.restMs;
    f[op + "_rows_done"] = t.done;
    f[op + "_rows_total"] = t.total;
    f[op + "_extrapolated"] = t.Complete() ? 0 : 1;
}

}  // namespace

Findings MeasureNaive(const Scenario& s) {
    Findings f;
    if (!PlaceLedger(s)) {
        f["error"] = 1;
        return f;
    }
    NaiveLedger naive(s.folder);
    if (!naive.PathUsable()) {
        // The A functions cannot name 数据.ini in this code page (run the
        // bench under zh_CN.UTF-8: code page 936).
        f["error"] = 5;
        return f;
    }
    PaintWatch watch;
    if (s.op == "startup") {
        const double t0 = NowMs();
        if (!naive.Create(nullptr, s.budgetMs) || !ShowAndPaint(naive, watch)) {
            f["error"] = 2;
            return f;
        }
        const double startup = watch.PaintedAtMs() - t0;
        const LoopTiming& load = naive.LoadTiming();
        f["startup_measured_ms"] = startup;
        f["startup_ms"] = startup - load.loopMs - load.restMs + load.EstimateMs();
        f["startup_rows_done"] = load.done;
        f["startup_rows_total"] = load.total;
        f["startup_extrapolated"] = load.Complete() ? 0 : 1;
        f["process_ms"] = watch.PaintedSinceProcessMs();
    } else {
        // The rows put into the list view quickly (through our own reader,
        // untimed): only the operation after the start-up is measured here.
        DataFile file(NativeFileSystem(), s.folder / L"\u6570\u636e.ini");
        const DataFile::Snapshot stored = file.TakeSnapshot();
        auto read = [&stored](const Text& key) { return stored.ReadItem(texts::kSection, key); };
        if (!naive.Create(read, kWaitMs) || !ShowAndPaint(naive, watch)) {
            f["error"] = 2;
            return f;
        }
        // Wine keeps the file it read last parsed in memory; a naive start-up
        // would have left it there, so this is the state the command finds.
        naive.ReadItem(texts::kKeyCount);
        if (s.op == "save") {
            ChangeEveryRow(naive.List());
            LoopTiming t;
            RunWorker([&] { t = naive.SaveGridFromWorker(s.budgetMs); });
            AddTiming(f, "save", t);
        } else if (s.op == "recalc") {
            LoopTiming t;
            RunWorker([&] { t = naive.RecalculateFromWorker(s.budgetMs); });
            AddTiming(f, "recalc", t);
        }
    }
    f["rows_loaded"] = static_cast<double>(SendMessageA(naive.List(), LVM_GETITEMCOUNT, 0, 0));
    AddMemory(f);
    return f;
}

}  // namespace hetian::bench
