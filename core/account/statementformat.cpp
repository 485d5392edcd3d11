/*
 * Renders a computed Statement together with its Account as readable Czech text, as
 * semicolon-separated CSV, or as JSON, chosen through formatStatement. It also supplies the Czech
 * number, date, CSV and padding helpers that other tables use. Each writer walks invoices and
 * payments by index, stopping at the shorter of the account's and the statement's list. A
 * statement's periods and payment parts are read through periodsOf and partsOf. Every amount goes
 * through moneyText, so figures are exact decimals of the stored integers; the Czech helpers only
 * change the point to a comma and add grouping.
 */
#include "core/account/statementformat.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/account/accountfile.h"
#include "core/account/statementjson.h"

namespace korvato::account {

namespace {

using Json = nlohmann::ordered_json;

// Day, month and year unpadded: with blanks "31. 3. 2024" for text, without "31.3.2024" for CSV.
std::string czechDate(Date date, bool blanks) {
    const std::string separator = blanks ? ". " : ".";
    return std::to_string(static_cast<unsigned>(date.day())) + separator +
           std::to_string(static_cast<unsigned>(date.month())) + separator +
           std::to_string(static_cast<int>(date.year()));
}

// Per-day and per-year sums are spelled out with "Kč"; any other unit gets the text rateUnitText
// gives it.
std::string withUnit(const PeriodRate &rate) {
    switch (rate.unit) {
        case RateUnit::SumPerDay: return czechRateText(rate.value) + " Kč denně";
        case RateUnit::SumPerYear: return czechRateText(rate.value) + " Kč ročně";
        default: return czechRateText(rate.value) + " " + std::string(rateUnitText(rate.unit));
    }
}

// Gives "?" for an index past the account's invoices, so a part or refusal pointing outside the
// list still prints.
std::string invoiceNumber(const Account &account, std::size_t index) {
    return index < account.invoices.size() ? account.invoices[index].number : "?";
}

// A missing name prints as "—"; address, IČO and bank account are added only when non-empty.
std::string partyLine(std::string_view role, const Party &party) {
    std::string line = std::string(role) + ": " + (party.name.empty() ? "—" : party.name);
    if (!party.address.empty()) line += ", " + party.address;
    if (!party.ico.empty()) line += ", IČO " + party.ico;
    if (!party.bankAccount.empty()) line += ", účet " + party.bankAccount;
    return line;
}

// ---- Text -----------------------------------------------------------------------------------

std::string textStatement(const Account &account, const Statement &statement) {
    std::string out;
    // Each call appends a line end; a call without text writes an empty line between sections.
    const auto line = [&](const std::string &text = {}) { out += text + "\n"; };
    line("Vyúčtování úroku z prodlení ke dni " + czechDate(account.asOf, true));
    // A party is printed only when it has a name or an IČO; one with only an address is left out.
    if (!account.creditor.name.empty() || !account.creditor.ico.empty()) {
        line(partyLine("Věřitel", account.creditor));
    }
    if (!account.debtor.name.empty() || !account.debtor.ico.empty()) {
        line(partyLine("Dlužník", account.debtor));
    }
    // Both bounds are checked, so a statement shorter or longer than the account cannot index past
    // either list.
    for (std::size_t i = 0; i < statement.invoices.size() && i < account.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        const InvoiceStatement &s = statement.invoices[i];
        line();
        std::string rate =
            invoice.rate.statutory
                ? "zákonná"
                : "smluvní " + withUnit(PeriodRate{invoice.rate.value, invoice.rate.unit});
        line("Faktura " + invoice.number +
             (invoice.variableSymbol.empty() ? std::string()
                                             : " (VS " + invoice.variableSymbol + ")") +
             ", splatná " + czechDate(invoice.dueDate, true) + ", jistina " +
             kcText(invoice.amount) + ", sazba " + rate);
        // The column heading is printed only when the invoice has periods.
        if (s.periods.count != 0) {
            line("  " + padRight("Období", 27) + padLeft("Dní", 6) + padLeft("Jistina", 18) + "  " +
                 padRight("Sazba", 20) + padLeft("Úrok", 16));
        }
        // Column widths are counted in characters by textWidth, so names with diacritics line up
        // with plain ones.
        for (const Period &period : statement.periodsOf(i)) {
            line("  " +
                 padRight(czechDate(period.from, true) + " – " + czechDate(period.to, true), 27) +
                 padLeft(std::to_string(period.days), 6) + padLeft(kcText(period.principal), 18) +
                 "  " + padRight(withUnit(period.rate), 20) + padLeft(kcText(period.interest), 16));
        }
        line("  Úrok: celkem " + kcText(s.interestAccrued) + ", zaplaceno " +
             kcText(s.interestPaid) + ", zbývá " + kcText(s.interestRemaining));
        line("  Jistina: zaplaceno " + kcText(s.principalPaid) + ", zbývá " +
             kcText(s.principalRemaining));
        // The costs line appears only when costs were claimed or paid.
        if (s.costsClaimed != 0 || s.costsPaid != 0) {
            line("  Náklady vymáhání: " + kcText(s.costsClaimed) + ", zaplaceno " +
                 kcText(s.costsPaid) + ", zbývá " + kcText(s.costsRemaining));
        }
        // Only when interest keeps running does the statement say what each further day adds. A
        // note is added when the rate changes each half-year.
        if (s.runningRate) {
            std::string running = "  Do zaplacení běží úrok " + kcText(s.interestPerFurtherDay) +
                                  " za každý další den, sazba " + withUnit(s.runningRate->rate);
            if (s.runningRate->changesEveryHalfYear) {
                running += " (zákonná sazba se mění vždy 1. 1. a 1. 7.)";
            }
            line(running);
        }
    }
    if (!account.payments.empty()) {
        line();
        line("Úhrady");
    }
    for (std::size_t i = 0; i < account.payments.size() && i < statement.payments.size(); ++i) {
        const Payment &payment = account.payments[i];
        const PaymentStatement &s = statement.payments[i];
        std::string head = "  " + czechDate(payment.date, true) + "  " + kcText(payment.amount);
        if (payment.invoice) head += " na fakturu " + *payment.invoice;
        // A payment not counted gets one line and no split into parts.
        if (!s.counted) {
            line(head + ": nezapočteno, je po dni výpočtu");
            continue;
        }
        line(head + ":");
        for (const PaymentPart &part : statement.partsOf(i)) {
            std::string split = "    faktura " + invoiceNumber(account, part.invoice) + ":";
            std::string items;
            // Zero amounts are skipped. The first item is preceded by a blank and later ones by a
            // comma. For example, costs 0, interest 50 and principal 100 give " úrok 50,00 Kč,
            // jistina 100,00 Kč". A part with nothing prints " nic".
            const auto item = [&](std::string_view what, Money amount) {
                if (amount == 0) return;
                items += (items.empty() ? " " : ", ") + std::string(what) + " " + kcText(amount);
            };
            item("náklady", part.costs);
            item("úrok", part.interest);
            item("jistina", part.principal);
            line(split + (items.empty() ? " nic" : items));
        }
        if (s.overpayment != 0) line("    přeplatek " + kcText(s.overpayment));
    }
    line();
    line("Zbývá zaplatit");
    // The remaining totals as a two-column table: label padded to 18 characters, amount
    // right-aligned in 20.
    const std::pair<const char *, Money> totals[] = {
        {"Jistina", statement.totals.principal},
        {"Úrok", statement.totals.interest},
        {"Náklady vymáhání", statement.totals.costs},
        {"Celkem", statement.totals.total},
    };
    for (const auto &[what, amount] : totals)
        line("  " + padRight(what, 18) + padLeft(kcText(amount), 20));
    // The overpayment row is added only when there is one.
    if (statement.overpayment != 0)
        line("  " + padRight("Přeplatek", 18) + padLeft(kcText(statement.overpayment), 20));
    return out;
}

// ---- CSV ------------------------------------------------------------------------------------

std::string csvField(const std::string &text) {
    // A field is quoted only when it holds ';', '"', CR or LF, and a quote inside is doubled:
    // a"b;c becomes "a""b;c".
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Ungrouped, so a spreadsheet reads the cell as a number rather than text.
std::string csvMoney(Money amount) { return czechMoneyText(amount, false); }

std::string csvStatement(const Account &account, const Statement &statement) {
    // The byte-order mark comes first, so a spreadsheet reads the file as UTF-8.
    std::string out(kCsvByteOrderMark);
    out += csvRow({"Vyúčtování ke dni", csvDateText(account.asOf)});
    // csvRow ends every row with CR LF, so this extra CR LF is the empty line between tables.
    out += "\r\n";
    out += csvRow({"Faktura", "Splatnost", "Jistina", "Jistina zaplacena", "Jistina zbývá",
                   "Úrok celkem", "Úrok zaplacen", "Úrok zbývá", "Náklady", "Náklady zaplaceny",
                   "Náklady zbývají", "Úrok za další den", "Sazba do zaplacení", "Jednotka"});
    // The per-invoice summary table: one row per invoice with paid and remaining principal,
    // interest and costs.
    for (std::size_t i = 0; i < statement.invoices.size() && i < account.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        const InvoiceStatement &s = statement.invoices[i];
        out += csvRow(
            {invoice.number, csvDateText(invoice.dueDate), csvMoney(invoice.amount),
             csvMoney(s.principalPaid), csvMoney(s.principalRemaining), csvMoney(s.interestAccrued),
             csvMoney(s.interestPaid), csvMoney(s.interestRemaining), csvMoney(s.costsClaimed),
             csvMoney(s.costsPaid), csvMoney(s.costsRemaining), csvMoney(s.interestPerFurtherDay),
             s.runningRate ? czechRateText(s.runningRate->rate.value) : std::string(),
             s.runningRate ? std::string(rateUnitText(s.runningRate->rate.unit)) : std::string()});
    }
    // The periods table: one row for each interest period of each invoice, in the invoices' order.
    out += "\r\n";
    out += csvRow({"Faktura", "Od", "Do", "Dní", "Jistina", "Sazba", "Jednotka", "Úrok"});
    for (std::size_t i = 0; i < statement.invoices.size() && i < account.invoices.size(); ++i) {
        for (const Period &period : statement.periodsOf(i)) {
            out += csvRow({account.invoices[i].number, csvDateText(period.from),
                           csvDateText(period.to), std::to_string(period.days),
                           csvMoney(period.principal), czechRateText(period.rate.value),
                           std::string(rateUnitText(period.rate.unit)), csvMoney(period.interest)});
        }
    }
    out += "\r\n";
    out += csvRow({"Úhrada", "Datum", "Částka", "Započtena", "Faktura", "Na náklady", "Na úrok",
                   "Na jistinu", "Přeplatek"});
    // The payments table: payments are numbered from 1, and the first four cells repeat on every
    // row of the same payment.
    for (std::size_t i = 0; i < account.payments.size() && i < statement.payments.size(); ++i) {
        const Payment &payment = account.payments[i];
        const PaymentStatement &s = statement.payments[i];
        const std::vector<std::string> head{std::to_string(i + 1), csvDateText(payment.date),
                                            csvMoney(payment.amount), s.counted ? "ano" : "ne"};
        // One row for each invoice the payment went to; the overpayment on a row of its own.
        for (const PaymentPart &part : statement.partsOf(i)) {
            std::vector<std::string> row = head;
            row.insert(row.end(), {invoiceNumber(account, part.invoice), csvMoney(part.costs),
                                   csvMoney(part.interest), csvMoney(part.principal), ""});
            out += csvRow(row);
        }
        // A row without an invoice is written when the payment has no parts or leaves an
        // overpayment. The overpayment cell stays empty for a payment not counted. A counted
        // payment with no parts and no overpayment shows "0,00".
        if (s.parts.count == 0 || s.overpayment != 0) {
            std::vector<std::string> row = head;
            row.insert(row.end(), {"", "", "", "", s.counted ? csvMoney(s.overpayment) : ""});
            out += csvRow(row);
        }
    }
    out += "\r\n";
    // The last table is a single row of what remains to be paid, and the overpayment.
    out += csvRow({"Zbývá", "Jistina", "Úrok", "Náklady", "Celkem", "Přeplatek"});
    out += csvRow({"celkem", csvMoney(statement.totals.principal),
                   csvMoney(statement.totals.interest), csvMoney(statement.totals.costs),
                   csvMoney(statement.totals.total), csvMoney(statement.overpayment)});
    return out;
}

// ---- JSON -----------------------------------------------------------------------------------

Json rateJson(const PeriodRate &rate) {
    // A rate as its exact decimal text, its unit, and whether it is the statutory rate.
    Json object = Json::object();
    object["sazba"] = rateValueText(rate.value);
    object["jednotka"] = rateUnitText(rate.unit);
    object["zakonna"] = rate.isStatutory();
    return object;
}

// Amounts are written as strings through moneyText, so no figure passes through a floating-point
// number.
std::string jsonStatement(const Account &account, const Statement &statement) {
    Json root = Json::object();
    root["ke_dni"] = isoDateText(account.asOf);
    Json invoices = Json::array();
    for (std::size_t i = 0; i < statement.invoices.size() && i < account.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        const InvoiceStatement &s = statement.invoices[i];
        Json object = Json::object();
        object["cislo"] = invoice.number;
        object["splatnost"] = isoDateText(invoice.dueDate);
        object["jistina"] = moneyText(invoice.amount);
        object["jistina_zaplaceno"] = moneyText(s.principalPaid);
        object["jistina_zbyva"] = moneyText(s.principalRemaining);
        object["urok_celkem"] = moneyText(s.interestAccrued);
        object["urok_zaplaceno"] = moneyText(s.interestPaid);
        object["urok_zbyva"] = moneyText(s.interestRemaining);
        object["naklady"] = moneyText(s.costsClaimed);
        object["naklady_zaplaceno"] = moneyText(s.costsPaid);
        object["naklady_zbyva"] = moneyText(s.costsRemaining);
        object["urok_za_dalsi_den"] = moneyText(s.interestPerFurtherDay);
        // With no running rate the key is still written, as null, so every invoice object has the
        // same keys.
        if (s.runningRate) {
            Json running = rateJson(s.runningRate->rate);
            running["meni_se_kazde_pololeti"] = s.runningRate->changesEveryHalfYear;
            object["sazba_do_zaplaceni"] = std::move(running);
        } else {
            object["sazba_do_zaplaceni"] = nullptr;
        }
        Json periods = Json::array();
        for (const Period &period : statement.periodsOf(i)) {
            Json p = Json::object();
            p["od"] = isoDateText(period.from);
            p["do"] = isoDateText(period.to);
            p["dni"] = period.days;
            p["jistina"] = moneyText(period.principal);
            p["sazba"] = rateValueText(period.rate.value);
            p["jednotka"] = rateUnitText(period.rate.unit);
            p["zakonna"] = period.rate.isStatutory();
            p["urok"] = moneyText(period.interest);
            periods.push_back(std::move(p));
        }
        object["obdobi"] = std::move(periods);
        invoices.push_back(std::move(object));
    }
    root["faktury"] = std::move(invoices);
    Json payments = Json::array();
    for (std::size_t i = 0; i < account.payments.size() && i < statement.payments.size(); ++i) {
        const Payment &payment = account.payments[i];
        const PaymentStatement &s = statement.payments[i];
        Json object = Json::object();
        object["datum"] = isoDateText(payment.date);
        object["castka"] = moneyText(payment.amount);
        // null when the payment names no invoice.
        object["faktura"] = payment.invoice ? Json(*payment.invoice) : Json(nullptr);
        object["zapocteno"] = s.counted;
        Json parts = Json::array();
        for (const PaymentPart &part : statement.partsOf(i)) {
            Json p = Json::object();
            // The invoice a part went to, given by its number rather than its index; "?" if the
            // index is outside the account.
            p["faktura"] = invoiceNumber(account, part.invoice);
            p["naklady"] = moneyText(part.costs);
            p["urok"] = moneyText(part.interest);
            p["jistina"] = moneyText(part.principal);
            parts.push_back(std::move(p));
        }
        object["rozdeleni"] = std::move(parts);
        object["preplatek"] = moneyText(s.overpayment);
        payments.push_back(std::move(object));
    }
    root["uhrady"] = std::move(payments);
    root["preplatek"] = moneyText(statement.overpayment);
    Json totals = Json::object();
    // Remaining principal, interest, costs and their sum, under the same keys the overview's JSON
    // uses.
    putTotals(totals, statement.totals);
    root["celkem"] = std::move(totals);
    return jsonText(root);
}

}  // namespace

std::optional<StatementFormat> statementFormatFromName(std::string_view name) {
    if (name == "text") return StatementFormat::Text;
    if (name == "csv") return StatementFormat::Csv;
    if (name == "json") return StatementFormat::Json;
    return std::nullopt;
}

std::string formatStatement(const Account &account, const Statement &statement,
                            StatementFormat format) {
    // Every enumerator returns here; the empty string after the switch is reached only for a value
    // outside the enum.
    switch (format) {
        case StatementFormat::Text: return textStatement(account, statement);
        case StatementFormat::Csv: return csvStatement(account, statement);
        case StatementFormat::Json: return jsonStatement(account, statement);
    }
    return {};
}

std::string refusalText(const Account &account, const Refusal &refusal) {
    std::string text = "Účet nelze spočítat. ";
    // The invoice is named only when the refusal points at one.
    if (refusal.invoice) {
        text += "Faktura " + invoiceNumber(account, *refusal.invoice) + ": ";
    }
    return text + refusal.reason;
}

// moneyText always writes a point and two decimals, so find never fails here. Blanks are inserted
// from the point leftwards, so earlier positions do not shift. For example, "-1234567,89": a blank
// at 5 gives "-1234 567,89", a blank at 2 gives "-1 234 567,89", and the loop stops once fewer
// than four digits are left.
std::string czechMoneyText(Money amount, bool grouped) {
    std::string text = moneyText(amount);
    const std::size_t point = text.find('.');
    text[point] = ',';
    if (grouped) {
        const std::size_t digitsStart = text[0] == '-' ? 1 : 0;
        for (std::size_t at = point; at > digitsStart + 3; at -= 3) text.insert(at - 3, " ");
    }
    return text;
}

// A trimmed rate may have no point at all, such as "8", so the point is replaced only where there
// is one.
std::string czechRateText(RateMicros rate) {
    std::string text = rateValueText(rate);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text[point] = ',';
    return text;
}

std::string kcText(Money amount) { return czechMoneyText(amount, true) + " Kč"; }

std::string csvDateText(Date date) { return czechDate(date, false); }

// Fields are joined with ';', each quoted by csvField where it needs it, and the row ends with CR
// LF.
std::string csvRow(const std::vector<std::string> &fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ';';
        row += csvField(fields[i]);
    }
    return row + "\r\n";
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts once:
// "Úrok" is 5 bytes and width 4.
std::size_t textWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

// A text already at or over the width is returned unchanged, never cut.
std::string padLeft(const std::string &text, std::size_t width) {
    const std::size_t has = textWidth(text);
    return (has < width ? std::string(width - has, ' ') : std::string()) + text;
}

std::string padRight(const std::string &text, std::size_t width) {
    const std::size_t has = textWidth(text);
    return text + (has < width ? std::string(width - has, ' ') : std::string());
}

}  // namespace korvato::account
