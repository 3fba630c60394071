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

// The GBK bytes' own order (GB2312 characters come in pinyin order within
// each level); where no system collation is at hand.
class GbkByteCollation : public CollationPort {
  public:
    std::string SortKey(TextView gbk) override { return std::string(gbk); }
};

}  // namespace hetian
