// In-memory implementations of the ports, for the native tests. Each records
// what the code under test did to it, so tests can check calls and order.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "ports/ClipboardPort.h"
#include "ports/ControlPorts.h"
#include "ports/DataDialogPort.h"
#include "ports/ServicePorts.h"

namespace hetian::testing {

// An edit box, button, label, radio or the main window.
class FakeControl : public ControlPort {
  public:
    explicit FakeControl(Text text = {}, Rect bounds = {}, bool visible = true)
        : text_(std::move(text)), bounds_(bounds), visible_(visible) {}

    Text GetText() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    void SetText(const Text& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ = text;
        ++setTextCount;
    }
    Rect GetBounds() override { return bounds_; }
    void SetBounds(const Rect& bounds) override { bounds_ = bounds; }
    // The client area: the bounds' size unless a test sets one.
    Rect GetClientArea() override {
        return client ? *client : Rect{0, 0, bounds_.width, bounds_.height};
    }
    bool IsVisible() override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void Focus() override { ++focusCount; }
    bool IsChecked() override { return checked; }
    void SelectText(int start, int end) override {
        selectionStart = start;
        selectionEnd = end;
    }
    uint32_t FirstUnstorableCharacter() override { return unstorable; }

    bool checked = false;
    std::optional<Rect> client;  // none: the bounds' size
    int focusCount = 0;
    int setTextCount = 0;
    int selectionStart = -2, selectionEnd = -2;  // -2: never selected
    uint32_t unstorable = 0;

  private:
    std::mutex mutex_;
    Text text_;
    Rect bounds_;
    bool visible_;
};

// The grid's view with the column widths of the main window by default.
class FakeGridView : public GridViewPort {
  public:
    FakeGridView();
    int CurrentRow() override { return currentRow; }
    int ColumnCount() override { return static_cast<int>(widths.size()); }
    int ColumnWidth(int column) override {
        return column >= 0 && column < ColumnCount() ? widths[column] : 0;
    }
    bool HeaderShown() override { return headerShown; }
    int HeaderWindowHeight() override { return headerHeight; }
    int VerticalScrollPosition() override { return firstVisibleRow; }
    Rect GetBounds() override { return bounds; }
    void SetBounds(const Rect& b) override { bounds = b; }
    void SetGridLines(bool on) override { gridLines = on; }
    void InstallRowHeightImages() override { ++imagesInstalled; }

    // Working the grid: the selection is a list of ranges, kept in step
    // with currentRow (its first row) as the list view's would be.
    int RowPitch() override { return rowPitch; }
    std::vector<int> ColumnOrder() override { return order; }
    int ScalePixels(int pixels) override { return pixels * dpi / 96; }
    int HorizontalScrollPosition() override { return scrollX; }
    std::vector<std::pair<int, int>> SelectedRanges() override { return selected; }
    void SelectRows(int first, int last, int focus) override {
        selected.clear();
        if (first <= last && first >= 0)
            selected.emplace_back(first, last);
        currentRow = selected.empty() ? -1 : first;
        focusRow = focus;
    }
    void SelectAllRows() override {
        selected.clear();
        if (rowCount != nullptr && rowCount() > 0)
            selected.emplace_back(0, rowCount() - 1);
        currentRow = selected.empty() ? -1 : 0;
    }
    void ShowCell(int row, int left, int right) override {
        shownRow = row;
        shownLeft = left;
        shownRight = right;
    }
    int RowsPerPage() override { return rowsPerPage; }
    void ShowRowCount(int rows) override { shownRowCount = rows; }
    void Focus() override { ++focusCount; }
    void Redraw() override { ++redraws; }

    int scrollX = 0;
    int rowPitch = 25;       // the pitch the row-height images give at 96 DPI
    std::vector<int> order;  // as the header shows the columns; empty: index order
    int dpi = 96;
    std::vector<std::pair<int, int>> selected;
    std::function<int()> rowCount;  // for SelectAllRows
    int focusRow = -1;
    int shownRow = -1, shownLeft = 0, shownRight = 0;
    int rowsPerPage = 20;
    int shownRowCount = -1;
    int focusCount = 0;
    int redraws = 0;

    int currentRow = -1;
    std::vector<int> widths;
    bool headerShown = true;
    int headerHeight = 20;
    int firstVisibleRow = 0;
    Rect bounds{1, 124, 775, 525};
    bool gridLines = false;
    int imagesInstalled = 0;
};

// Message boxes: records each one and answers questions with `answer`.
class FakeMessages : public MessagePort {
  public:
    struct Shown {
        std::string kind;  // "inform", "error" or "ask"
        Text text;
        Text caption;
    };
    void Inform(const Text& text, const Text& caption) override { Add("inform", text, caption); }
    void Error(const Text& text, const Text& caption) override { Add("error", text, caption); }
    bool AskYesNo(const Text& text, const Text& caption) override {
        Add("ask", text, caption);
        return answer;
    }
    // Answers with the next of `choices`, then with the last button.
    int Choose(const Text& text, const Text& caption, const std::vector<Text>& buttons) override {
        Add("choose", text, caption);
        if (onChoose)
            onChoose();
        std::lock_guard<std::mutex> lock(mutex_);
        chosenFrom_.push_back(buttons);
        if (choices.empty())
            return static_cast<int>(buttons.size()) - 1;
        const int choice = choices.front();
        choices.erase(choices.begin());
        return choice;
    }
    // The buttons of each Choose so far.
    std::vector<std::vector<Text>> ChosenFrom() {
        std::lock_guard<std::mutex> lock(mutex_);
        return chosenFrom_;
    }
    std::vector<Shown> Taken() {
        std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }
    bool answer = false;
    std::vector<int> choices;
    std::function<void()> onChoose;  // runs while the question is up

  private:
    void Add(const char* kind, const Text& text, const Text& caption) {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_.push_back({kind, text, caption});
    }
    std::mutex mutex_;
    std::vector<Shown> shown_;
    std::vector<std::vector<Text>> chosenFrom_;
};

class FakeShell : public ShellPort {
  public:
    void Open(const Text& address) override { opened.push_back(address); }
    std::vector<Text> opened;
};

// Runs each work item at once on the calling thread.
class InlineWorkers : public WorkerPort {
  public:
    bool Start(std::function<void()> work) override {
        ++started;
        if (refuse)
            return false;
        work();
        return true;
    }
    int started = 0;
    bool refuse = false;
};

// Runs each work item on a real thread; Join waits for all of them.
class ThreadWorkers : public WorkerPort {
  public:
    ~ThreadWorkers() override { Join(); }
    bool Start(std::function<void()> work) override {
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.emplace_back(std::move(work));
        return true;
    }
    void Join() {
        for (;;) {
            std::vector<std::thread> taken;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                taken.swap(threads_);
            }
            if (taken.empty())
                return;
            for (auto& t : taken) t.join();
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

// The log: keeps every line.
class FakeLog : public LogPort {
  public:
    void Record(TextView line) noexcept override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(line);
    }
    std::vector<Text> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::vector<Text> lines_;
};

// The UI queue: posted work waits until Drain runs it, in the order posted,
// as the UI thread would after the command that posted it.
class FakeUiQueue : public UiQueuePort {
  public:
    void Post(std::function<void()> work) override {
        if (onPost)
            onPost();
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(work));
    }
    // Called at each Post, on the posting thread (a test's check).
    std::function<void()> onPost;
    // Runs what is waiting (and what that posts); the number of items run.
    int Drain() {
        int ran = 0;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (waiting_.empty())
                    return ran;
                work = std::move(waiting_.front());
                waiting_.erase(waiting_.begin());
            }
            work();
            ++ran;
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
};

// The clipboard: holds one text; what TakeText says of a character code page
// 936 cannot store is the test's to set.
class FakeClipboard : public ClipboardPort {
  public:
    bool PutText(const Text& text) override {
        held = text;
        return true;
    }
    Taken TakeText() override { return Taken{true, held, unstorable}; }
    Text held;
    uint32_t unstorable = 0;
};

// The dialogs of the menu items: each question is recorded in `asked`
// and answered with what the test set (an empty path or -1: cancelled).
class FakeDataDialogs : public DataDialogPort {
  public:
    bool AskExportPath(const Text& defaultName, std::filesystem::path& path) override;
    bool AskImportPath(std::filesystem::path& path) override;
    int ChooseBackup(const std::vector<BackupChoice>& backups) override;
    void ShowFindBox(const Text& text) override { asked.push_back("find box " + text); }
    void TellNotFound(const Text& text) override { asked.push_back("not found " + text); }
    void ResetLayout() override { asked.push_back("reset"); }

    std::vector<std::string> asked;  // UTF-8 names where a text is GBK
    std::filesystem::path answerPath;
    int chosen = -1;
    std::vector<BackupChoice> listed;  // as the last backup list showed them
};

}  // namespace hetian::testing
