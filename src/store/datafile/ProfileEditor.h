// ProfileEditor: applies writes to the bytes of a data file, in one section,
// the way one write after the other would, editing lines in place:
//  - an existing key (the first of its name in the first section of that
//    name) gets its line replaced by "key=value", with the key spelled as in
//    the file; the line keeps its line end (CR LF if it had none);
//  - a new key goes, as "key=value" CR LF, right after the last non-blank
//    line of the section, or right after its header if it has none;
//  - a new section goes, as "[section]" CR LF, at the end of the file;
//  - writing the value a key already has changes nothing;
//  - a removed key's line goes, line end and all (see Remove).
// Every other line keeps its bytes and its line end; a last line without a
// line end gets CR LF only when a line is added after it.
//
// Lines are indexed by name once, so a batch of n writes costs O(n) plus the
// size of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/datafile/ProfileLines.h"
#include "store/datafile/NameTable.h"

namespace hetian::profile {

class ProfileEditor {
  public:
    // section: the name to write into, trimmed ("" is the part above the
    // first header).
    ProfileEditor(std::string_view bytes, std::string_view section);

    // key: as it is stored for a new key (leading blanks already skipped);
    // it is matched without its trailing blanks. value: stored without its
    // leading blanks.
    void Write(std::string_view key, std::string_view value);

    // Deferred writes, for a batch too large to keep a copy of its new lines
    // (a save of 100,000 changed rows): the value is compared now, and when
    // the key's line changes, only `token` is kept; the line is made again
    // from remake(token) when the file is written (ForEachPiece). A new key,
    // or a value that would change the file's structure, is written at once
    // as by Write. remake must give the value the token gave at the write
    // (or a newer one) for as long as the editor lives.
    using Remake = std::function<std::string_view(uint32_t token)>;
    void SetRemake(Remake remake) { remake_ = std::move(remake); }
    void WriteLater(std::string_view key, std::string_view value, uint32_t token);
    bool HasDeferred() const { return deferredCount_ > 0; }

    // The key's line leaves the file, as a removal on its own would leave it
    // (a later write of the name adds a new line at the section's end). A
    // key the section does not hold is no change. When another line of the
    // same name follows in the section (one no read has ever seen), the
    // line is emptied ("key=") instead: the hidden line stays hidden rather
    // than being read under the key from then on.
    void Remove(std::string_view key);
    // The file after the writes, deferred lines made as they go, handed to
    // sink piece by piece. False when the sink refused a piece, or when a
    // remade value would change the file's structure (a line break).
    bool ForEachPiece(const std::function<bool(std::string_view)>& sink) const;

    bool Changed() const { return changed_; }
    // The file after the writes (Result and Pieces: with no deferred lines).
    std::string Result() const;
    // The same bytes as pieces in order, adjacent ones merged: views into the
    // bytes the editor was given and into its new lines, valid while both
    // live. Lets the file be written without a joined copy.
    std::vector<std::string_view> Pieces() const;

  private:
    // A reference to a line: >= 0 is lines_[i], < 0 is added_[~i].
    using LineRef = int32_t;

    void Parse(std::string_view bytes);
    void IndexSection();
    Line& At(LineRef ref) { return ref >= 0 ? lines_[ref] : added_[~ref]; }
    // line: a new line's text and its CR LF, as Store gives them.
    void Add(std::string_view line);
    std::string_view Store(std::string_view a, std::string_view b = {}, std::string_view c = {},
                           std::string_view d = {});

    std::string section_;
    std::string source_;  // the bytes after a rescan (see Write)
    std::vector<Line> lines_;
    std::vector<Line> added_;  // new lines, all placed after lines_[addAfter_]
    int64_t addAfter_ = -1;    // -1: at the very top
    int64_t header_ = -1;      // the section's header line; -1: none (or the top part)
    bool sectionExists_ = false;
    bool changed_ = false;
    // The line of each name. What it holds is read from the line when a
    // write finds it: a table of 100,000 names stays half the size.
    NameTable<LineRef> names_;
    // The first lines of names that have a later line of the same name in
    // the section (rare: a file edited by hand), ascending.
    std::vector<LineRef> shadowing_;
    static bool IsRemoved(const Line& line) { return line.text.empty() && line.end.empty(); }
    // The nearest line before (or after) ref in the file as written that is
    // not removed; null when there is none.
    const Line* LiveNeighbour(LineRef ref, bool after) const;
    bool loneCr_ = false;  // a line of the parsed bytes ends in a lone CR
    // Makes the file as it now stands and parses and indexes it again.
    void Rescan();
    // Makes every deferred line now (before a rescan).
    void MakeDeferredLines();
    bool IsDeferred(LineRef ref) const;
    void Undefer(LineRef ref);

    Remake remake_;
    // Per lines_: token 0 (not deferred) or the token + 1, and where the
    // key's spelling lies in the line's text.
    struct Deferred {
        uint32_t token = 0;
        uint16_t nameStart = 0;
        uint16_t nameLength = 0;
    };
    std::vector<Deferred> deferred_;
    std::string_view NameOf(const Line& line, const Deferred& deferred) const;
    size_t deferredCount_ = 0;
    std::string scratch_;                          // a deferred line, made once to be checked
    std::vector<std::unique_ptr<char[]>> blocks_;  // stable storage for new lines
    size_t blockUsed_ = 0;
    size_t blockSize_ = 0;
};

}  // namespace hetian::profile
