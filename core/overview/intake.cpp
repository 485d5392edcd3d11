/*
 * Plans and applies two kinds of change to a folder of account files: incoming invoices filed
 * under their customer's account, and bank statement entries recorded as payments.
 * readFolderAccount reads each file; an unreadable one keeps the debtor recovered from its JSON
 * prefix so it can still be matched. planInvoices and planPayments only decide and explain,
 * producing targets and reasons per invoice or entry. invoiceChange and paymentChange then take a
 * file's current bytes, re-read and re-check them, and return the new bytes plus a refusal per
 * item. Changes made to a file after planning are therefore kept rather than overwritten.
 */
#include "core/overview/intake.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "core/account/accountfile.h"
#include "core/bank/pairing.h"
#include "core/calc/datetext.h"

namespace korvato::overview {

namespace {

using account::Account;
using account::Party;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Only A–Z is lowered; bytes of multi-byte UTF-8 letters pass unchanged, so "Č" stays "Č" while
// "S" becomes "s".
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// An IČO as compared: without blanks, as the account window and the ISDOC import compare it.
std::string icoKey(std::string_view ico) {
    std::string key;
    for (const char c : ico) {
        // Blanks are removed anywhere, not just trimmed: "123 45 678" gives "12345678".
        if (!isBlank(c)) key += c;
    }
    return key;
}

// A name as compared: blanks collapsed, ASCII letters in lower case ("Novák  S.R.O." is
// "novák s.r.o.").
std::string nameKey(std::string_view name) {
    std::string key;
    bool blank = false;
    for (const char c : name) {
        if (isBlank(c)) {
            // The flag is set only once something has been kept, so leading blanks are dropped;
            // trailing blanks set it but nothing follows, so they are dropped too.
            blank = !key.empty();
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        key += asciiLower(c);
    }
    return key;
}

std::string inQuotes(std::string_view text) { return "„" + std::string(text) + "“"; }

// Whom a group of invoices, or an account file, belongs to: the IČO, or the name where there
// is no IČO.
struct Debtor {
    std::string ico;    // icoKey
    std::string name;   // nameKey, only where there is no IČO
    std::string shown;  // the name as the first of them wrote it, for people

    // A debtor with neither key matches nothing; planInvoices leaves its invoices out.
    bool known() const { return !ico.empty() || !name.empty(); }
    // Gives "s IČO 12345678" when there is an IČO, otherwise the name as first written, in Czech
    // quotes.
    std::string text() const { return ico.empty() ? inQuotes(shown) : "s IČO " + ico; }
};

Debtor debtorOf(std::string_view ico, std::string_view name) {
    Debtor debtor{icoKey(ico), {}, std::string(name)};
    // The name key is filled only without an IČO, so two customers with the same IČO but
    // differently written names form one debtor.
    if (debtor.ico.empty()) debtor.name = nameKey(name);
    return debtor;
}

// A group with an IČO is the account's whose debtor has that IČO; one without, the account's
// whose debtor has no IČO and the same name.
bool belongsTo(const FolderAccount &account, const Debtor &debtor) {
    const Debtor own = debtorOf(account.debtorIco, account.debtorName);
    // Both sides go through debtorOf, so an account with an IČO never takes a name-only group and
    // vice versa; known() keeps two unnamed debtors from matching.
    return debtor.known() && own.ico == debtor.ico && own.name == debtor.name;
}

bool hasParty(const Party &party) { return !party.name.empty() || !party.ico.empty(); }

// Why an invoice of `supplier` cannot join an account of `creditor`: their IČO differ. None when
// they agree or the creditor has none.
std::optional<std::string> supplierDiffers(const Party &supplier, const Party &creditor,
                                           std::string_view file) {
    const std::string expected = icoKey(creditor.ico);
    const std::string actual = icoKey(supplier.ico);
    // A supplier without an IČO still differs from a creditor that has one; the message then says
    // the invoice gives none.
    if (expected.empty() || actual == expected) return std::nullopt;
    return "dodavatel faktury " + (actual.empty() ? "neuvádí IČO" : "má IČO " + actual) +
           ", věřitel účtu " + std::string(file) + " má IČO " + expected;
}

bool holdsNumber(const Account &account, std::string_view number) {
    // Invoice numbers are compared as exact strings, without the blank or case folding used for
    // debtors.
    return std::any_of(account.invoices.begin(), account.invoices.end(),
                       [&](const account::Invoice &invoice) { return invoice.number == number; });
}

std::string alreadyHeld(const account::Invoice &invoice, std::string_view file) {
    return "faktura číslo " + invoice.number + " už v účtu " + std::string(file) + " je";
}

// The files named in a list: all of a few, the first few of many.
std::string fileList(const std::vector<std::string> &files) {
    constexpr std::size_t kNamed = 5;
    std::string text;
    for (std::size_t i = 0; i < files.size() && i < kNamed; ++i) {
        text += (i == 0 ? "" : ", ") + files[i];
    }
    // With 7 files this gives the first five joined by ", " followed by " a další (2)"; an empty
    // list gives an empty string.
    if (files.size() > kNamed) text += " a další (" + std::to_string(files.size() - kNamed) + ")";
    return text;
}

// The debtor of a file the account's reader refuses, read from what JSON the file holds up to
// its first fault: the strings "ico" and "nazev" of the top level's "dluznik". Read as events,
// so that no file, however nested or large, is built up in memory.
class DebtorSniffer : public nlohmann::json_sax<nlohmann::json> {
public:
    // Filled with the last "ico" and "nazev" strings seen directly inside the top-level "dluznik"
    // object.
    std::string ico;
    std::string name;

    // Every value handler returns true so parsing continues; only strings are of interest.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool string(string_t &value) override {
        // Depth 2 with the flag set means directly inside "dluznik"; values nested deeper, such as
        // an array under "ico", are ignored.
        if (m_depth == 2 && m_inDebtor) {
            if (m_key == "ico") ico = value;
            if (m_key == "nazev") name = value;
        }
        return true;
    }
    bool start_object(std::size_t) override { return enter(); }
    // Arrays count toward depth but never set the debtor flag, so a "dluznik" that is an array is
    // not read.
    bool start_array(std::size_t) override {
        m_depth += 1;
        return true;
    }
    bool end_object() override { return leave(); }
    bool end_array() override { return leave(); }
    bool key(string_t &value) override {
        // Only depth-1 keys decide which top-level member the next object belongs to.
        if (m_depth == 1) m_topKey = value;
        if (m_depth == 2 && m_inDebtor) m_key = value;
        return true;
    }
    bool parse_error(std::size_t, const std::string &,
                     const nlohmann::detail::exception &) override {
        // Returning false ends the parse at the first fault; whatever was assigned before it
        // remains.
        return false;
    }

private:
    bool enter() {
        m_depth += 1;
        // The object that opens depth 2 right after the "dluznik" key is the debtor.
        if (m_depth == 2 && m_topKey == "dluznik") m_inDebtor = true;
        return true;
    }
    bool leave() {
        if (m_depth == 2) m_inDebtor = false;
        // The key is cleared on leaving any container, so a string after a nested value is not
        // taken under a stale key.
        m_key.clear();
        m_depth -= 1;
        return true;
    }

    std::int64_t m_depth = 0;
    std::string m_topKey;
    std::string m_key;
    bool m_inDebtor = false;
};

// The invoices of one customer, in the files' order.
struct Group {
    Debtor debtor;
    std::vector<std::size_t> members;  // into the invoices given
};

}  // namespace

// On success the debtor comes from the parsed account; on failure, problem holds the reader's
// error text and the debtor fields come from the sniffer, if any.
FolderAccount readFolderAccount(std::string file, std::string_view bytes) {
    FolderAccount read;
    read.file = std::move(file);
    account::AccountFileResult result = account::readAccountFile(bytes);
    if (result.ok()) {
        read.account = std::move(result.account);
        // The raw strings are kept; keying happens where they are compared, in debtorOf.
        read.debtorIco = read.account->debtor.ico;
        read.debtorName = read.account->debtor.name;
        return read;
    }
    read.problem = account::accountFileErrorText(*result.error);
    // Files over the reader's size limit are not sniffed and stay with an empty debtor.
    if (bytes.size() <= account::kMaxAccountFileBytes) {
        DebtorSniffer sniffer;
        try {
            nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sniffer);
        } catch (const nlohmann::json::exception &) {
            // What was read before the fault is kept.
        }
        read.debtorIco = std::move(sniffer.ico);
        read.debtorName = std::move(sniffer.name);
    }
    return read;
}

// Builds a file name from the debtor's name and makes it unique against taken, comparing with
// ASCII case folded.
std::string newAccountFileName(const Party &debtor, std::span<const std::string> taken) {
    // The name's characters, each kept whole: what no file system takes becomes a dash, control
    // characters and runs of blanks one blank, bytes that are no UTF-8 are left out.
    constexpr std::size_t kMaxBase = 120;
    std::string base;
    for (std::size_t i = 0; i < debtor.name.size();) {
        const std::size_t length = utf8CharLength(debtor.name, i);
        // A length of 0 marks a byte that starts no UTF-8 character; it is skipped one byte at a
        // time.
        if (length == 0) {
            ++i;
            continue;
        }
        // The limit is checked before the character is classed, so a multi-byte character is never
        // cut and the base stays at most 120 bytes.
        if (base.size() + length > kMaxBase) break;
        const char c = debtor.name[i];
        if (length > 1) {
            base.append(debtor.name, i, length);
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ' ') {
            if (!base.empty() && base.back() != ' ') base += ' ';
        } else if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            if (!base.empty()) base += '-';
        } else if (!base.empty() || (c != '.' && c != '-')) {
            base += c;
        }
        i += length;
    }
    while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
    if (base.empty()) {
        const std::string ico = icoKey(debtor.ico);
        const bool digits =
            !ico.empty() && ico.size() <= 16 &&
            std::all_of(ico.begin(), ico.end(), [](char c) { return c >= '0' && c <= '9'; });
        // With nothing usable in the name, an IČO of 1 to 16 digits gives "dluznik-<IČO>",
        // anything else just "dluznik".
        base = digits ? "dluznik-" + ico : "dluznik";
    }
    const auto lower = [](std::string_view name) {
        std::string out(name);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    };
    std::set<std::string> used;
    for (const std::string &name : taken) used.insert(lower(name));
    const std::string suffix(account::kAccountFileSuffix);
    std::string name = base + suffix;
    // Counting starts at 2: if "acme" plus the suffix is taken in any case, the next tried is
    // "ACME (2)" plus the suffix, then "(3)" and so on.
    for (int n = 2; used.contains(lower(name)); ++n) {
        name = base + " (" + std::to_string(n) + ")" + suffix;
    }
    return name;
}

// Invoices are first sorted out and grouped by debtor, then each group is matched to one folder
// account or to a new file. What cannot be filed is explained in leftOut in the invoices' order.
InvoicePlan planInvoices(std::span<const FolderAccount> folder,
                         std::span<const IncomingInvoice> invoices,
                         std::span<const std::string> taken, const Account &blank) {
    InvoicePlan plan;
    // Each left out with the place of its file, so that the list follows the files' order.
    std::vector<std::pair<std::size_t, LeftOut>> leftOut;
    // Records the invoice's index so the final list can be sorted back into input order.
    const auto leaveOut = [&](std::size_t at, std::string account, std::string reason) {
        const IncomingInvoice &left = invoices[at];
        leftOut.push_back({at, LeftOut{left.file, left.invoice, left.customer.name,
                                       std::move(account), std::move(reason)}});
    };

    std::vector<Group> groups;
    std::map<std::pair<std::string, std::string>, std::size_t> groupOf;
    std::map<std::string, std::size_t, std::less<>> firstWithNumber;
    for (std::size_t i = 0; i < invoices.size(); ++i) {
        const IncomingInvoice &incoming = invoices[i];
        // An invoice that could not be read arrives without one and carries its own refusal.
        if (!incoming.invoice) {
            leaveOut(i, {}, incoming.refusal);
            continue;
        }
        const Debtor debtor = debtorOf(incoming.customer.ico, incoming.customer.name);
        if (!debtor.known()) {
            leaveOut(i, {}, "odběratel faktury neuvádí IČO ani název");
            continue;
        }
        // The first invoice with a number wins across all customers; later ones are left out
        // naming its file. Numbers are therefore unique among all group members, which is why only
        // the account's existing invoices are checked below.
        const auto [first, fresh] = firstWithNumber.try_emplace(incoming.invoice->number, i);
        if (!fresh) {
            leaveOut(i, {},
                     "faktura číslo " + incoming.invoice->number + " je už v souboru " +
                         invoices[first->second].file);
            continue;
        }
        // Groups keep the order of their first invoice, and members keep input order.
        const auto [at, added] = groupOf.try_emplace({debtor.ico, debtor.name}, groups.size());
        if (added) groups.push_back({debtor, {}});
        groups[at->second].members.push_back(i);
    }

    // Names planned for new files are added here, so two groups never get the same new name.
    std::vector<std::string> names(taken.begin(), taken.end());
    for (const Group &group : groups) {
        std::vector<std::size_t> matches;
        for (std::size_t a = 0; a < folder.size(); ++a) {
            if (belongsTo(folder[a], group.debtor)) matches.push_back(a);
        }
        const IncomingInvoice &first = invoices[group.members.front()];
        // A file that cannot be read and whose debtor nothing tells is still the group's when
        // it has the name a new account of the group would have.
        if (matches.empty()) {
            // Compared with nothing taken, so this is the plain name a new account would start
            // from, before any " (2)" suffix.
            const std::string natural = newAccountFileName(first.customer, {});
            for (std::size_t a = 0; a < folder.size(); ++a) {
                const FolderAccount &unread = folder[a];
                // Both sides go through nameKey, so names differing only in ASCII case or blank
                // runs still match.
                if (!unread.ok() && unread.debtorIco.empty() && unread.debtorName.empty() &&
                    nameKey(unread.file) == nameKey(natural)) {
                    matches.push_back(a);
                }
            }
        }
        // With several candidate accounts the whole group is left out rather than guessing.
        if (matches.size() > 1) {
            std::vector<std::string> files;
            for (const std::size_t a : matches) files.push_back(folder[a].file);
            for (const std::size_t i : group.members) {
                leaveOut(i, {},
                         "nejednoznačné: dlužníka " + group.debtor.text() + " mají účty " +
                             fileList(files));
            }
            continue;
        }
        InvoiceTarget target;
        target.debtorIco = group.debtor.ico;
        target.debtorName = group.debtor.name;
        if (matches.size() == 1) {
            const FolderAccount &found = folder[matches.front()];
            // An unreadable file that matched, by sniffed debtor or by name, blocks the whole
            // group instead of a new file being made beside it.
            if (!found.ok()) {
                for (const std::size_t i : group.members) {
                    leaveOut(i, found.file,
                             "účet " + found.file + " nelze přečíst (" + found.problem + ")");
                }
                continue;
            }
            target.file = found.file;
            // A copy, used for the checks below; invoiceChange re-reads the file before writing.
            target.account = *found.account;
        } else {
            target.file = newAccountFileName(first.customer, names);
            target.create = true;
            names.push_back(target.file);
            // The template supplies settings, while its invoices, payments and creditor are reset
            // so nothing of another account is carried over.
            target.account = blank;
            target.account.invoices.clear();
            target.account.payments.clear();
            target.account.debtor = first.customer;
            target.account.debtor.bankAccount.clear();  // the debtor's account is none of ours
            target.account.creditor = Party{};
        }
        // An account with no creditor yet takes the supplier, as the account window's import
        // gives it.
        if (!hasParty(target.account.creditor)) target.account.creditor = first.supplier;
        for (const std::size_t i : group.members) {
            const IncomingInvoice &incoming = invoices[i];
            if (holdsNumber(target.account, incoming.invoice->number)) {
                leaveOut(i, target.file, alreadyHeld(*incoming.invoice, target.file));
                continue;
            }
            if (std::optional<std::string> differ =
                    supplierDiffers(incoming.supplier, target.account.creditor, target.file)) {
                leaveOut(i, target.file, std::move(*differ));
                continue;
            }
            target.invoices.push_back(*incoming.invoice);
            target.sources.push_back(incoming.file);
        }
        // A group whose invoices were all left out produces no target and no file.
        if (!target.invoices.empty()) plan.targets.push_back(std::move(target));
    }

    // Index order restores input order; each invoice appears at most once.
    std::stable_sort(leftOut.begin(), leftOut.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[at, item] : leftOut) plan.leftOut.push_back(std::move(item));
    return plan;
}

// Re-checks a planned target against the file's current bytes and returns new bytes only if at
// least one invoice was added; refused holds one optional reason per target invoice.
FileChange invoiceChange(const InvoiceTarget &target, std::string_view current) {
    FileChange change;
    // Entries stay empty for invoices that are added.
    change.refused.resize(target.invoices.size());
    Account account = target.account;
    if (!target.create) {
        // For new files current is ignored and the planned account is written as is.
        FolderAccount now = readFolderAccount(target.file, current);
        std::optional<std::string> refusal;
        if (!now.ok()) {
            refusal = "účet " + target.file + " nelze přečíst: " + now.problem;
        } else if (!belongsTo(now, Debtor{target.debtorIco, target.debtorName, {}})) {
            refusal = "účet " + target.file + " je mezitím jiného dlužníka";
        }
        if (refusal) {
            // A file that is now unreadable or someone else's refuses every invoice and yields no
            // bytes.
            std::fill(change.refused.begin(), change.refused.end(), refusal);
            return change;
        }
        // The current account is used, not the planned copy, so edits made since planning survive.
        account = std::move(*now.account);
        if (!hasParty(account.creditor)) account.creditor = target.account.creditor;
    }
    bool added = false;
    for (std::size_t i = 0; i < target.invoices.size(); ++i) {
        const account::Invoice &invoice = target.invoices[i];
        // Example: planned A and B, with B added to the file meanwhile, gives refused[1] =
        // "already held" and bytes holding A.
        if (holdsNumber(account, invoice.number)) {
            change.refused[i] = alreadyHeld(invoice, target.file);
            continue;
        }
        account.invoices.push_back(invoice);
        added = true;
    }
    if (added) change.bytes = account::writeAccountFile(account);
    return change;
}

// Distinct creditor bank codes of the readable accounts, in sorted order without duplicates.
std::vector<std::string> bankCodesOf(std::span<const FolderAccount> folder) {
    std::set<std::string> codes;
    for (const FolderAccount &account : folder) {
        if (account.ok())
            codes.insert(bank::creditorBankCode(account.account->creditor.bankAccount));
    }
    return {codes.begin(), codes.end()};
}

namespace {

// Returns null if any of the three indices is out of range for these files.
const bank::Entry *entryAt(const std::vector<bank::StatementFile> &files, const EntryKey &key) {
    if (key.file >= files.size()) return nullptr;
    const std::vector<bank::Statement> &statements = files[key.file].statements;
    if (key.statement >= statements.size()) return nullptr;
    const std::vector<bank::Entry> &entries = statements[key.statement].entries;
    return key.entry < entries.size() ? &entries[key.entry] : nullptr;
}

EntryKey keyOf(const bank::Decision &decision) {
    return {decision.file, decision.statement, decision.entry};
}

// Whether a verdict speaks of the one account (a payment it holds) rather than of the entry.
bool ofTheAccount(bank::Verdict verdict) {
    return verdict == bank::Verdict::AlreadyInAccount || verdict == bank::Verdict::SameAsTyped ||
           verdict == bank::Verdict::ReversalOfAdded;
}

}  // namespace

// Pairs every readable account with its bank's statements, then decides for each entry which
// account, if exactly one, takes it as a payment. Entries are listed from the first bank's
// reading.
PaymentPlan planPayments(std::span<const FolderAccount> folder,
                         const StatementsByBank &statements) {
    PaymentPlan plan;
    // Without statements there are no entries and no notes.
    if (statements.empty()) return plan;

    // Each account that can be read, paired with the statements as read for its bank.
    struct Paired {
        std::size_t account;
        // Points into the statements argument, which must outlive the plan's construction.
        const std::vector<bank::StatementFile> *files;
        bank::PairingResult result;
    };
    std::vector<Paired> paired;
    std::vector<std::string> unread;
    std::map<std::string, std::vector<std::string>> refusedBy;  // reason → files
    for (std::size_t a = 0; a < folder.size(); ++a) {
        const FolderAccount &account = folder[a];
        if (!account.ok()) {
            unread.push_back(account.file);
            continue;
        }
        const auto files =
            statements.find(bank::creditorBankCode(account.account->creditor.bankAccount));
        if (files == statements.end()) {
            refusedBy["Výpis nebyl přečten pro banku účtu věřitele."].push_back(account.file);
            continue;
        }
        bank::PairingResult result = bank::pairStatements(files->second, *account.account);
        if (result.refusal) {
            refusedBy[*result.refusal].push_back(account.file);
            continue;
        }
        paired.push_back({a, &files->second, std::move(result)});
    }
    // The unread note comes first, then one note per refusal reason in the map's order of reasons.
    if (!unread.empty()) {
        plan.notes.push_back("Účty, které nelze přečíst, úhrady nedostanou: " + fileList(unread) +
                             ".");
    }
    for (const auto &[reason, files] : refusedBy) {
        plan.notes.push_back(reason + " Úhrady nedostanou účty: " + fileList(files) + ".");
    }

    // What each account's pairing says of each entry.
    struct Said {
        std::vector<std::pair<const Paired *, const bank::Decision *>> added;
        std::vector<std::pair<const Paired *, const bank::Decision *>> held;
        const bank::Decision *ofEntry = nullptr;  // a verdict of the entry itself
        std::vector<std::pair<std::string, std::vector<std::string>>> unassigned;  // reason, files
    };
    // Keyed by the entry's file, statement and entry indices, shared across all banks' readings.
    std::map<EntryKey, Said> said;
    // paired is complete before this loop and never grows, so the pointers stored here stay valid.
    for (const Paired &p : paired) {
        const std::string &file = folder[p.account].file;
        for (const bank::Decision &decision : p.result.decisions) {
            Said &entry = said[keyOf(decision)];
            if (decision.verdict == bank::Verdict::Added) {
                entry.added.push_back({&p, &decision});
            } else if (ofTheAccount(decision.verdict)) {
                entry.held.push_back({&p, &decision});
            } else if (decision.verdict != bank::Verdict::Unassigned) {
                // Only the first such verdict, in account order, is kept.
                if (!entry.ofEntry) entry.ofEntry = &decision;
            } else {
                auto same = std::find_if(entry.unassigned.begin(), entry.unassigned.end(),
                                         [&](const auto &r) { return r.first == decision.reason; });
                if (same == entry.unassigned.end()) {
                    // Equal reasons are merged, collecting the files of every account that gave
                    // them.
                    same = entry.unassigned.insert(entry.unassigned.end(), {decision.reason, {}});
                }
                same->second.push_back(file);
            }
        }
    }

    // Entry positions are taken from the first reading in the map's order and are expected to
    // index the same entries in every bank's reading.
    const std::vector<bank::StatementFile> &firstReading = statements.begin()->second;
    for (std::size_t f = 0; f < firstReading.size(); ++f) {
        const std::vector<bank::Statement> &read = firstReading[f].statements;
        for (std::size_t s = 0; s < read.size(); ++s) {
            for (std::size_t e = 0; e < read[s].entries.size(); ++e) {
                EntryPlan &entry = plan.entries.emplace_back();
                entry.key = {f, s, e};
                entry.entry = read[s].entries[e];
                const auto found = said.find(entry.key);
                // No paired account produced any decision for this entry.
                if (found == said.end()) {
                    entry.reason = "nepřiřazeno: výpis nelze spárovat s žádným účtem složky";
                    continue;
                }
                const Said &what = found->second;
                // An account already holding the payment outweighs any other account's wish to add
                // it.
                if (!what.held.empty()) {
                    const auto [p, decision] = what.held.front();
                    entry.reason = decision->reason + " (" + folder[p->account].file + ")";
                } else if (what.added.size() > 1) {
                    std::vector<std::string> files;
                    for (const auto &[p, decision] : what.added) {
                        files.push_back(folder[p->account].file);
                    }
                    entry.reason = "nejednoznačné: " + fileList(files);
                } else if (what.added.size() == 1) {
                    const auto [p, decision] = what.added.front();
                    entry.account = p->account;
                    entry.invoice = decision->invoice;
                    // The assigned entry is replaced by its own bank's reading, if that reading
                    // has the position.
                    if (const bank::Entry *own = entryAt(*p->files, entry.key)) entry.entry = *own;
                } else if (what.ofEntry) {
                    entry.reason = what.ofEntry->reason;
                } else if (what.unassigned.empty()) {
                    entry.reason = "nepřiřazeno";
                } else {
                    // The reason most accounts give alone, the others with their files.
                    std::vector<std::pair<std::string, std::vector<std::string>>> reasons =
                        what.unassigned;
                    // A stable sort by file count: most common reason first, ties in first-seen
                    // order. Example: R1 from a and b, R2 from c gives "nepřiřazeno: R1; R2 (c)".
                    std::stable_sort(reasons.begin(), reasons.end(),
                                     [](const auto &a, const auto &b) {
                                         return a.second.size() > b.second.size();
                                     });
                    entry.reason = "nepřiřazeno: " + reasons.front().first;
                    for (std::size_t r = 1; r < reasons.size(); ++r) {
                        entry.reason +=
                            "; " + reasons[r].first + " (" + fileList(reasons[r].second) + ")";
                    }
                }
            }
        }
    }
    return plan;
}

// Re-pairs the file's current account with the statements and appends payments only for confirmed
// entries that pairing still adds; refused holds one optional reason per confirmed key.
FileChange paymentChange(std::string_view current, const StatementsByBank &statements,
                         std::span<const EntryKey> confirmed) {
    FileChange change;
    change.refused.resize(confirmed.size());
    const auto refuseAll = [&](const std::string &reason) {
        std::fill(change.refused.begin(), change.refused.end(), reason);
        return change;
    };
    // The file name is left empty; it appears in none of the messages here.
    FolderAccount now = readFolderAccount({}, current);
    if (!now.ok()) return refuseAll("účet nelze přečíst: " + now.problem);
    Account &account = *now.account;
    const auto files = statements.find(bank::creditorBankCode(account.creditor.bankAccount));
    if (files == statements.end()) {
        return refuseAll("účet věřitele se mezitím změnil, výpis pro jeho banku nebyl přečten");
    }
    // Pairing runs again on the current account, so payments added since planning now count as
    // held.
    const bank::PairingResult result = bank::pairStatements(files->second, account);
    if (result.refusal) return refuseAll(*result.refusal);

    std::map<EntryKey, std::size_t> wanted;
    // For duplicate keys emplace keeps the first index; later duplicates are never seen and are
    // refused as absent.
    for (std::size_t i = 0; i < confirmed.size(); ++i) wanted.emplace(confirmed[i], i);
    std::vector<bool> seen(confirmed.size(), false);
    // Advances on every Added decision, confirmed or not, so it indexes result.payments in the
    // order of the Added decisions.
    std::size_t payment = 0;
    bool added = false;
    for (const bank::Decision &decision : result.decisions) {
        const bool adds = decision.verdict == bank::Verdict::Added;
        const auto want = wanted.find(keyOf(decision));
        if (want != wanted.end()) {
            seen[want->second] = true;
            if (adds) {
                account.payments.push_back(result.payments[payment]);
                added = true;
            } else {
                // A confirmed entry that no longer adds gets the pairing's own reason.
                change.refused[want->second] = decision.reason;
            }
        }
        if (adds) ++payment;
    }
    for (std::size_t i = 0; i < confirmed.size(); ++i) {
        if (!seen[i]) change.refused[i] = "položka ve výpisu není";
    }
    // No bytes are returned when nothing was added.
    if (added) change.bytes = account::writeAccountFile(account);
    return change;
}

}  // namespace korvato::overview
