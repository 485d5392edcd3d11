#pragma once

#include <cstdlib>
#include <string_view>

#include "core/bank/statement.h"
#include "core/calc/datetext.h"

// What every answer of the statement reader must keep to: one file or one error, never both;
// Czech text that is well-formed UTF-8 whatever bytes came in; entries the pairing can take as
// they are: a real day, an amount within what an account holds, symbols of digits only.
namespace fuzz {

inline bool symbolOk(std::string_view s) {
    if (s.size() > 10) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

inline void checkStatementResult(const korvato::bank::ReadResult &result, std::string_view bytes) {
    using namespace korvato;
    using namespace korvato::bank;
    if (result.ok() == result.error.has_value()) std::abort();
    std::size_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    if (!result.ok()) {
        const Error &error = *result.error;
        if (error.what.empty() || !isValidUtf8(error.what) || error.line > lines) std::abort();
        if (describe(error).empty()) std::abort();
        return;
    }
    const StatementFile &file = *result.file;
    if (file.statements.empty() && file.format == Format::Camt053) std::abort();
    for (const std::string &note : file.notes) {
        if (note.empty() || !isValidUtf8(note)) std::abort();
    }
    for (const Statement &statement : file.statements) {
        if (!isValidUtf8(statement.account)) std::abort();
        for (const Entry &entry : statement.entries) {
            if (!entry.bookingDate.ok() || entry.line == 0 || entry.line > lines) std::abort();
            if (entry.amount && (*entry.amount < 0 || *entry.amount > account::kMaxAmount)) {
                std::abort();
            }
            if (entry.amountText.empty() || entry.currency.empty()) std::abort();
            if (!symbolOk(entry.variableSymbol) || !symbolOk(entry.constantSymbol) ||
                !symbolOk(entry.specificSymbol)) {
                std::abort();
            }
            for (const std::string *text : {&entry.message, &entry.counterpartyAccount,
                                            &entry.counterpartyName, &entry.reference}) {
                if (!isValidUtf8(*text)) std::abort();
            }
            // A GPC item is always booked and always has its amount in haléře.
            if (file.format == Format::Gpc &&
                (!entry.amount || entry.status != EntryStatus::Booked)) {
                std::abort();
            }
        }
    }
}

}  // namespace fuzz
