// Applying writes to the data file's bytes, line by line in place.
#include "store/ProfileEditor.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace hetian::profile {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr size_t kBlockSize = 1 << 20;

bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

}  // namespace

ProfileEditor::ProfileEditor(std::string_view bytes, std::string_view section) : section_(section) {
    Parse(bytes);
    IndexSection();
}

void ProfileEditor::Parse(std::string_view bytes) {
    lines_.clear();
    lines_.reserve(EstimateLines(bytes));
    ForEachLine(bytes, [this](const Line& line) { lines_.push_back(line); });
}

void ProfileEditor::IndexSection() {
    names_.Clear();
    added_.clear();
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
            names_.Add(meaning.name, static_cast<LineRef>(i));
            addAfter_ = static_cast<int64_t>(i);
        }
    }
}

std::string_view ProfileEditor::Store(std::string_view a, std::string_view b, std::string_view c,
                                      std::string_view d) {
    const size_t size = a.size() + b.size() + c.size() + d.size();
    if (blocks_.empty() || blockUsed_ + size > blockSize_) {
        blockSize_ = std::max(kBlockSize, size);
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
    if (const LineRef* found = names_.FindWithName(TrimTrailingBlanks(key), &spelling)) {
        Line& line = At(*found);
        const LineMeaning now = Classify(line.text);
        if (now.hasValue && now.raw == stored)
            return;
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
        } else {
            // Indexed under the name it reads back as ("a=b" as key gives "a").
            names_.Add(meaning.name, ~static_cast<LineRef>(added_.size() - 1));
        }
    }
    changed_ = true;
    if (rescan) {
        std::string next = Result();
        source_ = std::move(next);
        Parse(source_);
        IndexSection();
    }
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
