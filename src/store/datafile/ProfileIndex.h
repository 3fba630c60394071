// ProfileIndex: a data file parsed once into every section's keys, for many
// reads at start-up. Reads give what a search of the bytes would give: the
// first section of a name, the first entry of a name in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/datafile/NameTable.h"

namespace hetian::profile {

class ProfileIndex {
  public:
    explicit ProfileIndex(std::string bytes);
    ProfileIndex(const ProfileIndex&) = delete;
    ProfileIndex& operator=(const ProfileIndex&) = delete;

    // section and key matched as given (already trimmed).
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

    // The r in 1..maxRow, ascending, for which the section has a key that
    // reads as the decimal text of r.
    std::vector<int32_t> RowNumbers(std::string_view section, int32_t maxRow) const;
    // The bytes parsed.
    std::string_view Bytes() const { return bytes_; }

  private:
    struct Entry {
        bool hasValue;
        std::string_view value;  // unquoted
    };
    using Keys = NameTable<Entry>;

    const Keys* SectionKeys(std::string_view section) const;

    std::string bytes_;
    std::vector<Keys> sections_;
    NameTable<size_t> sectionByName_;
};

}  // namespace hetian::profile
