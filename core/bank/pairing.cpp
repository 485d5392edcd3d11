/*
 * Pairs the entries of read bank statements with the account's invoices: each entry gets one
 * decision with a verdict and reason, and accepted credits become new payments in the result.
 * pairStatements first checks every statement's account against the creditor's, or only lists the
 * accounts when none is set, and refuses the whole pairing on a mismatch. It then builds lookups
 * of invoices by variable symbol and by number, of existing payments by bank reference, and of
 * hand-typed payments by day, amount and invoice. Entries are walked in file, statement and entry
 * order. Each added payment goes into the same lookups, so later entries in the same run see it as
 * a duplicate or as the target of a reversal.
 */
#include "core/bank/pairing.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/calc/datetext.h"
#include "core/documents/checksums.h"

namespace korvato::bank {

namespace {

using account::Account;
using account::Payment;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte of 0x80 or above counts as part of a word, so an invoice number written right beside
// an accented letter is not taken as a whole word.
bool isAlnumByte(unsigned char c) {
    // Letters and digits of ASCII, and every byte of a UTF-8 sequence: "č" inside a word keeps
    // the word whole.
    return isDigit(static_cast<char>(c)) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c >= 0x80;
}

// Keeps at least one digit: "000" becomes "0", not empty.
std::string_view withoutLeadingZeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

// A variable symbol as compared: its digits without leading zeros; empty for none or for one
// that is no number (a symbol is digits only).
std::string_view symbolKey(std::string_view symbol) {
    while (!symbol.empty() && symbol.front() == ' ') symbol.remove_prefix(1);
    while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
    // A symbol holding anything but digits and outer blanks gives no key, and " 00123 " gives
    // "123"; all zeros reduce to "0", which is then treated as no symbol.
    if (symbol.empty() || !std::all_of(symbol.begin(), symbol.end(), isDigit)) return {};
    symbol = withoutLeadingZeros(symbol);
    return symbol == "0" ? std::string_view() : symbol;
}

// An account as compared: a Czech account by its prefix, number and bank code without leading
// zeros, whether written in the national form or as a Czech IBAN; any other IBAN as itself. A
// GPC statement's account has no bank code, and then compares by prefix and number alone.
struct AccountKey {
    std::string prefix;
    std::string number;
    std::string bankCode;  // empty when not known
    std::string iban;      // a foreign IBAN
};

// Text starting with a letter is read as an IBAN. A Czech IBAN holds the bank code at 4–7, the
// prefix at 8–13 and the number at 14–23, so it yields the same key as "19-2000145399/0800"
// written nationally. A missing prefix becomes "0", as does an all-zero one.
std::optional<AccountKey> accountKey(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(text.front());
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
        const IbanResult iban = parseIban(text);
        if (!iban.ok()) return std::nullopt;
        const std::string_view electronic = *iban.iban;
        if (electronic.substr(0, 2) != "CZ") return AccountKey{{}, {}, {}, *iban.iban};
        return AccountKey{std::string(withoutLeadingZeros(electronic.substr(8, 6))),
                          std::string(withoutLeadingZeros(electronic.substr(14, 10))),
                          std::string(electronic.substr(4, 4)),
                          {}};
    }
    std::string_view main = text;
    std::string_view bankCode;
    if (const std::size_t slash = main.find('/'); slash != std::string_view::npos) {
        bankCode = main.substr(slash + 1);
        main = main.substr(0, slash);
    }
    std::string_view prefix;
    if (const std::size_t dash = main.find('-'); dash != std::string_view::npos) {
        prefix = main.substr(0, dash);
        main = main.substr(dash + 1);
    }
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), isDigit);
    };
    // Rejects an empty number (as in "19-" or "/0800"), non-digits in any part, and a bank code
    // that is not four digits.
    if (main.empty() || !digits(prefix) || !digits(main) || !digits(bankCode) ||
        (!bankCode.empty() && bankCode.size() != 4)) {
        return std::nullopt;
    }
    return AccountKey{prefix.empty() ? "0" : std::string(withoutLeadingZeros(prefix)),
                      std::string(withoutLeadingZeros(main)),
                      std::string(bankCode),
                      {}};
}

// A foreign IBAN equals only the same IBAN. A missing bank code on either side matches any bank
// code, so "19-2000145399" matches "19-2000145399/0800".
bool sameAccount(const AccountKey &a, const AccountKey &b) {
    if (!a.iban.empty() || !b.iban.empty()) return a.iban == b.iban;
    const auto prefix = [](const std::string &p) { return p.empty() ? std::string("0") : p; };
    return prefix(a.prefix) == prefix(b.prefix) && a.number == b.number &&
           (a.bankCode.empty() || b.bankCode.empty() || a.bankCode == b.bankCode);
}

std::string quoted(std::string_view text) { return "„" + std::string(text) + "“"; }

// The invoices looked up by their variable symbols and their numbers.
class InvoiceLookup {
public:
    // A symbol shared by several invoices maps to kMany; a repeated invoice number keeps its first
    // invoice. Keys are views into the account's strings, so the lookup must not outlive the
    // account. m_longest bounds the substrings byMessage tries.
    explicit InvoiceLookup(const Account &account) {
        m_bySymbol.reserve(account.invoices.size());
        m_byNumber.reserve(account.invoices.size());
        for (std::size_t i = 0; i < account.invoices.size(); ++i) {
            const account::Invoice &invoice = account.invoices[i];
            if (const std::string_view key = symbolKey(invoice.variableSymbol); !key.empty()) {
                auto [at, added] = m_bySymbol.try_emplace(key, i);
                if (!added) at->second = kMany;
            }
            if (!invoice.number.empty()) {
                m_byNumber.try_emplace(invoice.number, i);
                m_longest = std::max(m_longest, invoice.number.size());
            }
        }
    }

    // The one invoice whose symbol is `symbol`; none when no invoice or several have it.
    std::optional<std::size_t> bySymbol(std::string_view symbol) const {
        const auto at = m_bySymbol.find(symbolKey(symbol));
        if (at == m_bySymbol.end() || at->second == kMany) return std::nullopt;
        return at->second;
    }
    bool symbolOfSeveral(std::string_view symbol) const {
        const auto at = m_bySymbol.find(symbolKey(symbol));
        return at != m_bySymbol.end() && at->second == kMany;
    }

    // The one invoice whose number stands in `message` as a whole word: bounded on both sides by
    // the text's ends or by characters that are neither letters nor digits. None when no number
    // does, or when the numbers of two invoices do.
    std::optional<std::size_t> byMessage(std::string_view message) const {
        // Tries every substring that starts and ends at a word boundary and is no longer than the
        // longest invoice number. For "Faktura 2024-017, děkuji", the substring starting at the
        // '2' after the blank and ending before the comma matches invoice "2024-017". With no
        // invoice numbers, nothing is tried and the result is none.
        std::optional<std::size_t> found;
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(message[i]); };
        for (std::size_t begin = 0; begin < message.size(); ++begin) {
            if (begin > 0 && isAlnumByte(at(begin - 1)) && isAlnumByte(at(begin))) continue;
            const std::size_t last = std::min(message.size(), begin + m_longest);
            for (std::size_t end = begin + 1; end <= last; ++end) {
                if (end < message.size() && isAlnumByte(at(end - 1)) && isAlnumByte(at(end))) {
                    continue;
                }
                const auto hit = m_byNumber.find(message.substr(begin, end - begin));
                if (hit == m_byNumber.end()) continue;
                // A second, different invoice makes the message ambiguous; the same invoice found
                // twice keeps it.
                if (found && *found != hit->second) return std::nullopt;
                found = hit->second;
            }
        }
        return found;
    }

private:
    // The largest size_t, never a valid invoice index.
    static constexpr std::size_t kMany = static_cast<std::size_t>(-1);
    std::unordered_map<std::string_view, std::size_t> m_bySymbol;
    std::unordered_map<std::string_view, std::size_t> m_byNumber;
    std::size_t m_longest = 0;
};

// A payment as a payment typed by hand is compared: its day, amount and invoice.
using TypedKey = std::tuple<int, unsigned, unsigned, account::Money, std::string>;
// The date is split into year, month and day so the tuple has an ordering for std::map.
TypedKey typedKey(const Date &date, account::Money amount, const std::optional<std::string> &of) {
    return {int(date.year()), unsigned(date.month()), unsigned(date.day()), amount,
            of.value_or(std::string())};
}

// Day, month and year without leading zeros, each followed by ". " except the year.
std::string dateText(const Date &date) {
    return std::to_string(unsigned(date.day())) + ". " + std::to_string(unsigned(date.month())) +
           ". " + std::to_string(int(date.year()));
}

}  // namespace

// The bank code is taken from the Czech IBAN built from the creditor's account. A foreign or
// unreadable account gives an empty code.
std::string creditorBankCode(std::string_view creditorAccount) {
    const IbanResult iban = ibanFromAccountText(creditorAccount);
    if (!iban.ok() || iban.iban->substr(0, 2) != "CZ") return {};
    return iban.iban->substr(4, 4);
}

// The falls-through return gives an empty label for a value outside the listed verdicts.
std::string verdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Added: return "přidáno";
        case Verdict::NotACredit: return "odchozí platba";
        case Verdict::Reversal: return "storno";
        case Verdict::ReversalOfAdded: return "storno přidané úhrady";
        case Verdict::NotBooked: return "nezaúčtováno";
        case Verdict::OtherCurrency: return "jiná měna";
        case Verdict::NoAmount: return "bez částky";
        case Verdict::AlreadyInAccount: return "už v účtu";
        case Verdict::SameAsTyped: return "už zapsáno ručně";
        case Verdict::Unassigned: return "nepřiřazeno";
    }
    return {};
}

PairingResult pairStatements(const std::vector<StatementFile> &files, const Account &account) {
    PairingResult result;

    // The statements must be of the creditor's account; with none set, they are reported.
    const std::optional<AccountKey> creditor = accountKey(account.creditor.bankAccount);
    // An account of blanks only counts as unset. A set account that accountKey cannot read refuses
    // the pairing before any entry is decided.
    const bool creditorSet =
        account.creditor.bankAccount.find_first_not_of(' ') != std::string::npos;
    if (creditorSet && !creditor) {
        result.refusal = "Účet věřitele " + quoted(account.creditor.bankAccount) +
                         " není číslo účtu ani IBAN, výpis s ním nelze porovnat.";
        return result;
    }
    // Keys of the accounts already listed. A statement account without a key is compared by its
    // exact text instead.
    std::vector<AccountKey> reported;
    for (const StatementFile &file : files) {
        for (const Statement &statement : file.statements) {
            const std::optional<AccountKey> own = accountKey(statement.account);
            if (!creditorSet) {
                // Each account once, however its statements write it.
                const bool seen =
                    own ? std::any_of(reported.begin(), reported.end(),
                                      [&](const AccountKey &key) { return sameAccount(key, *own); })
                        : std::find(result.statementAccounts.begin(),
                                    result.statementAccounts.end(),
                                    statement.account) != result.statementAccounts.end();
                if (!seen) result.statementAccounts.push_back(statement.account);
                if (own) reported.push_back(*own);
                continue;
            }
            // The first statement of another account, or one whose account cannot be read, refuses
            // everything; the result then holds no decisions and no payments.
            if (!own || !sameAccount(*own, *creditor)) {
                result.refusal = "Výpis je z účtu " + quoted(statement.account) +
                                 ", ale účet věřitele je " + quoted(account.creditor.bankAccount) +
                                 ".";
                return result;
            }
        }
    }

    // Payments with a bank reference go into the reference set. Those without one were typed by
    // hand and are counted per day, amount and invoice, so two identical typed payments can absorb
    // two statement entries.
    const InvoiceLookup invoices(account);
    std::unordered_set<std::string_view> references;
    std::map<TypedKey, int> typed;
    for (const Payment &payment : account.payments) {
        if (!payment.reference.empty()) {
            references.insert(payment.reference);
        } else {
            ++typed[typedKey(payment.date, payment.amount, payment.invoice)];
        }
    }
    // The payments a reversal may take back: those of the account that came from a statement,
    // then those added now, by their amount and invoice.
    struct FromStatement {
        std::size_t place;
        Date date;
        account::Money amount;
        std::optional<std::string> invoice;
    };
    // place is an index into account.payments; for payments added in this run, it continues past
    // them into result.payments.
    std::vector<FromStatement> fromStatements;
    for (std::size_t i = 0; i < account.payments.size(); ++i) {
        const Payment &payment = account.payments[i];
        if (!payment.reference.empty()) {
            fromStatements.push_back({i, payment.date, payment.amount, payment.invoice});
        }
    }

    // The variable symbol wins; the message is searched only when the symbol gives no single
    // invoice, including when several invoices share it.
    const auto invoiceOf = [&](const Entry &entry) -> std::optional<std::size_t> {
        if (auto found = invoices.bySymbol(entry.variableSymbol)) return found;
        return invoices.byMessage(entry.message);
    };

    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::vector<Statement> &statements = files[f].statements;
        for (std::size_t s = 0; s < statements.size(); ++s) {
            const std::vector<Entry> &entries = statements[s].entries;
            for (std::size_t e = 0; e < entries.size(); ++e) {
                const Entry &entry = entries[e];
                Decision &decision = result.decisions.emplace_back();
                decision.file = f;
                decision.statement = s;
                decision.entry = e;
                const auto leaveOut = [&](Verdict verdict, std::string reason) {
                    decision.verdict = verdict;
                    decision.reason = std::move(reason);
                };
                // Checks run in this order: status, currency, amount, reversal, direction, bank
                // reference, invoice, hand-typed duplicate. The first that applies gives the
                // verdict.
                if (entry.status != EntryStatus::Booked) {
                    leaveOut(Verdict::NotBooked, entry.status == EntryStatus::Pending
                                                     ? "čeká na zaúčtování"
                                                     : "jen pro informaci, nezaúčtováno");
                    continue;
                }
                if (entry.currency != "CZK") {
                    leaveOut(Verdict::OtherCurrency, "v měně " + entry.currency + ", ne v Kč");
                    continue;
                }
                // No amount means one not in whole haléře, as the reason says; zero or a negative
                // amount is also left out.
                if (!entry.amount || *entry.amount <= 0) {
                    leaveOut(Verdict::NoAmount, entry.amount ? "nulová částka"
                                                             : "částka " + entry.amountText +
                                                                   " není v celých haléřích");
                    continue;
                }
                if (entry.reversal) {
                    if (entry.direction == Direction::Debit) {
                        // A credit taken back: is it one the account holds?
                        const std::optional<std::size_t> of = invoiceOf(entry);
                        const std::optional<std::string> number =
                            of ? std::optional(account.invoices[*of].number) : std::nullopt;
                        // Searches newest first for a payment with the same amount and invoice
                        // (both may be none), dated no later than the reversal's booking day. The
                        // first such payment is taken.
                        for (auto it = fromStatements.rbegin(); it != fromStatements.rend(); ++it) {
                            if (it->amount == *entry.amount && it->invoice == number &&
                                it->date <= entry.bookingDate) {
                                decision.invoice = number;
                                decision.reversedPayment = it->place;
                                leaveOut(Verdict::ReversalOfAdded,
                                         "storno úhrady ze dne " + dateText(it->date) +
                                             ", která je v účtu; tu je třeba z účtu odebrat");
                                break;
                            }
                        }
                        // reversedPayment is set only on a match; otherwise the entry is a plain
                        // reversal.
                        if (decision.reversedPayment) continue;
                        leaveOut(Verdict::Reversal, "storno připsané platby");
                    } else {
                        leaveOut(Verdict::Reversal, "storno odchozí platby");
                    }
                    continue;
                }
                if (entry.direction != Direction::Credit) {
                    leaveOut(Verdict::NotACredit, "odchozí platba");
                    continue;
                }
                // The reference may belong to a payment already in the account or to one added
                // earlier in this run.
                if (!entry.reference.empty() && references.contains(entry.reference)) {
                    leaveOut(Verdict::AlreadyInAccount,
                             "platba s odkazem banky " + entry.reference + " už v účtu je");
                    continue;
                }
                const std::optional<std::size_t> of = invoiceOf(entry);
                if (!of) {
                    const std::string_view symbol = symbolKey(entry.variableSymbol);
                    leaveOut(Verdict::Unassigned,
                             symbol.empty()
                                 ? "bez variabilního symbolu a bez čísla faktury ve zprávě"
                             : invoices.symbolOfSeveral(symbol)
                                 ? "variabilní symbol " + std::string(symbol) +
                                       " mají v účtu několik faktur"
                                 : "variabilní symbol " + std::string(symbol) +
                                       " nemá žádná faktura účtu");
                    continue;
                }
                const std::string &number = account.invoices[*of].number;
                const auto sameTyped =
                    typed.find(typedKey(entry.bookingDate, *entry.amount, number));
                // The count drops so that each typed payment absorbs only one entry.
                if (sameTyped != typed.end() && sameTyped->second > 0) {
                    --sameTyped->second;
                    leaveOut(Verdict::SameAsTyped,
                             "ručně zapsaná úhrada téhož dne, částky a faktury už v účtu je");
                    continue;
                }
                decision.verdict = Verdict::Added;
                decision.invoice = number;
                Payment &payment = result.payments.emplace_back();
                payment.date = entry.bookingDate;
                payment.amount = *entry.amount;
                payment.invoice = number;
                payment.reference = entry.reference;
                // Recording the reference makes the same entry in a later file, or a later
                // statement, AlreadyInAccount.
                if (!entry.reference.empty()) references.insert(entry.reference);
                // With 5 payments in the account, the second payment added in this run gets place
                // 5 + 2 − 1 = 6.
                fromStatements.push_back({account.payments.size() + result.payments.size() - 1,
                                          payment.date, payment.amount, payment.invoice});
            }
        }
    }
    return result;
}

}  // namespace korvato::bank
