/*
 * Turns an Account into the account file's JSON text, and supplies the text forms of money, rates,
 * dates and file errors that other writers share. writeAccountFile builds an ordered JSON object
 * key by key, so the file's keys come out in the order they are set here. Each object's extra
 * fields are merged in after its known keys, so fields this program does not know are written
 * back. scaledText turns the fixed-point integers behind moneyText and rateValueText into decimal
 * text. compactJson parses JSON text and writes it again without whitespace, or gives nullopt when
 * it does not parse.
 */
#include "core/account/accountfile.h"

#include "core/account/accountfilejson.h"
#include "core/calc/datetext.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace korvato::account {

namespace {

using Json = nlohmann::ordered_json;

// Writes `value` as a decimal with `decimals` digits after the point. For example, -5 with 2
// decimals is padded to "005" and becomes "-0.05". A rate of 12750000 with 6 decimals and trimming
// becomes "12.75", and 8000000 loses its whole fraction and becomes "8".
std::string scaledText(std::int64_t value, int decimals, bool trimZeros) {
    // The magnitude as unsigned, so that the most negative value has one too.
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    // 24 bytes hold the 20 digits of any uint64_t, so to_chars always has room.
    std::array<char, 24> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    std::string digits(buffer.data(), end);
    // Pads with leading zeros to one digit more than the fraction, so at least one digit ("0")
    // stands before the point.
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - fraction.size());
    if (trimZeros) {
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    }
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

// ---- Writing --------------------------------------------------------------------------------

void addExtras(Json &object, const ExtraFields &extras) {
    // Extras go in after the object's known keys, in their stored order.
    for (const ExtraField &extra : extras) {
        if (object.contains(extra.key)) continue;  // a known key wins over a stray copy
        // With exceptions off, a parse failure gives a discarded value instead of throwing.
        Json value = Json::parse(extra.json, nullptr, false);
        // Text that is no JSON (only a hand-built account can hold it) is kept as a string.
        object[extra.key] = value.is_discarded() ? Json(extra.json) : std::move(value);
    }
}

Json partyJson(const Party &party, bool withAccount) {
    Json object = Json::object();
    object["nazev"] = party.name;
    object["adresa"] = party.address;
    object["ico"] = party.ico;
    // The bank account is written only for the creditor; the debtor's object is built without
    // "ucet".
    if (withAccount) object["ucet"] = party.bankAccount;
    addExtras(object, party.extra);
    return object;
}

}  // namespace

std::optional<std::string> compactJson(std::string_view json) {
    try {
        // parse throws on invalid text; dump() with default arguments writes no indentation or
        // blanks.
        return Json::parse(json).dump();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string writeAccountFile(const Account &account) {
    Json root = Json::object();
    root["format"] = kAccountFileFormat;
    root["verze"] = kAccountFileVersion;
    root["veritel"] = partyJson(account.creditor, true);
    root["dluznik"] = partyJson(account.debtor, false);
    root["ke_dni"] = isoDateText(account.asOf);
    root["den_splatnosti_je_dnem_prodleni"] = account.dueDateIsDelayDay;
    root["naklady_1200"] = account.claimRecoveryCosts;
    Json invoices = Json::array();
    for (const Invoice &invoice : account.invoices) {
        Json object = Json::object();
        object["cislo"] = invoice.number;
        object["splatnost"] = isoDateText(invoice.dueDate);
        object["castka"] = moneyText(invoice.amount);
        // "vs" is left out when empty rather than written as an empty string.
        if (!invoice.variableSymbol.empty()) object["vs"] = invoice.variableSymbol;
        // A statutory rate is the bare string "zakonna"; a contractual one is an object with its
        // value and unit.
        if (invoice.rate.statutory) {
            object["sazba"] = "zakonna";
        } else {
            Json rate = Json::object();
            rate["hodnota"] = rateValueText(invoice.rate.value);
            rate["jednotka"] = rateUnitText(invoice.rate.unit);
            addExtras(rate, invoice.rate.extra);
            object["sazba"] = std::move(rate);
        }
        addExtras(object, invoice.extra);
        invoices.push_back(std::move(object));
    }
    root["faktury"] = std::move(invoices);
    Json payments = Json::array();
    for (const Payment &payment : account.payments) {
        Json object = Json::object();
        object["datum"] = isoDateText(payment.date);
        object["castka"] = moneyText(payment.amount);
        // "faktura" is written only for a payment that names an invoice.
        if (payment.invoice) object["faktura"] = *payment.invoice;
        if (!payment.reference.empty()) object["reference"] = payment.reference;
        addExtras(object, payment.extra);
        payments.push_back(std::move(object));
    }
    root["uhrady"] = std::move(payments);
    // Root extras are merged last, so none can replace a known key already set.
    addExtras(root, account.extra);
    // Text that is not UTF-8 can come only from outside the file; it is written replaced rather
    // than lost with the whole file.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string accountFileErrorText(const AccountFileError &error) {
    std::string text;
    // A line of 0 means the error has no position, so only the field and reason are shown.
    if (error.line > 0) {
        text = "řádek " + std::to_string(error.line) + ", sloupec " + std::to_string(error.column) +
               ": ";
    }
    if (!error.field.empty()) text += error.field + ": ";
    return text + error.reason;
}

// Money keeps both decimals, so 1200 haléře is "12.00"; rates drop trailing zeros.
std::string moneyText(Money amount) { return scaledText(amount, 2, false); }

std::string rateValueText(RateMicros rate) { return scaledText(rate, 6, true); }

std::string isoDateText(Date date) { return korvato::isoDateText(date); }

}  // namespace korvato::account
