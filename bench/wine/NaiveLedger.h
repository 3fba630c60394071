// The naive way of building the program, kept here only as the yardstick of
// the scale scenario (never in the program): every data-file item through
// Wine's own GetPrivateProfileStringA / WritePrivateProfileStringA (the file
// opened anew and searched per item), a list view that holds the texts
// itself (LVM_INSERTITEM / LVM_SETITEMTEXT), and workers that reach the grid
// and the edit boxes with one cross-thread SendMessage per cell operation.
// The procedures follow the program's start-up load, SaveGrid (the line
// built in the scratch edit box) and RecalculateAll step by step.
//
// A loop that runs past its time budget stops and reports how far it got,
// so that a size where the naive way takes hours still gives a bounded,
// clearly marked extrapolation.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/Text.h"

namespace hetian::bench {

// How far a loop came and how long it took.
struct LoopTiming {
    int done = 0;       // items (rows) handled
    int total = 0;      // items it had to handle
    double loopMs = 0;  // time in the loop
    double restMs = 0;  // time outside the loop (before and after it)
    bool Complete() const { return done >= total; }
    // The whole operation: measured, or extrapolated linearly from the rows
    // done when the budget ran out.
    double EstimateMs() const {
        return restMs + (done > 0 && !Complete() ? loopMs * total / done : loopMs);
    }
};

class NaiveLedger {
  public:
    // Reads one item: the text stored under the key, empty when absent.
    using Reader = std::function<Text(const Text& key)>;

    // The data file's path in the ANSI code page, as the A functions take it.
    explicit NaiveLedger(const std::filesystem::path& programFolder);
    ~NaiveLedger();

    // Creates the hidden window, its list view and edit boxes, and loads the
    // rows and totals through `read` (null: GetPrivateProfileStringA) in its
    // "created" event, stopping after budgetMs.
    bool Create(const Reader& read, double budgetMs);
    HWND Window() const { return window_; }
    HWND List() const { return list_; }
    const LoopTiming& LoadTiming() const { return load_; }
    bool PathUsable() const { return pathUsable_; }

    // One item through GetPrivateProfileStringA, as the naive load reads it.
    Text ReadItem(const Text& key) const;

    // The save command's worker: SaveGrid, then (instead of the message box)
    // it returns. Runs on the calling thread, which must not be the UI thread.
    LoopTiming SaveGridFromWorker(double budgetMs);
    // The recalculation worker's RecalculateAll, likewise.
    LoopTiming RecalculateFromWorker(double budgetMs);

  private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void LoadOnCreate();
    bool WriteItem(const Text& key, const Text& value) const;
    Text CellFromWorker(int row, int column) const;
    void SetCellFromWorker(int row, int column, const Text& text) const;
    int RowCountFromWorker() const;

    std::string path_;  // ANSI (the process's code page)
    bool pathUsable_ = false;
    Reader read_;
    double budgetMs_ = 0;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    HWND scratch_ = nullptr;  // 编辑框2, the line buffer of SaveGrid
    HWND boxes_[4] = {};      // 编辑框3 .. 编辑框6
    LoopTiming load_;
};

}  // namespace hetian::bench
