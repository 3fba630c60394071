// Applying writes to the data file's bytes, line by line in place.
#include "store/datafile/ProfileEditor.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace hetian::profile {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// New lines are kept in blocks that double from a page to 1 MiB: a write of
// one line does not take (and, under a sanitizer, map and clear the shadow
// of) a whole MiB, and a save of 100,000 new lines still makes few blocks.
constexpr size_t kFirstBlockSize = 4096;
constexpr size_t kLargestBlockSize = 1 << 20;

bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

}  // namespace

ProfileEditor::ProfileEditor(std::string_view bytes, std::string_view section) : section_(section) {
    Parse(bytes);
    IndexSection();
}

void ProfileEditor::Parse(std::string_view bytes) {
    // Marks of deferred lines belong to the lines parsed before (they are
    // made before a rescan).
    deferred_.clear();
    deferredCount_ = 0;
    lines_.clear();
    lines_.reserve(EstimateLines(bytes));
    loneCr_ = false;
    ForEachLine(bytes, [this](const Line& line) {
        loneCr_ = loneCr_ || line.end == "\r";
        lines_.push_back(line);
    });
}

void ProfileEditor::IndexSection() {
    names_.Clear();
    added_.clear();
    shadowing_.clear();
    header_ = -1;
    size_t i = 0;
    bool found = section_.empty();
    int64_t header = -1;
    for (; !found && i < lines_.size(); ++i) {
        const LineMeaning meaning = Classify(lines_[i].text);
        if (meaning.kind == LineKind::Header && SameName(meaning.name, section_)) {
            found = true;
            header = static_cast<int64_t>(i);
        }
    }
    sectionExists_ = found;
    header_ = header;
    if (!found) {
        addAfter_ = static_cast<int64_t>(lines_.size()) - 1;
        return;
    }
    addAfter_ = header;
    names_.Reserve(lines_.size() - i);
    for (; i < lines_.size(); ++i) {
        const LineMeaning meaning = Classify(lines_[i].text);
        if (meaning.kind == LineKind::Header)
            break;
        if (meaning.kind == LineKind::Entry) {
            // The first line of a name is the one reads and writes see.
            if (!names_.Add(meaning.name, static_cast<LineRef>(i)))
                shadowing_.push_back(*names_.Find(meaning.name));
            addAfter_ = static_cast<int64_t>(i);
        }
    }
    std::sort(shadowing_.begin(), shadowing_.end());
    shadowing_.erase(std::unique(shadowing_.begin(), shadowing_.end()), shadowing_.end());
}

std::string_view ProfileEditor::Store(std::string_view a, std::string_view b, std::string_view c,
                                      std::string_view d) {
    const size_t size = a.size() + b.size() + c.size() + d.size();
    if (blocks_.empty() || blockUsed_ + size > blockSize_) {
        const size_t next =
            blocks_.empty() ? kFirstBlockSize : std::min(2 * blockSize_, kLargestBlockSize);
        blockSize_ = std::max(next, size);
        // Not zero-filled: every byte handed out is written first.
        blocks_.push_back(std::unique_ptr<char[]>(new char[blockSize_]));
        blockUsed_ = 0;
    }
    char* const start = blocks_.back().get() + blockUsed_;
    char* at = start;
    for (std::string_view part : {a, b, c, d}) {
        // memcpy with a size of 0 still wants valid pointers; skip empty parts.
        if (part.empty())
            continue;
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    blockUsed_ += size;
    return std::string_view(start, size);
}

void ProfileEditor::Add(std::string_view line) {
    // New lines go after the section's last entry: when that one and every
    // line added so far were removed in this batch, after the last entry
    // that stays (or the header), as a write after the removals would.
    if (addAfter_ >= 0 && IsRemoved(lines_[static_cast<size_t>(addAfter_)]) &&
        std::all_of(added_.begin(), added_.end(), IsRemoved)) {
        do {
            --addAfter_;
        } while (addAfter_ > header_ &&
                 (IsRemoved(lines_[static_cast<size_t>(addAfter_)]) ||
                  Classify(lines_[static_cast<size_t>(addAfter_)].text).kind != LineKind::Entry));
    }
    // A line after the file's last line: that line needs an end first.
    if (added_.empty() && addAfter_ >= 0 && lines_[static_cast<size_t>(addAfter_)].end.empty())
        lines_[static_cast<size_t>(addAfter_)].end = kCrLf;
    // The line end is stored right after its text, so that added lines lie
    // one after the other in a block and are written as one piece.
    const size_t text = line.size() - kCrLf.size();
    added_.push_back(Line{line.substr(0, text), line.substr(text)});
}

void ProfileEditor::Write(std::string_view key, std::string_view value) {
    const std::string_view stored = TrimLeadingBlanks(value);
    // A line break in a name or value, or a line that reads back as a header,
    // changes the file's structure under the index; the file is then scanned
    // again before the next write, which keeps a batch identical to single
    // writes. The program's own keys and values never do this.
    bool rescan = false;
    std::string_view spelling;
    LineRef* found = names_.FindWithName(TrimTrailingBlanks(key), &spelling);
    // A key removed in this batch is a new key when it is written again.
    if (found != nullptr && IsRemoved(At(*found)))
        found = nullptr;
    if (found != nullptr) {
        Line& line = At(*found);
        // A deferred line still holds its old text: its value is never the
        // one to compare with (the write goes through).
        if (!IsDeferred(*found)) {
            const LineMeaning now = Classify(line.text);
            if (now.hasValue && now.raw == stored)
                return;
        }
        Undefer(*found);
        // The key keeps the file's spelling of it.
        line.text = Store(spelling, "=", stored);
        if (line.end.empty())
            line.end = kCrLf;
        const LineMeaning meaning = Classify(line.text);
        rescan = HasLineBreak(line.text) || meaning.kind != LineKind::Entry;
    } else {
        if (!sectionExists_) {
            Add(Store("[", section_, "]", kCrLf));
            const std::string_view header = added_.back().text;
            sectionExists_ = true;
            const LineMeaning meaning = Classify(header);
            rescan = HasLineBreak(header) || meaning.kind != LineKind::Header ||
                     !SameName(meaning.name, section_);
        }
        Add(Store(key, "=", stored, kCrLf));
        const std::string_view text = added_.back().text;
        const LineMeaning meaning = Classify(text);
        if (HasLineBreak(text) || meaning.kind != LineKind::Entry) {
            rescan = true;
        } else if (!names_.Add(meaning.name, ~static_cast<LineRef>(added_.size() - 1))) {
            // Indexed under the name it reads back as ("a=b" as key gives
            // "a"). A name held already stands for this line, spelled as
            // here, if its line was removed in this batch; otherwise (a key
            // spelled otherwise, " 2" for "2") its line now hides this one.
            auto& entry = *names_.FindEntry(meaning.name);
            const LineRef first = entry.value;
            if (IsRemoved(At(first))) {
                entry.name = meaning.name;
                entry.value = ~static_cast<LineRef>(added_.size() - 1);
            } else {
                const auto at = std::lower_bound(shadowing_.begin(), shadowing_.end(), first);
                if (at == shadowing_.end() || *at != first)
                    shadowing_.insert(at, first);
            }
        }
    }
    changed_ = true;
    if (rescan)
        Rescan();
}

void ProfileEditor::Rescan() {
    MakeDeferredLines();
    std::string next = Result();
    source_ = std::move(next);
    Parse(source_);
    IndexSection();
}

const Line* ProfileEditor::LiveNeighbour(LineRef ref, bool after) const {
    // Lines in the order they are written: lines_ up to addAfter_, then
    // added_, then the rest of lines_.
    const size_t before = static_cast<size_t>(addAfter_ + 1);
    const size_t count = lines_.size() + added_.size();
    auto at = [&](size_t p) -> const Line& {
        if (p < before)
            return lines_[p];
        if (p < before + added_.size())
            return added_[p - before];
        return lines_[p - added_.size()];
    };
    size_t p = ref >= 0
                   ? (static_cast<size_t>(ref) < before ? static_cast<size_t>(ref)
                                                        : static_cast<size_t>(ref) + added_.size())
                   : before + static_cast<size_t>(~ref);
    while (after ? p + 1 < count : p > 0) {
        p = after ? p + 1 : p - 1;
        if (!IsRemoved(at(p)))
            return &at(p);
    }
    return nullptr;
}

void ProfileEditor::Remove(std::string_view key) {
    LineRef* found = names_.Find(TrimTrailingBlanks(key));
    if (found == nullptr || IsRemoved(At(*found)))
        return;
    const LineRef ref = *found;
    if (std::binary_search(shadowing_.begin(), shadowing_.end(), ref)) {
        Write(key, {});
        return;
    }
    Undefer(ref);
    Line& line = At(ref);
    line.text = {};
    line.end = {};
    changed_ = true;
    // A line ended by a lone CR, then (with this one gone) a blank line
    // ended by LF: the two ends now read as one CR LF, and the lines
    // change under the index. Only a file with lone CRs needs the look.
    if (loneCr_) {
        const Line* before = LiveNeighbour(ref, false);
        const Line* after = LiveNeighbour(ref, true);
        if (before != nullptr && before->end == "\r" && after != nullptr && after->text.empty() &&
            after->end.substr(0, 1) == "\n")
            Rescan();
    }
}

bool ProfileEditor::IsDeferred(LineRef ref) const {
    return ref >= 0 && !deferred_.empty() && deferred_[static_cast<size_t>(ref)].token != 0;
}

void ProfileEditor::Undefer(LineRef ref) {
    if (!IsDeferred(ref))
        return;
    deferred_[static_cast<size_t>(ref)] = Deferred{};
    --deferredCount_;
}

void ProfileEditor::WriteLater(std::string_view key, std::string_view value, uint32_t token) {
    const std::string_view stored = TrimLeadingBlanks(value);
    std::string_view spelling;
    const LineRef* found = names_.FindWithName(TrimTrailingBlanks(key), &spelling);
    if (!remake_ || found == nullptr || *found < 0 ||
        IsRemoved(lines_[static_cast<size_t>(*found)])) {
        Write(key, value);
        return;
    }
    const LineRef ref = *found;
    const size_t index = static_cast<size_t>(ref);
    const Line& line = lines_[index];
    if (IsDeferred(ref)) {
        // Written before in this batch: its value, made again, is the one
        // a write of the same value leaves alone.
        scratch_.assign(spelling).append("=").append(
            TrimLeadingBlanks(remake_(deferred_[index].token - 1)));
        const LineMeaning meaning = Classify(scratch_);
        if (meaning.hasValue && meaning.raw == stored)
            return;
    } else {
        const LineMeaning now = Classify(line.text);
        if (now.hasValue && now.raw == stored)
            return;
    }
    // The line as it will be, made once here to be checked, then let go. A
    // deferred line keeps its old text (its key's spelling is read from it
    // when it is made again).
    scratch_.assign(spelling).append("=").append(stored);
    if (scratch_ == line.text) {
        // The line as it stands (a value and back again, or blanks the read
        // trims): nothing to write for it. But a line changed earlier in the
        // batch was, one write at a time, made with a line end: a last line
        // without one gets it here too, as it would have.
        if (IsDeferred(ref) && line.end.empty())
            lines_[index].end = kCrLf;
        Undefer(ref);
        return;
    }
    if (HasLineBreak(scratch_) || Classify(scratch_).kind != LineKind::Entry) {
        Undefer(ref);
        Write(key, value);
        return;
    }
    if (deferred_.empty())
        deferred_.assign(lines_.size(), Deferred{});
    if (deferred_[index].token == 0)
        ++deferredCount_;
    Deferred mark{token + 1, 0, 0};
    // The spelling lies in the line (it is the line's own name); kept as a
    // place in it, so the line is not parsed again when it is made.
    const size_t start = static_cast<size_t>(spelling.data() - line.text.data());
    if (spelling.data() >= line.text.data() && start + spelling.size() <= line.text.size() &&
        start <= UINT16_MAX && spelling.size() <= UINT16_MAX) {
        mark.nameStart = static_cast<uint16_t>(start);
        mark.nameLength = static_cast<uint16_t>(spelling.size());
    }
    deferred_[index] = mark;
    changed_ = true;
}

void ProfileEditor::MakeDeferredLines() {
    for (size_t i = 0; deferredCount_ > 0 && i < deferred_.size(); ++i) {
        if (deferred_[i].token == 0)
            continue;
        Line& line = lines_[i];
        line.text = Store(NameOf(line, deferred_[i]), "=",
                          TrimLeadingBlanks(remake_(deferred_[i].token - 1)));
        if (line.end.empty())
            line.end = kCrLf;
        deferred_[i] = Deferred{};
        --deferredCount_;
    }
}

std::string_view ProfileEditor::NameOf(const Line& line, const Deferred& deferred) const {
    if (deferred.nameLength == 0)
        return Classify(line.text).name;
    return line.text.substr(deferred.nameStart, deferred.nameLength);
}

bool ProfileEditor::ForEachPiece(const std::function<bool(std::string_view)>& sink) const {
    // Unchanged neighbours lie next to each other in the old bytes: they go
    // out as one piece.
    std::string_view pending;
    auto add = [&](std::string_view part) {
        if (part.empty())
            return true;
        if (!pending.empty() && pending.data() + pending.size() == part.data()) {
            pending = std::string_view(pending.data(), pending.size() + part.size());
            return true;
        }
        const bool written = pending.empty() || sink(pending);
        pending = part;
        return written;
    };
    auto emit = [&](const Line& line, const Deferred& deferred) {
        if (deferred.token == 0)
            return add(line.text) && add(line.end);
        const std::string_view value = TrimLeadingBlanks(remake_(deferred.token - 1));
        if (HasLineBreak(value))
            return false;
        if (!add(NameOf(line, deferred)) || !add("="))
            return false;
        // The remade value is only valid until the next remake: out now.
        if (!pending.empty() && !sink(pending))
            return false;
        pending = {};
        return sink(value) && add(line.end.empty() ? kCrLf : line.end);
    };
    auto emitAdded = [&]() {
        for (const Line& line : added_)
            if (!emit(line, Deferred{}))
                return false;
        return true;
    };
    if (addAfter_ < 0 && !emitAdded())
        return false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!emit(lines_[i], deferred_.empty() ? Deferred{} : deferred_[i]))
            return false;
        if (static_cast<int64_t>(i) == addAfter_ && !emitAdded())
            return false;
    }
    return pending.empty() || sink(pending);
}

std::vector<std::string_view> ProfileEditor::Pieces() const {
    std::vector<std::string_view> pieces;
    auto add = [&pieces](std::string_view part) {
        if (part.empty())
            return;
        // Unchanged neighbours lie next to each other in the old bytes.
        if (!pieces.empty() && pieces.back().data() + pieces.back().size() == part.data()) {
            pieces.back() =
                std::string_view(pieces.back().data(), pieces.back().size() + part.size());
            return;
        }
        pieces.push_back(part);
    };
    auto emit = [&add](const Line& line) {
        add(line.text);
        add(line.end);
    };
    if (addAfter_ < 0)
        std::for_each(added_.begin(), added_.end(), emit);
    for (size_t i = 0; i < lines_.size(); ++i) {
        emit(lines_[i]);
        if (static_cast<int64_t>(i) == addAfter_)
            std::for_each(added_.begin(), added_.end(), emit);
    }
    return pieces;
}

std::string ProfileEditor::Result() const {
    const std::vector<std::string_view> pieces = Pieces();
    size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    std::string out;
    out.reserve(total);
    for (std::string_view piece : pieces) out.append(piece);
    return out;
}

}  // namespace hetian::profile
