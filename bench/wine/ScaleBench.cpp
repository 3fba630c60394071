// hetian_scale_bench: the scale scenario under Wine. Without arguments it
// builds ledgers of 1,000 / 10,000 / 100,000 rows and measures, each in a
// fresh process of its own (it starts itself again with --child), the
// start-up until the grid is painted, the save, the recalculation and the
// peak memory, through the program and through the naive implementation,
// then prints the medians as a Markdown table.
//
//   hetian_scale_bench [--sizes 1000,10000,100000] [--runs 5] [--naive-runs 3]
//                      [--budget-s 20] [--naive-max-rows 10000] [--work DIR]
//                      [--out FILE]
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LedgerFile.h"
#include "Measure.h"
#include "Scenario.h"

namespace hetian::bench {

namespace fs = std::filesystem;

// An error creating the folder is not looked at here, because the copy then fails as well and its
// result is what the caller gets. A 数据.ini already in the folder is overwritten.
bool PlaceLedger(const Scenario& s) {
    std::error_code error;
    fs::create_directories(s.folder, error);
    return CopyFileW(s.ledger.c_str(), (s.folder / L"\u6570\u636e.ini").c_str(), FALSE) != 0;
}

// The figures are peaks over the whole life of the process, so they count only what ran before
// this call; a measurement adds them once its work is done. PeakMb reads peak_ws_mb for the
// report, while peak_private_mb shows up only in the progress lines and raw.txt.
void AddMemory(Findings& f) {
    const MemoryFigures memory = ProcessMemory();
    f["peak_ws_mb"] = memory.peakWorkingSetMb;
    f["peak_private_mb"] = memory.peakPagefileMb;
}

namespace {

// The order here is the order of measuring and of the column groups in Report, whose header row is
// written by hand and must follow it. Each name also forms the keys of its findings, such as
// "save_ms" and "save_extrapolated".
const char* const kOps[] = {"startup", "save", "recalc"};

// The defaults apply to each option left out. budgetS is in seconds and RunBench turns it into the
// milliseconds a Scenario carries, 20 into 20000.
struct Options {
    std::vector<int> sizes{1000, 10000, 100000};
    int runs = 5;
    int naiveRuns = 3;
    double budgetS = 20;
    // Above this many rows the naive save and recalculation are left out:
    // preparing them (a list view holding every text, Wine re-reading the
    // whole file) is itself unbounded by the budget.
    int naiveMaxRows = 10000;
    // Left empty, it becomes "scale-work" beside the executable. RunBench empties this folder
    // before it starts.
    fs::path work;
    // Left empty, the report goes to standard output only.
    fs::path out;
};

// The buffer has room for the longest path Windows allows. The call returns the length without the
// terminating null, and the resize cuts the string to that.
fs::path ExePath() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Keeps a path with spaces together as one argument. No escaping is needed inside, since a Windows
// file name cannot contain a quote.
std::wstring Quoted(const fs::path& p) {
    return L"\"" + p.native() + L"\"";
}

// One measurement in a fresh process; its findings, or {"error": ...}.
Findings RunChild(const std::string& impl, const Scenario& s, const fs::path& result) {
    // The order of the arguments must match the indexes RunAsChild reads. The plain widening of
    // impl and op, character by character, holds because both are ASCII words. A budget loses its
    // fraction of a millisecond.
    std::wstringstream command;
    command << Quoted(ExePath()) << L" --child " << std::wstring(impl.begin(), impl.end()) << L' '
            << std::wstring(s.op.begin(), s.op.end()) << L' ' << s.rows << L' ' << Quoted(s.ledger)
            << L' ' << Quoted(s.folder) << L' ' << Quoted(result) << L' '
            << static_cast<long long>(s.budgetMs);
    // CreateProcessW may write into the command line it is given, so it needs a string of its own
    // that can be changed.
    std::wstring line = command.str();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // All runs share one result path. Without this, a child that died before writing would appear
    // to have delivered the findings of the run before it.
    DeleteFileW(result.c_str());
    Findings f;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        // The number under "error" tells where a run failed: 10 means the process did not start.
        // AnyError and MedianOf only ask whether the key is there.
        f["error"] = 10;
        return f;
    }
    // A child that hangs is ended after two hours: ours takes seconds, and
    // the naive one is bounded by its budget.
    if (WaitForSingleObject(process.hProcess, 2 * 3600 * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        f["error"] = 11;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The child's exit code is not consulted; the result file alone shows that it got through its
    // measurement. 12 stands for a file that could not be read.
    if (!ReadFindings(result, f))
        f["error"] = 12;
    return f;
}

// Does one measurement and leaves its findings in the RESULT file for the waiting RunChild. The
// nine arguments are the program name, --child and the seven values after it; with fewer it
// returns 64 without writing a result.
int RunAsChild(int argc, wchar_t** argv) {
    // --child IMPL OP ROWS LEDGER FOLDER RESULT BUDGET_MS
    if (argc < 9)
        return 64;
    // The list view's window class has to be registered before a measurement creates its window.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const std::wstring impl = argv[2];
    Scenario s;
    s.op = fs::path(argv[3]).string();
    s.rows = _wtoi(argv[4]);
    s.ledger = argv[5];
    s.folder = argv[6];
    s.budgetMs = _wtof(argv[8]);
    const Findings f = impl == L"ours" ? MeasureOurs(s) : MeasureNaive(s);
    WriteFindings(argv[7], f);
    // Straight out: the program's close would save the grid once more,
    // which is not part of any measurement.
    ExitProcess(0);
}

std::string Duration(double ms) {
    char text[32];
    if (ms < 1)
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    else if (ms < 1000)
        std::snprintf(text, sizeof text, "%.0f ms", ms);
    else
        std::snprintf(text, sizeof text, "%.2f s", ms / 1000);
    return text;
}

// The format must take exactly one double. Text beyond 31 characters is cut off.
std::string Number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Puts a comma between groups of three digits. It expects no minus sign, which would be counted as
// a digit; ParseOptions keeps only sizes above zero.
std::string Grouped(int n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: for 100000 that is at i = 3,
        // giving "100,000". The test i > 0 prevents one at the very front.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

using Runs = std::vector<Findings>;
// results[rows][impl][op]
using Results = std::map<int, std::map<std::string, std::map<std::string, Runs>>>;

// Runs that failed or lack the key are left out, so the median covers only the runs that delivered
// it. Report asks AnyError first for its time columns, where a single failed run turns the whole
// cell into "n/a".
double MedianOf(const Runs& runs, const std::string& key) {
    std::vector<double> values;
    for (const Findings& f : runs) {
        auto it = f.find(key);
        if (it != f.end() && !f.count("error"))
            values.push_back(it->second);
    }
    return Median(values);
}

bool AnyError(const Runs& runs) {
    for (const Findings& f : runs)
        if (f.count("error"))
            return true;
    // No runs at all count as an error too, so that no median is shown for them.
    return runs.empty();
}

// One run flagged with a nonzero value is enough to mark the whole cell as an estimate.
bool Extrapolated(const Runs& runs, const std::string& op) {
    for (const Findings& f : runs) {
        auto it = f.find(op + "_extrapolated");
        if (it != f.end() && it->second != 0)
            return true;
    }
    return false;
}

// Takes the median of each operation's runs first and then the largest of the three. The runs
// "ui", "breakdown" and "recalc-hidden" do not count towards the memory limit. The result is 0
// when nothing was measured, which the main table shows as "n/a".
double PeakMb(const std::map<std::string, Runs>& byOp) {
    double peak = 0;
    for (const auto& [op, runs] : byOp)
        if (op == "startup" || op == "save" || op == "recalc")
            peak = std::max(peak, MedianOf(runs, "peak_ws_mb"));
    return peak;
}

// Builds the whole Markdown text from the collected findings without measuring anything. Each size
// in results must have an entry in fileMb, since at() throws otherwise; RunBench stores the file
// size before the first run of that size.
std::string Report(const Options& o, const Results& results, const std::map<int, double>& fileMb) {
    std::ostringstream md;
    std::vector<std::string> notes;
    md << "| rows | 数据.ini | start-up ours | naive | naive/ours | save ours | naive | naive/ours "
          "| recalc ours | naive | naive/ours | peak memory ours | limit 3×file+40 MB | naive "
          "peak |\n";
    md << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [rows, byImpl] : results) {
        // Stands in for an implementation without runs, so that its cells become "n/a". Being
        // static, it outlives the references bound to it below.
        static const std::map<std::string, Runs> none;
        const auto& ours = byImpl.count("ours") ? byImpl.at("ours") : none;
        const auto& naive = byImpl.count("naive") ? byImpl.at("naive") : none;
        md << "| " << Grouped(rows) << " | " << Number(fileMb.at(rows), "%.1f MB") << " |";
        for (const char* op : kOps) {
            const std::string key = std::string(op) + "_ms";
            std::string oursText = "n/a", naiveText = "n/a", ratio = "n/a";
            // Stays 0 when our runs are missing or failed, and the ratio is then left at "n/a"
            // instead of dividing by zero.
            double oursMs = 0;
            if (ours.count(op) && !AnyError(ours.at(op))) {
                oursMs = MedianOf(ours.at(op), key);
                oursText = Duration(oursMs);
            }
            if (naive.count(op) && !AnyError(naive.at(op))) {
                const Runs& runs = naive.at(op);
                const double naiveMs = MedianOf(runs, key);
                const bool estimated = Extrapolated(runs, op);
                naiveText = (estimated ? (std::string(op) == "recalc" ? "≈ " : "≥ ") : "") +
                            Duration(naiveMs) + (estimated ? " *" : "");
                // An estimated cell carries a star; the note collected here, printed below the
                // table, says how many rows were really done and in what time.
                if (estimated) {
                    notes.push_back(
                        "naive " + std::string(op) + " at " + Grouped(rows) +
                        " rows: " + Number(MedianOf(runs, std::string(op) + "_rows_done"), "%.0f") +
                        " of " + Grouped(rows) + " rows done in " +
                        Duration(MedianOf(runs, std::string(op) + "_measured_ms")) +
                        ", the rest extrapolated linearly");
                }
                if (oursMs > 0)
                    ratio = (estimated ? "≈ " : "") + Number(naiveMs / oursMs, "%.0f×");
            }
            md << ' ' << oursText << " | " << naiveText << " | " << ratio << " |";
        }
        // A ledger of 10 MB, for example, gives a limit of 3 × 10 + 40 = 70 MB. The same formula
        // is used again for the targets table below.
        const double limit = 3 * fileMb.at(rows) + 40;
        const double peak = PeakMb(ours);
        md << ' ' << (peak > 0 ? Number(peak, "%.0f MB") : "n/a") << " | "
           << Number(limit, "%.0f MB") << (peak > 0 ? (peak <= limit ? " (met)" : " (missed)") : "")
           << " | " << (PeakMb(naive) > 0 ? Number(PeakMb(naive), "%.0f MB") : "n/a") << " |\n";
    }
    md << "\nMedians of " << o.runs << " runs (ours) and up to " << o.naiveRuns
       << " runs (naive; one run where a budget of " << Number(o.budgetS, "%.0f")
       << " s per loop was exceeded). Peak memory: the largest PeakWorkingSetSize of the start-up, "
          "save and recalculation processes.\n";
    for (const std::string& note : notes) md << "\n\\* " << note << ".";
    if (!notes.empty())
        md << "\n\n(≥: a lower bound, the naive per-row cost grows with the row number; "
              "≈: the naive per-row cost is constant.)\n";

    // The targets, at the largest size measured.
    if (!results.empty()) {
        // The map is sorted by row count, so the last entry is the largest size, in whatever order
        // --sizes listed them.
        const int rows = results.rbegin()->first;
        const auto& byImpl = results.rbegin()->second;
        if (byImpl.count("ours")) {
            const auto& ours = byImpl.at("ours");
            md << "\nTargets at " << Grouped(rows) << " rows:\n\n| measure | ours | target | |\n"
               << "|---|---:|---:|---|\n";
            const struct {
                const char* op;
                const char* name;
                double target;
            } targets[] = {{"startup", "start-up until the grid is painted", 1000},
                           {"save", "save", 300},
                           {"recalc", "recalculation", 500}};
            for (const auto& t : targets) {
                // A measure that is missing or failed gets no line here, so it is reported neither
                // as met nor as missed.
                if (!ours.count(t.op) || AnyError(ours.at(t.op)))
                    continue;
                const double ms = MedianOf(ours.at(t.op), std::string(t.op) + "_ms");
                md << "| " << t.name << " | " << Duration(ms) << " | ≤ " << Duration(t.target)
                   << " | " << (ms <= t.target ? "met" : "missed") << " |\n";
            }
            const double limit = 3 * fileMb.at(rows) + 40;
            md << "| peak memory | " << Number(PeakMb(ours), "%.0f MB") << " | ≤ "
               << Number(limit, "%.0f MB") << " | " << (PeakMb(ours) <= limit ? "met" : "missed")
               << " |\n";
        }
    }

    // Selection and scrolling through the real window.
    md << "\nSelection and scrolling through the program's window (median of the repeats, "
          "each until the list view has repainted):\n\n"
       << "| rows | End key | Home key | page scroll | click a row | double-click a cell "
          "(editor opens) | list view's own selected-row lookup (not used) |\n"
       << "|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [rows, byImpl] : results) {
        if (!byImpl.count("ours") || !byImpl.at("ours").count("ui"))
            continue;
        const Runs& ui = byImpl.at("ours").at("ui");
        // RunBench does the "ui" scenario once per size, so one failure leaves nothing to show and
        // the row says so.
        if (AnyError(ui)) {
            md << "| " << Grouped(rows) << " | failed | | | | | |\n";
            continue;
        }
        // The cell for the double click says "(editor missing)" when the number of editors opened
        // differs from the number of repeats.
        md << "| " << Grouped(rows) << " | " << Duration(MedianOf(ui, "ui_end_ms")) << " | "
           << Duration(MedianOf(ui, "ui_home_ms")) << " | " << Duration(MedianOf(ui, "ui_page_ms"))
           << " | " << Duration(MedianOf(ui, "ui_click_ms")) << " | "
           << Duration(MedianOf(ui, "ui_dblclick_edit_ms"))
           << (MedianOf(ui, "ui_editor_opened") == MedianOf(ui, "ui_repeats") ? ""
                                                                              : " (editor missing)")
           << " | " << Duration(MedianOf(ui, "ui_listview_lookup_ms")) << " |\n";
    }

    md << "\nInside the program's operations, each step timed alone over the same ledger under "
          "Wine (bench/wine/Breakdown.cpp), and the recalculation with the window hidden (no "
          "repaints while it runs):\n\n"
       << "| rows | read file | snapshot (parse) | LoadRows | GetRow × N | SetCell × 5N | save "
          "items | WriteItems | replace file | RecalculateAll (model) | recalc, window hidden |\n"
       << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [rows, byImpl] : results) {
        if (!byImpl.count("ours") || !byImpl.at("ours").count("breakdown"))
            continue;
        const auto& ours = byImpl.at("ours");
        const Runs& bd = ours.at("breakdown");
        md << "| " << Grouped(rows);
        // The keys must stay in the order of the column titles above; the hidden recalculation
        // follows as the last column, because it comes from runs of its own.
        for (const char* key :
             {"bd_read_file_ms", "bd_snapshot_ms", "bd_load_rows_ms", "bd_get_rows_ms",
              "bd_set_cells_ms", "bd_save_items_ms", "bd_write_items_ms", "bd_replace_file_ms",
              "bd_recalculate_model_ms"})
            md << " | " << (AnyError(bd) ? "n/a" : Duration(MedianOf(bd, key)));
        md << " | "
           << (ours.count("recalc-hidden") && !AnyError(ours.at("recalc-hidden"))
                   ? Duration(MedianOf(ours.at("recalc-hidden"), "recalc-hidden_ms"))
                   : "n/a")
           << " |\n";
    }
    return md.str();
}

// Writes one line per figure: rows, implementation, operation, run number from 0, key and value.
// Failed runs are included with their "error" figure. If the file cannot be opened, the report is
// still produced.
void WriteRaw(const fs::path& file, const Results& results) {
    FILE* out = _wfopen(file.c_str(), L"w");
    if (!out)
        return;
    for (const auto& [rows, byImpl] : results)
        for (const auto& [impl, byOp] : byImpl)
            for (const auto& [op, runs] : byOp)
                for (size_t i = 0; i < runs.size(); ++i)
                    for (const auto& [key, value] : runs[i])
                        std::fprintf(out, "%d %s %s %zu %s %.3f\n", rows, impl.c_str(), op.c_str(),
                                     i, key.c_str(), value);
    std::fclose(out);
}

// Returns false for an unknown option, for one whose value is missing at the end of the line and
// for an empty list of sizes; wmain then prints the usage.
bool ParseOptions(int argc, wchar_t** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--sizes" && hasValue) {
            // The list given replaces the default sizes instead of adding to them. Items that are
            // not numbers above zero are dropped: "1000,x,0" leaves just 1000.
            o.sizes.clear();
            std::wstringstream list(argv[++i]);
            std::wstring item;
            while (std::getline(list, item, L','))
                if (_wtoi(item.c_str()) > 0)
                    o.sizes.push_back(_wtoi(item.c_str()));
        } else if (arg == L"--runs" && hasValue) {
            o.runs = std::max(1, _wtoi(argv[++i]));
        } else if (arg == L"--naive-runs" && hasValue) {
            // Zero is allowed here, unlike for --runs, and leaves the naive columns at "n/a".
            o.naiveRuns = std::max(0, _wtoi(argv[++i]));
        } else if (arg == L"--budget-s" && hasValue) {
            o.budgetS = _wtof(argv[++i]);
        } else if (arg == L"--naive-max-rows" && hasValue) {
            o.naiveMaxRows = _wtoi(argv[++i]);
        } else if (arg == L"--work" && hasValue) {
            o.work = argv[++i];
        } else if (arg == L"--out" && hasValue) {
            o.out = argv[++i];
        } else {
            return false;
        }
    }
    if (o.work.empty())
        o.work = ExePath().parent_path() / L"scale-work";
    return !o.sizes.empty();
}

// Runs the children one after another, so that they do not compete for the machine, and reports
// once all sizes are through. A failed child is recorded and the bench goes on; a ledger that
// cannot be written ends it with 1.
int RunBench(const Options& o) {
    std::error_code error;
    // Everything in the work folder is deleted, so --work must name a folder that holds nothing
    // worth keeping.
    fs::remove_all(o.work, error);
    fs::create_directories(o.work, error);
    Results results;
    std::map<int, double> fileMb;
    int counter = 0;
    auto measure = [&](const std::string& impl, const std::string& op, int rows,
                       const fs::path& ledger) {
        Scenario s;
        s.op = op;
        s.rows = rows;
        s.ledger = ledger;
        // The counter gives each run a folder name of its own, so a folder that could not be
        // removed afterwards does not reach into a later run.
        s.folder = o.work /
                   (std::to_string(rows) + "-" + impl + "-" + op + "-" + std::to_string(++counter));
        s.budgetMs = o.budgetS * 1000;
        const Findings f = RunChild(impl, s, o.work / "result.txt");
        fs::remove_all(s.folder, error);
        std::string line;
        for (const auto& [key, value] : f) line += " " + key + "=" + Number(value, "%.4g");
        // Progress goes to standard error, which keeps standard output for the report alone.
        std::fprintf(stderr, "%7d %-5s %-7s%s\n", rows, impl.c_str(), op.c_str(), line.c_str());
        // Failed runs are stored as well, because AnyError can only see what is in here.
        results[rows][impl][op].push_back(f);
        return f;
    };
    for (int rows : o.sizes) {
        const fs::path ledger = o.work / ("ledger-" + std::to_string(rows) + ".ini");
        if (!WriteLedgerFile(ledger, rows)) {
            std::fprintf(stderr, "cannot write %ls\n", ledger.c_str());
            return 1;
        }
        // Bytes to MB of 1024 × 1024; the memory limit in the report is derived from this figure.
        fileMb[rows] = static_cast<double>(fs::file_size(ledger)) / 1048576.0;
        for (const char* op : kOps)
            for (int run = 0; run < o.runs; ++run) measure("ours", op, rows, ledger);
        for (int run = 0; run < o.runs; ++run) measure("ours", "recalc-hidden", rows, ledger);
        measure("ours", "ui", rows, ledger);
        measure("ours", "breakdown", rows, ledger);
        for (const char* op : kOps) {
            // The row limit does not apply to the naive start-up, which is measured at every size.
            if (std::string(op) != "startup" && rows > o.naiveMaxRows)
                continue;
            for (int run = 0; run < o.naiveRuns; ++run) {
                const Findings f = measure("naive", op, rows, ledger);
                // A run that ran out of budget is not repeated: one bounded
                // extrapolation is all a further run would give.
                if (f.count("error") || f.count(std::string(op) + "_extrapolated") == 0 ||
                    f.at(std::string(op) + "_extrapolated") != 0)
                    break;
            }
        }
        // The ledger is needed only by the runs of its own size, and the large ones need not pile
        // up on the disk.
        fs::remove(ledger, error);
    }
    WriteRaw(o.work / "raw.txt", results);
    const std::string report = Report(o, results, fileMb);
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (!o.out.empty()) {
        // Binary mode keeps the line ends as the bare line feeds Report wrote.
        if (FILE* out = _wfopen(o.out.c_str(), L"wb")) {
            std::fwrite(report.data(), 1, report.size(), out);
            std::fclose(out);
        }
    }
    return 0;
}

}  // namespace
}  // namespace hetian::bench

int wmain(int argc, wchar_t** argv) {
    using namespace hetian::bench;
    // Must come before ParseOptions, which does not know --child and would answer with the usage.
    if (argc > 1 && std::wstring(argv[1]) == L"--child")
        return RunAsChild(argc, argv);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: hetian_scale_bench [--sizes 1000,10000,100000] [--runs 5] "
                     "[--naive-runs 3] [--budget-s 20] [--naive-max-rows 10000] [--work DIR] "
                     "[--out FILE]\n");
        return 64;
    }
    return RunBench(options);
}
