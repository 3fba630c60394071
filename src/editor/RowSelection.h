// RowSelection: the selected rows of the grid, kept from the list view's
// selection notices, so that the current row (the first selected one) is
// known at once. Asking the list view instead costs time linear in the row
// count under Wine, and the double-click handlers ask on every double-click.
//
// The rows are held as disjoint ranges, so selecting all of 100,000 rows is
// one range. Any thread may call; each call is whole under one mutex.
#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace hetian {

class RowSelection {
  public:
    // Rows first..last (inclusive) became selected, or unselected. An empty
    // range (last < first) or negative rows change nothing.
    void Select(int first, int last);
    void Deselect(int first, int last);
    void Clear();
    // The first selected row; -1 when no row is selected.
    int First() const;
    // Every selected range (first, last), in row order.
    std::vector<std::pair<int, int>> Ranges() const;

  private:
    mutable std::mutex mutex_;
    // first row -> last row of each range; ranges neither overlap nor touch.
    std::map<int, int> ranges_;
};

}  // namespace hetian
