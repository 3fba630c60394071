// OpenPromoLink: a link label's address handed to the shell as a web address.
#include "ledger/PromoLinks.h"

#include <optional>

#include "core/WebAddress.h"

namespace hetian {

void OpenPromoLink(int which, ShellPort& shell) {
    const char* address = which == 1   ? FirstPromoAddress
                          : which == 2 ? SecondPromoAddress
                                       : nullptr;
    if (address == nullptr)
        return;
    if (const std::optional<Text> normalized = NormalizeWebAddress(address))
        shell.Open(*normalized);
}

}  // namespace hetian
