// The fake grid view starts with the program's default column widths.
#include "support/FakePorts.h"

#include "core/Texts.h"

namespace hetian::testing {

FakeGridView::FakeGridView() {
    for (const auto& column : texts::kColumns) widths.push_back(column.width);
}

}  // namespace hetian::testing
