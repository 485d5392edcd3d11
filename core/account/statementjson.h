#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/account/account.h"
#include "core/account/accountfile.h"

// What the JSON of the statement and that of the receivables overview write alike. The JSON
// library stays in the writers' sources: this header is for them only.
namespace korvato::account {

// The remaining principal, interest and costs and their sum, as "jistina", "urok", "naklady" and
// "celkem", added to `object` in this order.
inline void putTotals(nlohmann::ordered_json &object, const Totals &totals) {
    object["jistina"] = moneyText(totals.principal);
    object["urok"] = moneyText(totals.interest);
    object["naklady"] = moneyText(totals.costs);
    object["celkem"] = moneyText(totals.total);
}

// The text of a whole JSON answer: two blanks of indent, a line end at the end, and a byte that
// is no UTF-8 (in a name the file gave) replaced rather than thrown on.
inline std::string jsonText(const nlohmann::ordered_json &root) {
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace korvato::account
