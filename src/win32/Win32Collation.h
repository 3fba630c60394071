// The system's Chinese collation (zh-CN) as the sort's text order: one sort
// key a cell (LCMapStringEx with LCMAP_SORTKEY), whose byte order is the
// order CompareStringEx gives for the same locale.
#pragma once

#include "ports/CollationPort.h"

namespace hetian::win32 {

class Win32Collation : public CollationPort {
  public:
    std::string SortKey(TextView gbk) override;
};

}  // namespace hetian::win32
