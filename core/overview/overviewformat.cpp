#include "core/overview/overviewformat.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/account/accountfile.h"
#include "core/account/statementjson.h"
#include "core/calc/datetext.h"

namespace korvato::overview {

namespace {

using namespace korvato::account;
using Json = nlohmann::ordered_json;

constexpr std::array<AgeBand, kAgeBandCount> kBands{AgeBand::NotDue, AgeBand::To30,
                                                    AgeBand::To90,   AgeBand::To180,
                                                    AgeBand::To365,  AgeBand::Over365};

// The columns of the table, in the order the text and the CSV write them. A row without figures
// fills the first three.
constexpr std::array<std::string_view, 11> kColumns{
    "Soubor",  "Dlužník", "IČO",     "Faktur",          "Nejstarší splatnost", "Dní po splatnosti",
    "Jistina", "Úrok",    "Náklady", "Celkem k úhradě", "Poslední úhrada"};
// Counts and amounts stand to the right of their columns, names and dates to the left.
constexpr std::array<bool, kColumns.size()> kToTheRight{false, false, false, true, false, true,
                                                        true,  true,  true,  true, false};

// A row's cells, its dates and amounts in the way of `date` and `money`.
template <typename DateText, typename MoneyText>
std::vector<std::string> cells(const Row &row, DateText date, MoneyText money) {
    std::vector<std::string> out{row.file, row.debtor, row.ico};
    if (!row.ok()) return out;
    out.push_back(std::to_string(row.unpaidInvoices));
    out.push_back(row.oldestDue ? date(*row.oldestDue) : std::string());
    out.push_back(row.oldestDue ? std::to_string(row.daysPastOldestDue) : std::string());
    for (const Money amount : {row.remaining.principal, row.remaining.interest, row.remaining.costs,
                               row.remaining.total}) {
        out.push_back(money(amount));
    }
    out.push_back(row.lastPayment ? date(*row.lastPayment) : std::string());
    return out;
}

template <typename MoneyText>
std::vector<std::string> totalCells(const Overview &overview, MoneyText money) {
    return {"Celkem",
            "",
            "",
            std::to_string(overview.unpaidInvoices),
            "",
            "",
            money(overview.remaining.principal),
            money(overview.remaining.interest),
            money(overview.remaining.costs),
            money(overview.remaining.total),
            ""};
}

// ---- Text -----------------------------------------------------------------------------------

std::string textOverview(const Overview &overview) {
    const auto date = [](Date day) { return czechDateText(day); };
    const auto money = [](Money amount) { return czechMoneyText(amount, true); };
    std::vector<std::vector<std::string>> table;
    table.emplace_back(kColumns.begin(), kColumns.end());
    for (const Row &row : overview.rows) table.push_back(cells(row, date, money));
    table.push_back(totalCells(overview, money));

    // Each column as wide as its widest cell; a row without figures has its reason in their
    // place, which does not widen them.
    std::array<std::size_t, kColumns.size()> widths{};
    for (const std::vector<std::string> &row : table) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], textWidth(row[c]));
    }
    std::string out =
        "Přehled pohledávek ke dni " + czechDateText(overview.asOf) + ", částky v Kč\n\n";
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::vector<std::string> &row = table[r];
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) line += "  ";
            line += kToTheRight[c] ? padLeft(row[c], widths[c]) : padRight(row[c], widths[c]);
        }
        const bool bare = r > 0 && r + 1 < table.size() && !overview.rows[r - 1].ok();
        if (bare) line += "  nelze použít: " + *overview.rows[r - 1].problem;
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    out += "\nNeuhrazená jistina podle dní po splatnosti\n";
    for (const AgeBand band : kBands) {
        out += "  " + padRight(std::string(ageBandText(band)), 16) +
               padLeft(kcText(overview.aging[band]), 24) + "\n";
    }
    return out;
}

// ---- CSV ------------------------------------------------------------------------------------

std::string csvOverview(const Overview &overview) {
    const auto money = [](Money amount) { return czechMoneyText(amount, false); };
    std::string out(kCsvByteOrderMark);
    out += csvRow({"Přehled pohledávek ke dni", csvDateText(overview.asOf)});
    out += "\r\n";
    std::vector<std::string> heading(kColumns.begin(), kColumns.end());
    heading.push_back("Chyba");
    out += csvRow(heading);
    for (const Row &row : overview.rows) {
        std::vector<std::string> fields = cells(row, csvDateText, money);
        fields.resize(kColumns.size());
        fields.push_back(row.problem.value_or(""));
        out += csvRow(fields);
    }
    std::vector<std::string> totals = totalCells(overview, money);
    totals.push_back("");
    out += csvRow(totals);
    out += "\r\n";
    out += csvRow({"Dní po splatnosti", "Neuhrazená jistina"});
    for (const AgeBand band : kBands) {
        out += csvRow({std::string(ageBandText(band)), money(overview.aging[band])});
    }
    return out;
}

// ---- JSON -----------------------------------------------------------------------------------

Json dateOrNull(const std::optional<Date> &date) {
    return date ? Json(account::isoDateText(*date)) : Json(nullptr);
}

std::string jsonOverview(const Overview &overview) {
    Json root = Json::object();
    root["ke_dni"] = account::isoDateText(overview.asOf);
    Json accounts = Json::array();
    for (const Row &row : overview.rows) {
        Json object = Json::object();
        object["soubor"] = row.file;
        if (!row.ok()) {
            object["chyba"] = *row.problem;
            accounts.push_back(std::move(object));
            continue;
        }
        object["dluznik"] = row.debtor;
        object["ico"] = row.ico;
        object["faktur_neuhrazenych"] = row.unpaidInvoices;
        object["nejstarsi_splatnost"] = dateOrNull(row.oldestDue);
        object["dni_po_splatnosti"] = row.oldestDue ? Json(row.daysPastOldestDue) : Json(nullptr);
        putTotals(object, row.remaining);
        object["posledni_uhrada"] = dateOrNull(row.lastPayment);
        accounts.push_back(std::move(object));
    }
    root["ucty"] = std::move(accounts);
    Json totals = Json::object();
    putTotals(totals, overview.remaining);
    root["celkem"] = std::move(totals);
    constexpr std::array<std::string_view, kAgeBandCount> kKeys{
        "ve_splatnosti", "do_30", "31_90", "91_180", "181_365", "nad_365"};
    Json aging = Json::object();
    for (std::size_t band = 0; band < kAgeBandCount; ++band) {
        aging[std::string(kKeys[band])] = moneyText(overview.aging.principal[band]);
    }
    root["vekova_struktura"] = std::move(aging);
    return jsonText(root);
}

}  // namespace

std::string formatOverview(const Overview &overview, StatementFormat format) {
    switch (format) {
        case StatementFormat::Text: return textOverview(overview);
        case StatementFormat::Csv: return csvOverview(overview);
        case StatementFormat::Json: return jsonOverview(overview);
    }
    return {};
}

}  // namespace korvato::overview
