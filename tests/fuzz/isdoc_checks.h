#pragma once

#include <cstdlib>
#include <string_view>

#include "core/documents/checksums.h"
#include "core/documents/isdoc.h"

// What every answer of the invoice reader must keep to: one invoice or one error, never both;
// an invoice whose figures the account can take; an error that names the file and says why.
namespace fuzz {

inline void checkInvoiceResult(const korvato::isdoc::Result &result, std::string_view name) {
    using namespace korvato;
    if (result.ok() == result.error.has_value()) std::abort();
    if (!result.ok()) {
        const isdoc::Error &error = *result.error;
        if (error.what.empty() || error.line < 0 || error.column < 0) std::abort();
        if (error.file.compare(0, name.size(), name) != 0) std::abort();
        if (isdoc::describe(error).empty()) std::abort();
        return;
    }
    const isdoc::Invoice &invoice = *result.invoice;
    if (invoice.number.empty() || !invoice.dueDate.ok()) std::abort();
    if (invoice.amount <= 0 || invoice.amount > account::kMaxAmount) std::abort();
    if (!invoice.supplier.bankAccount.empty() && !parseIban(invoice.supplier.bankAccount).ok()) {
        std::abort();
    }
    const account::Invoice row = isdoc::toAccountInvoice(invoice);
    if (row.amount != invoice.amount || row.number != invoice.number) std::abort();
    account::Account account;
    isdoc::adoptParties(account, invoice);
    // An account that took the invoice's parties agrees with the invoice.
    if (isdoc::partiesDiffer(invoice, account).has_value()) std::abort();
}

}  // namespace fuzz
