// RowSelection: ranges merged on select, cut on deselect.
#include "editor/RowSelection.h"

#include <algorithm>
#include <iterator>

namespace hetian {

void RowSelection::Select(int first, int last) {
    first = std::max(first, 0);
    if (last < first)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Take in every range that overlaps or touches first..last.
    auto it = ranges_.upper_bound(first);
    if (it != ranges_.begin()) {
        auto before = std::prev(it);
        if (before->second >= first - 1)
            it = before;
    }
    while (it != ranges_.end() && it->first - 1 <= last) {
        first = std::min(first, it->first);
        last = std::max(last, it->second);
        it = ranges_.erase(it);
    }
    ranges_.emplace(first, last);
}

void RowSelection::Deselect(int first, int last) {
    first = std::max(first, 0);
    if (last < first)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = ranges_.upper_bound(first);
    if (it != ranges_.begin() && std::prev(it)->second >= first)
        it = std::prev(it);
    while (it != ranges_.end() && it->first <= last) {
        const int from = it->first;
        const int to = it->second;
        it = ranges_.erase(it);
        // What lies outside first..last stays selected.
        if (from < first)
            ranges_.emplace(from, first - 1);
        if (to > last)
            it = ranges_.emplace(last + 1, to).first;
    }
}

void RowSelection::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ranges_.clear();
}

int RowSelection::First() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ranges_.empty() ? -1 : ranges_.begin()->first;
}

std::vector<std::pair<int, int>> RowSelection::Ranges() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {ranges_.begin(), ranges_.end()};
}

}  // namespace hetian
