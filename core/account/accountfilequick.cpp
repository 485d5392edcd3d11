#include "core/account/accountfilequick.h"

#include "core/account/accountfile.h"
#include "core/account/accountfilevalues.h"
#include "core/account/invoicenumbers.h"

#include <simdjson.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvato::account {

namespace {

using namespace filevalues;
namespace ondemand = simdjson::ondemand;

// The keys of each object, in the order the file is written; a key's place is its bit in `seen`.
constexpr std::string_view kRootKeys[] = {
    "format",       "verze",   "veritel", "dluznik", "ke_dni", "den_splatnosti_je_dnem_prodleni",
    "naklady_1200", "faktury", "uhrady"};
// The keys the full reader requires: format, verze, ke_dni, den_splatnosti…, naklady_1200 and
// faktury.
constexpr std::uint32_t kRootRequired = 0b0'1111'0011;
constexpr std::string_view kPartyKeys[] = {"nazev", "adresa", "ico", "ucet"};
constexpr std::string_view kInvoiceKeys[] = {"cislo", "splatnost", "castka", "vs", "sazba"};
constexpr std::uint32_t kInvoiceRequired = 0b10111;  // all but vs
constexpr std::string_view kRateKeys[] = {"hodnota", "jednotka"};
constexpr std::string_view kPaymentKeys[] = {"datum", "castka", "faktura", "reference"};
constexpr std::uint32_t kPaymentRequired = 0b011;  // datum, castka

// Takes the field's key into `seen` and says which of `keys` it is; false for a key not among
// them or met before. The key is compared as written: one written with an escape is unknown
// here, and left to the full reader.
template <std::size_t N>
bool see(ondemand::field &field, const std::string_view (&keys)[N], std::uint32_t &seen,
         int &index) {
    const ondemand::raw_json_string key = field.key();
    for (std::size_t i = 0; i < N; ++i) {
        if (key.unsafe_is_equal(keys[i])) {
            const std::uint32_t bit = std::uint32_t{1} << i;
            if ((seen & bit) != 0) return false;
            seen |= bit;
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// A string's text: read where it stands in the bytes when it has no escape, which is nearly
// always, and decoded by the parser when it has one.
bool takeString(ondemand::value &value, std::string_view &into) {
    const std::string_view raw = value.raw_json_token();
    if (raw.empty() || raw.front() != '"') return false;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            into = raw.substr(1, i - 1);
            return true;
        }
        if (c == '\\') return !value.get_string().get(into);
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return false;
}

bool isNull(ondemand::value &value) {
    bool null = false;
    return !value.is_null().get(null) && null;
}

// A text that may be null, which leaves it empty.
bool takeText(ondemand::value &value, std::string &into) {
    std::string_view text;
    if (takeString(value, text)) {
        into.assign(text);
        return true;
    }
    return isNull(value);
}

bool takeDate(ondemand::value &value, Date &into) {
    std::string_view text;
    if (!takeString(value, text)) return false;
    const std::optional<Date> date = readIsoDate(text);
    if (!date) return false;
    into = *date;
    return true;
}

bool takeBool(ondemand::value &value, bool &into) { return !value.get_bool().get(into); }

// A decimal written as a string, as this program writes it; a JSON number is left to the full
// reader, which reads it from its text.
bool takeDecimal(ondemand::value &value, int decimals, std::int64_t max, std::int64_t &into) {
    std::string_view text;
    if (!takeString(value, text)) return false;
    const Decimal decimal = readDecimal(text, decimals, false);
    if (decimal.problem != DecimalProblem::None || decimal.scaled > max) return false;
    into = decimal.scaled;
    return true;
}

bool takeAmount(ondemand::value &value, Money &into) {
    std::int64_t haler = 0;
    if (!takeDecimal(value, 2, kMaxAmount, haler) || haler == 0) return false;
    into = haler;
    return true;
}

// Reads an object field by field: each key one of `keys`, met once, its value read by
// `take(key, value)`; false as soon as anything is not as the program writes it, or when a key
// of `required` is missing.
template <std::size_t N, typename Take>
bool takeFields(ondemand::object &object, const std::string_view (&keys)[N], std::uint32_t required,
                Take &&take) {
    std::uint32_t seen = 0;
    for (auto next : object) {
        ondemand::field field;
        int key = 0;
        if (std::move(next).get(field) || !see(field, keys, seen, key)) return false;
        if (!take(key, field.value())) return false;
    }
    return (seen & required) == required;
}

// The same for a value that must be an object.
template <typename Value, std::size_t N, typename Take>
bool takeObject(Value &&value, const std::string_view (&keys)[N], std::uint32_t required,
                Take &&take) {
    ondemand::object object;
    if (std::forward<Value>(value).get_object().get(object)) return false;
    return takeFields(object, keys, required, std::forward<Take>(take));
}

// Each element of an array, an object, read by `takeElement(value)`. The elements are counted
// first, and `reserve(count)` called, so that the account's lists get their room at once.
template <typename Reserve, typename TakeElement>
bool takeArray(ondemand::value &value, Reserve &&reserve, TakeElement &&takeElement) {
    ondemand::array array;
    std::size_t count = 0;
    if (value.get_array().get(array) || array.count_elements().get(count)) return false;
    reserve(count);
    for (auto next : array) {
        ondemand::value element;
        if (std::move(next).get(element) || !takeElement(element)) return false;
    }
    return true;
}

bool takeParty(ondemand::value &value, Party &party, bool withBankAccount) {
    return takeObject(value, kPartyKeys, 0, [&](int key, ondemand::value &item) {
        std::string *into = key == 0   ? &party.name
                            : key == 1 ? &party.address
                            : key == 2 ? &party.ico
                                       : &party.bankAccount;
        return (key != 3 || withBankAccount) && takeText(item, *into);
    });
}

bool takeRate(ondemand::value &value, InvoiceRate &rate) {
    std::string_view text;
    if (takeString(value, text)) {
        if (text != "zakonna") return false;
        rate = InvoiceRate{};
        return true;
    }
    rate.statutory = false;
    return takeObject(value, kRateKeys, 0b11, [&](int key, ondemand::value &item) {
        if (key == 0) return takeDecimal(item, 6, kMaxRateMicros, rate.value);
        const std::optional<RateUnit> unit =
            takeString(item, text) ? rateUnitFromText(text) : std::nullopt;
        if (unit) rate.unit = *unit;
        return unit.has_value();
    });
}

bool takeInvoice(ondemand::value &value, Account &account, InvoiceNumberIndex &numbers) {
    Invoice &invoice = account.invoices.emplace_back();
    return takeObject(value, kInvoiceKeys, kInvoiceRequired, [&](int key, ondemand::value &item) {
        switch (key) {
            case 0: {
                std::string_view number;
                if (!takeString(item, number) || number.empty()) return false;
                invoice.number.assign(number);
                const auto place =
                    static_cast<InvoiceNumberIndex::Place>(account.invoices.size() - 1);
                return !numbers.add(invoice.number, InvoiceNumberIndex::hashOf(number), place,
                                    account.invoices);
            }
            case 1: return takeDate(item, invoice.dueDate);
            case 2: return takeAmount(item, invoice.amount);
            case 3: return takeText(item, invoice.variableSymbol);
            default: return takeRate(item, invoice.rate);
        }
    });
}

bool takePayment(ondemand::value &value, Account &account) {
    Payment &payment = account.payments.emplace_back();
    return takeObject(value, kPaymentKeys, kPaymentRequired, [&](int key, ondemand::value &item) {
        if (key == 0) return takeDate(item, payment.date);
        if (key == 1) return takeAmount(item, payment.amount);
        if (key == 3) return takeText(item, payment.reference);
        std::string_view number;
        if (!takeString(item, number)) return isNull(item);
        payment.invoice.emplace(number);
        return true;
    });
}

bool takeRoot(ondemand::document &document, Account &account, InvoiceNumberIndex &numbers) {
    return takeObject(document, kRootKeys, kRootRequired, [&](int key, ondemand::value &item) {
        switch (key) {
            case 0: {
                std::string_view format;
                return takeString(item, format) && format == kAccountFileFormat;
            }
            case 1: {
                // This program's version, written as it writes it; anything else is judged by
                // the full reader.
                static_assert(kAccountFileVersion == 1);
                const std::string_view version = item.raw_json_token();
                return version.substr(0, version.find_last_not_of(" \t\r\n") + 1) == "1";
            }
            case 2: return takeParty(item, account.creditor, true);
            case 3: return takeParty(item, account.debtor, false);
            case 4: return takeDate(item, account.asOf);
            case 5: return takeBool(item, account.dueDateIsDelayDay);
            case 6: return takeBool(item, account.claimRecoveryCosts);
            case 7:
                return takeArray(
                    item,
                    [&](std::size_t count) {
                        account.invoices.reserve(count);
                        numbers.reserve(count);
                    },
                    [&](ondemand::value &element) {
                        return takeInvoice(element, account, numbers);
                    });
            default:
                return takeArray(
                    item, [&](std::size_t count) { account.payments.reserve(count); },
                    [&](ondemand::value &element) { return takePayment(element, account); });
        }
    });
}

}  // namespace

std::optional<Account> readAccountFileQuickly(std::string_view bytes, std::size_t roomAfter) {
    // What the full reader alone reads: a file too large, which it refuses, and a byte-order
    // mark, which it steps over.
    if (bytes.size() > kMaxAccountFileBytes || bytes.starts_with("\xEF\xBB\xBF")) {
        return std::nullopt;
    }
    // The parser finds where every token starts at once, and the account is read token by token
    // from there: no tree of the whole file is built. It reads a few bytes past the end: where
    // the caller has not left room for them, it reads a copy that has.
    static_assert(kAccountFileReadingRoom >= simdjson::SIMDJSON_PADDING);
    std::optional<simdjson::padded_string> copy;
    simdjson::padded_string_view padded(bytes.data(), bytes.size(), bytes.size() + roomAfter);
    if (roomAfter < simdjson::SIMDJSON_PADDING) {
        copy.emplace(bytes.data(), bytes.size());
        padded = static_cast<simdjson::padded_string_view>(*copy);
    }
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(padded).get(document)) return std::nullopt;
    Account account;
    InvoiceNumberIndex numbers;
    if (!takeRoot(document, account, numbers)) return std::nullopt;
    // Nothing may follow the account.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
    // A payment naming an invoice the account does not have is an error the full reader places.
    for (const Payment &payment : account.payments) {
        if (payment.invoice &&
            !numbers.find(*payment.invoice, InvoiceNumberIndex::hashOf(*payment.invoice),
                          account.invoices)) {
            return std::nullopt;
        }
    }
    return account;
}

}  // namespace korvato::account
