#include "core/accountfilequick.h"

#include "core/accountfile.h"
#include "core/accountfilevalues.h"
#include "core/invoicenumbers.h"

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
constexpr std::string_view kPaymentKeys[] = {"datum", "castka", "faktura"};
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

bool takeParty(ondemand::value &value, Party &party, bool withBankAccount) {
    ondemand::object object;
    if (value.get_object().get(object)) return false;
    std::uint32_t seen = 0;
    for (auto next : object) {
        ondemand::field field;
        int key = 0;
        if (std::move(next).get(field) || !see(field, kPartyKeys, seen, key)) return false;
        std::string *into = key == 0   ? &party.name
                            : key == 1 ? &party.address
                            : key == 2 ? &party.ico
                                       : &party.bankAccount;
        if ((key == 3 && !withBankAccount) || !takeText(field.value(), *into)) return false;
    }
    return true;
}

bool takeRate(ondemand::value &value, InvoiceRate &rate) {
    std::string_view text;
    if (takeString(value, text)) {
        if (text != "zakonna") return false;
        rate = InvoiceRate{};
        return true;
    }
    ondemand::object object;
    if (value.get_object().get(object)) return false;
    rate.statutory = false;
    std::uint32_t seen = 0;
    for (auto next : object) {
        ondemand::field field;
        int key = 0;
        if (std::move(next).get(field) || !see(field, kRateKeys, seen, key)) return false;
        if (key == 0) {
            if (!takeDecimal(field.value(), 6, kMaxRateMicros, rate.value)) return false;
        } else {
            if (!takeString(field.value(), text)) return false;
            const std::optional<RateUnit> unit = rateUnitFromText(text);
            if (!unit) return false;
            rate.unit = *unit;
        }
    }
    return seen == 0b11;
}

// The array's elements counted first, so that the account's lists get their room at once.
bool openArray(ondemand::value &value, ondemand::array &array, std::size_t &count) {
    return !value.get_array().get(array) && !array.count_elements().get(count);
}

bool takeInvoices(ondemand::value &value, Account &account, InvoiceNumberIndex &numbers) {
    ondemand::array array;
    std::size_t count = 0;
    if (!openArray(value, array, count)) return false;
    account.invoices.reserve(count);
    numbers.reserve(count);
    for (auto next : array) {
        ondemand::object object;
        if (next.get_object().get(object)) return false;
        Invoice &invoice = account.invoices.emplace_back();
        std::uint32_t seen = 0;
        for (auto nextField : object) {
            ondemand::field field;
            int key = 0;
            if (std::move(nextField).get(field) || !see(field, kInvoiceKeys, seen, key))
                return false;
            ondemand::value &item = field.value();
            bool taken = false;
            switch (key) {
                case 0: {
                    std::string_view number;
                    taken = takeString(item, number) && !number.empty();
                    if (!taken) break;
                    invoice.number.assign(number);
                    const auto place =
                        static_cast<InvoiceNumberIndex::Place>(account.invoices.size() - 1);
                    taken = !numbers.add(invoice.number, InvoiceNumberIndex::hashOf(number), place,
                                         account.invoices);
                    break;
                }
                case 1: taken = takeDate(item, invoice.dueDate); break;
                case 2: taken = takeAmount(item, invoice.amount); break;
                case 3: taken = takeText(item, invoice.variableSymbol); break;
                default: taken = takeRate(item, invoice.rate); break;
            }
            if (!taken) return false;
        }
        if ((seen & kInvoiceRequired) != kInvoiceRequired) return false;
    }
    return true;
}

bool takePayments(ondemand::value &value, Account &account) {
    ondemand::array array;
    std::size_t count = 0;
    if (!openArray(value, array, count)) return false;
    account.payments.reserve(count);
    for (auto next : array) {
        ondemand::object object;
        if (next.get_object().get(object)) return false;
        Payment &payment = account.payments.emplace_back();
        std::uint32_t seen = 0;
        for (auto nextField : object) {
            ondemand::field field;
            int key = 0;
            if (std::move(nextField).get(field) || !see(field, kPaymentKeys, seen, key))
                return false;
            ondemand::value &item = field.value();
            bool taken = false;
            if (key == 0) {
                taken = takeDate(item, payment.date);
            } else if (key == 1) {
                taken = takeAmount(item, payment.amount);
            } else {
                std::string_view number;
                taken = takeString(item, number);
                if (taken) {
                    payment.invoice.emplace(number);
                } else {
                    taken = isNull(item);
                }
            }
            if (!taken) return false;
        }
        if ((seen & kPaymentRequired) != kPaymentRequired) return false;
    }
    return true;
}

bool takeRoot(ondemand::document &document, Account &account, InvoiceNumberIndex &numbers) {
    ondemand::object object;
    if (document.get_object().get(object)) return false;
    std::uint32_t seen = 0;
    for (auto next : object) {
        ondemand::field field;
        int key = 0;
        if (std::move(next).get(field) || !see(field, kRootKeys, seen, key)) return false;
        ondemand::value &item = field.value();
        bool taken = false;
        switch (key) {
            case 0: {
                std::string_view format;
                taken = takeString(item, format) && format == kAccountFileFormat;
                break;
            }
            case 1: {
                // This program's version, written as it writes it; anything else is judged by
                // the full reader.
                const std::string_view version = item.raw_json_token();
                taken = version.substr(0, version.find_last_not_of(" \t\r\n") + 1) == "1";
                static_assert(kAccountFileVersion == 1);
                break;
            }
            case 2: taken = takeParty(item, account.creditor, true); break;
            case 3: taken = takeParty(item, account.debtor, false); break;
            case 4: taken = takeDate(item, account.asOf); break;
            case 5: taken = takeBool(item, account.dueDateIsDelayDay); break;
            case 6: taken = takeBool(item, account.claimRecoveryCosts); break;
            case 7: taken = takeInvoices(item, account, numbers); break;
            default: taken = takePayments(item, account); break;
        }
        if (!taken) return false;
    }
    return (seen & kRootRequired) == kRootRequired;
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
