// The order of texts for sorting, as a port: the shell asks the system for
// Chinese collation (zh-CN), the tests use the bytes' own order.
#pragma once

#include <string>

#include "core/Text.h"

namespace hetian {

class CollationPort {
  public:
    virtual ~CollationPort() = default;
    // A key whose byte order is the texts' order: keys are made once per
    // row, then compared as bytes, instead of asking the system for every
    // comparison of a sort.
    virtual std::string SortKey(TextView gbk) = 0;
};

}  // namespace hetian
