/*
 * Tests how invoices and bank statement entries are taken into a folder of account files. Accounts
 * are built in memory, written with writeAccountFile and read back with readFolderAccount, so each
 * test works on real file bytes. The work runs in two steps. A plan (planInvoices, planPayments)
 * decides which file each item goes to, or why it is left out. A change (invoiceChange,
 * paymentChange) then judges the target again against the file's current bytes and returns the
 * bytes to write, with one refusal slot per item. newAccountFileName supplies names for new files,
 * and bankCodesOf tells which bank's statements the folder needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/account/accountfile.h"
#include "core/overview/intake.h"
#include "tests/core/bank/samples.h"

using namespace korvato;
using namespace korvato::overview;
using namespace std::chrono;
namespace ka = korvato::account;

namespace {

using bank::test::credit;
using bank::test::invoice;

constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

ka::Party party(std::string name, std::string ico, std::string bankAccount = {}) {
    ka::Party made;
    made.name = std::move(name);
    made.ico = std::move(ico);
    made.bankAccount = std::move(bankAccount);
    return made;
}

// The creditor of every account and incoming invoice unless a test passes another. Its bank
// account ends in /0800, which is why bankCodesOf later yields "0800", and its prefix 19 is what
// sets the other creditor's account apart.
const ka::Party kSupplier = party("Kovárna Vrba s.r.o.", "12345679", "19-2000145399/0800");

// Every account keeps the same day, so that only parties and invoices differ between cases.
ka::Account accountOf(ka::Party debtor, std::vector<ka::Invoice> invoices,
                      ka::Party creditor = kSupplier) {
    ka::Account account;
    account.creditor = std::move(creditor);
    account.debtor = std::move(debtor);
    account.asOf = date(2026, 12, 13);
    account.invoices = std::move(invoices);
    return account;
}

// Passes the account through the real writer and the lenient folder reader, so the folder entry is
// what intake would see on disk.
FolderAccount folderAccount(const std::string &file, const ka::Account &account) {
    return readFolderAccount(file, ka::writeAccountFile(account));
}

// The parameters take the customer before the supplier, but the aggregate is filled supplier
// first. The last member is left empty.
IncomingInvoice incoming(std::string file, ka::Invoice read, ka::Party customer,
                         ka::Party supplier = kSupplier) {
    return {std::move(file), std::move(read), std::move(supplier), std::move(customer), {}};
}

// Returns nothing when the change wrote no bytes. The streamed error text is evaluated only when
// the expectation fails, so *read.error is not touched on success.
std::optional<ka::Account> readBack(const std::optional<std::string> &bytes) {
    if (!bytes) return std::nullopt;
    ka::AccountFileResult read = ka::readAccountFile(*bytes);
    EXPECT_TRUE(read.ok()) << ka::accountFileErrorText(*read.error);
    return read.account;
}

// Keeps the invoices' order, so tests can check where new invoices were appended.
std::vector<std::string> numbersOf(const std::vector<ka::Invoice> &invoices) {
    std::vector<std::string> numbers;
    for (const ka::Invoice &held : invoices) numbers.push_back(held.number);
    return numbers;
}

}  // namespace

// Even a file that fails to read must still give its debtor when the debtor object sits at the top
// level, so that invoices can be matched to it and refused there.
TEST(Intake, AnAccountFileThatCannotBeReadStillTellsItsDebtor) {
    struct Row {
        const char *name;
        std::string bytes;
        bool ok;
        std::string ico;
        std::string debtor;
    };
    const std::string written = ka::writeAccountFile(accountOf(party("Alfa a.s.", "11111111"), {}));
    std::string newer = written;
    // "\"verze\": 1" is 10 characters. This relies on the writer's exact spacing, and replace
    // would throw if find returned npos.
    newer.replace(newer.find("\"verze\": 1"), 10, "\"verze\": 9");
    const Row rows[] = {
        {"as written", written, true, "11111111", "Alfa a.s."},
        {"newer version", newer, false, "11111111", "Alfa a.s."},
        {"cut after the debtor", written.substr(0, written.find("\"ke_dni\"")), false, "11111111",
         "Alfa a.s."},
        {"debtor nested deeper is none",
         R"({"x": {"dluznik": {"ico": "1"}}, "dluznik": [{"ico": "2"}]})", false, "", ""},
        {"no JSON", "\x01\x02 nic", false, "", ""},
        {"nested a million deep", std::string(1'000'000, '['), false, "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const FolderAccount read = readFolderAccount("a.korvato", row.bytes);
        EXPECT_EQ(read.ok(), row.ok);
        // A problem text is present exactly when the read fails.
        EXPECT_EQ(read.problem.empty(), row.ok);
        EXPECT_EQ(read.debtorIco, row.ico);
        EXPECT_EQ(read.debtorName, row.debtor);
    }
}

// The leading "../" and every later slash must not leave the folder. Inner slashes become dashes,
// and leading dots, dashes and blanks are trimmed. Runs of whitespace and control characters
// collapse to one space. Each of the refused characters ? and " becomes its own dash, hence "--".
// With no usable name, "dluznik" is used, followed by the IČO with its blanks removed.
TEST(Intake, NewAccountFileIsNamedSafelyAfterTheDebtor) {
    struct Row {
        const char *name;
        ka::Party debtor;
        std::vector<std::string> taken;
        std::string file;
    };
    // Taken names are compared without regard to case, extension included, and suffixes count up
    // from (2). The long name loses all of its č rather than keep half of one two-byte character.
    // Bytes that are not UTF-8 are dropped.
    const Row rows[] = {
        {"company",
         party("Pekařství U Mlýna a.s.", "87654326"),
         {},
         "Pekařství U Mlýna a.s.korvato"},
        {"slashes and a way up", party("../etc/A/S Novák", ""), {}, "etc-A-S Novák.korvato"},
        {"leading dots, dashes, blanks", party("  .-.skryty  ", ""), {}, "skryty.korvato"},
        {"line break and control",
         party("Firma\n   s.r.o.\x01x", ""),
         {},
         "Firma s.r.o. x.korvato"},
        {"characters file systems refuse",
         party("A:B*C?\"D<E>F|G\\H", ""),
         {},
         "A-B-C--D-E-F-G-H.korvato"},
        {"no name, IČO", party("", "123 45 678"), {}, "dluznik-12345678.korvato"},
        {"only dots", party("...", ""), {}, "dluznik.korvato"},
        {"taken, in another case",
         party("Novák", ""),
         {"NOVáK.korvato", "Novák.KORVATO"},
         "Novák (2).korvato"},
        {"suffixes taken too",
         party("Novák", ""),
         {"Novák.korvato", "novák (2).korvato"},
         "Novák (3).korvato"},
        {"long name cut at a character",
         party(std::string(119, 'x') + "čččč", ""),
         {},
         std::string(119, 'x') + ".korvato"},
        {"bytes that are no UTF-8",
         party("Al\xFF\xFE"
               "fa",
               ""),
         {},
         "Alfa.korvato"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(newAccountFileName(row.debtor, row.taken), row.file);
    }
}

// Gama's file claims version 9, so it cannot be read, yet it still names its debtor by IČO.
TEST(Intake, InvoicesGoToTheirDebtorsAccountsOrToNewOnes) {
    std::string unreadable = ka::writeAccountFile(accountOf(party("Gama", "33333333"), {}));
    unreadable.replace(unreadable.find("\"verze\": 1"), 10, "\"verze\": 9");
    // Beta appears twice because IČO blanks are ignored, so "2222 2222" is the same debtor.
    // Delta's file is unreadable and names no debtor, but it holds the very name a new Delta
    // account would take.
    const std::vector<FolderAccount> folder = {
        folderAccount("alfa.korvato", accountOf(party("Alfa a.s.", "11111111"), {invoice("FV-1")})),
        folderAccount("beta.korvato", accountOf(party("Beta", "22222222"), {})),
        folderAccount("beta-kopie.korvato", accountOf(party("Beta", "2222 2222"), {})),
        readFolderAccount("gama.korvato", unreadable),
        readFolderAccount("Delta s.r.o.korvato", "rozbitý soubor"),
        // A debtor without an IČO is matched by name, and only by an account without one.
        folderAccount("epsilon.korvato", accountOf(party("Epsilon", "55555555"), {})),
    };
    // "jan novák.korvato" is taken without being an account, so Jan Novák's new file must step to
    // (2).
    const std::vector<std::string> taken = {
        "alfa.korvato",        "beta.korvato",    "beta-kopie.korvato", "gama.korvato",
        "Delta s.r.o.korvato", "epsilon.korvato", "jan novák.korvato"};
    // An invoice already refused by the reader passes into leftOut with its own text and no
    // customer or account.
    IncomingInvoice refused;
    refused.file = "dobropis.isdoc";
    refused.refusal = "dobropis.isdoc: dobropis nelze přidat jako fakturu";
    // a2 and a3 test two kinds of duplicate: FV-1 already in alfa's file, and FV-2 twice in this
    // run, where the first file to name it wins.
    const std::vector<IncomingInvoice> invoices = {
        incoming("a1.isdoc", invoice("FV-2"), party("Alfa a.s.", "11111111")),
        incoming("a2.isdoc", invoice("FV-1"), party("Alfa a.s.", "1111 1111")),
        incoming("a3.isdocx", invoice("FV-2"), party("Alfa a.s.", "11111111")),
        incoming("b.isdoc", invoice("FV-3"), party("Beta", "22222222")),
        incoming("g.isdoc", invoice("FV-4"), party("Gama", "33333333")),
        refused,
        incoming("n1.isdoc", invoice("FV-5"), party("Jan  Novák", "")),
        incoming("n2.isdoc", invoice("FV-6"), party("jan novák", "")),
        incoming("x.isdoc", invoice("FV-7"), party("Alfa a.s.", "11111111"),
                 party("Jiný dodavatel", "99999999")),
        incoming("d.isdoc", invoice("FV-8"), party("Delta s.r.o.", "44444444")),
        incoming("e.isdoc", invoice("FV-9"), party("Epsilon", "")),
    };
    // The blank's settings are what a new account starts from, checked below through
    // dueDateIsDelayDay.
    ka::Account blank;
    blank.asOf = date(2026, 12, 13);
    blank.dueDateIsDelayDay = true;

    const InvoicePlan plan = planInvoices(folder, invoices, taken, blank);

    // Targets follow the order of their first invoice: a1, n1, e.
    ASSERT_EQ(plan.targets.size(), 3u);
    const InvoiceTarget &alfa = plan.targets[0];
    EXPECT_EQ(alfa.file, "alfa.korvato");
    EXPECT_FALSE(alfa.create);
    EXPECT_EQ(numbersOf(alfa.invoices), std::vector<std::string>{"FV-2"});
    EXPECT_EQ(alfa.sources, std::vector<std::string>{"a1.isdoc"});
    // Jan Novák has no IČO: both invoices by his name, into a new file beside the name taken.
    const InvoiceTarget &novak = plan.targets[1];
    EXPECT_EQ(novak.file, "Jan Novák (2).korvato");
    EXPECT_TRUE(novak.create);
    EXPECT_EQ(numbersOf(novak.invoices), (std::vector<std::string>{"FV-5", "FV-6"}));
    EXPECT_EQ(novak.account.creditor, kSupplier);
    EXPECT_EQ(novak.account.debtor.name, "Jan  Novák");
    EXPECT_TRUE(novak.account.dueDateIsDelayDay);
    // epsilon.korvato has an IČO and this invoice has none, so no match is made and a new file is
    // planned instead.
    EXPECT_EQ(plan.targets[2].file, "Epsilon (2).korvato");
    EXPECT_TRUE(plan.targets[2].create);

    struct Left {
        std::string source;
        std::string customer;
        std::string account;
        std::string reason;
    };
    // leftOut keeps the invoices' input order.
    const std::vector<Left> expected = {
        {"a2.isdoc", "Alfa a.s.", "alfa.korvato", "faktura číslo FV-1 už v účtu alfa.korvato je"},
        {"a3.isdocx", "Alfa a.s.", "", "faktura číslo FV-2 je už v souboru a1.isdoc"},
        {"b.isdoc", "Beta", "",
         "nejednoznačné: dlužníka s IČO 22222222 mají účty beta.korvato, beta-kopie.korvato"},
        {"g.isdoc", "Gama", "gama.korvato", "účet gama.korvato nelze přečíst ("},
        {"dobropis.isdoc", "", "", "dobropis.isdoc: dobropis nelze přidat jako fakturu"},
        {"x.isdoc", "Alfa a.s.", "alfa.korvato",
         "dodavatel faktury má IČO 99999999, věřitel účtu alfa.korvato má IČO 12345679"},
        {"d.isdoc", "Delta s.r.o.", "Delta s.r.o.korvato",
         "účet Delta s.r.o.korvato nelze přečíst ("},
    };
    ASSERT_EQ(plan.leftOut.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].source);
        EXPECT_EQ(plan.leftOut[i].source, expected[i].source);
        EXPECT_EQ(plan.leftOut[i].account, expected[i].account);
        EXPECT_EQ(plan.leftOut[i].customer, expected[i].customer);
        // Compared as a prefix, because the unreadable cases append the reader's error after "(".
        EXPECT_EQ(plan.leftOut[i].reason.substr(0, expected[i].reason.size()), expected[i].reason);
    }
}

// Two accounts of one debtor known by name only: the invoice goes to neither, and the reason
// names the debtor as the invoice writes it, not as names are compared.
TEST(Intake, ADebtorKnownByNameInTwoAccountsIsNamedAsWritten) {
    // The two names differ only in case and spacing, so both match the invoice.
    const std::vector<FolderAccount> folder = {
        folderAccount("novak.korvato", accountOf(party("Jan Novak", ""), {})),
        folderAccount("novak-2.korvato", accountOf(party("JAN  NOVAK", ""), {})),
    };
    const std::vector<IncomingInvoice> invoices = {
        incoming("n.isdoc", invoice("FV-1"), party("jan  Novak", ""))};
    ka::Account blank;
    blank.asOf = date(2026, 12, 13);
    const InvoicePlan plan = planInvoices(folder, invoices, {}, blank);
    ASSERT_EQ(plan.leftOut.size(), 1u);
    EXPECT_EQ(plan.leftOut[0].reason,
              "nejednoznačné: dlužníka „jan  Novak“ mají účty novak.korvato, novak-2.korvato");
    EXPECT_TRUE(plan.targets.empty());
}

// The plan is made once. invoiceChange re-reads whatever the file holds at writing time and
// refuses, per invoice, whatever no longer fits.
TEST(Intake, EachFileIsJudgedAgainFromWhatItHoldsWhenWritten) {
    ka::Account alfa = accountOf(party("Alfa a.s.", "11111111"), {invoice("FV-1")});
    // An unknown key with its raw JSON value must survive the rewrite.
    alfa.extra = {{"poznamka", "\"zachovat\""}};
    const std::vector<FolderAccount> folder = {folderAccount("alfa.korvato", alfa)};
    const std::vector<IncomingInvoice> invoices = {
        incoming("a.isdoc", invoice("FV-2"), party("Alfa a.s.", "11111111")),
        incoming("b.isdoc", invoice("FV-3"), party("Alfa a.s.", "11111111")),
        incoming("n.isdoc", invoice("N-1"), party("Nový odběratel", "66666666")),
    };
    ka::Account blank;
    blank.asOf = date(2026, 12, 13);
    const InvoicePlan plan = planInvoices(folder, invoices, {}, blank);
    ASSERT_EQ(plan.targets.size(), 2u);
    ASSERT_TRUE(plan.leftOut.empty());
    const InvoiceTarget &target = plan.targets[0];

    // Meanwhile the file gained FV-3 and a payment. FV-3 is then refused as already present, FV-2
    // is appended after it, and the payment is kept.
    ka::Account gained = alfa;
    gained.invoices.push_back(invoice("FV-3"));
    gained.payments.push_back({date(2026, 2, 1), 100, "FV-1"});
    ka::Account otherDebtor = alfa;
    otherDebtor.debtor.ico = "77777777";
    struct Row {
        const char *name;
        std::string current;
        std::vector<std::string> numbers;  // the file's invoices after; none when not written
        std::vector<std::string> refusals;
    };
    const Row rows[] = {
        {"unchanged", ka::writeAccountFile(alfa), {"FV-1", "FV-2", "FV-3"}, {"", ""}},
        {"gained one meanwhile",
         ka::writeAccountFile(gained),
         {"FV-1", "FV-3", "FV-2"},
         {"", "faktura číslo FV-3 už v účtu alfa.korvato je"}},
        {"now another debtor's",
         ka::writeAccountFile(otherDebtor),
         {},
         {"účet alfa.korvato je mezitím jiného dlužníka",
          "účet alfa.korvato je mezitím jiného dlužníka"}},
        {"no longer readable",
         "{",
         {},
         {"účet alfa.korvato nelze přečíst: ", "účet alfa.korvato nelze přečíst: "}},
    };
    // An empty optional means the invoice was accepted, read as "" through value_or.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const FileChange change = invoiceChange(target, row.current);
        ASSERT_EQ(change.refused.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(change.refused[i].value_or("").substr(0, row.refusals[i].size()),
                      row.refusals[i]);
        }
        const std::optional<ka::Account> after = readBack(change.bytes);
        EXPECT_EQ(after.has_value(), !row.numbers.empty());
        if (!after) continue;
        EXPECT_EQ(numbersOf(after->invoices), row.numbers);
        // Only the unchanged row lacks the payment added to the other rows.
        EXPECT_EQ(after->payments.size(), row.name == std::string("unchanged") ? 0u : 1u);
        EXPECT_EQ(after->extra, alfa.extra);
    }

    // A new file is its whole account: the parties, the blank's settings and the invoice.
    const FileChange created = invoiceChange(plan.targets[1], {});
    const std::optional<ka::Account> made = readBack(created.bytes);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->debtor, party("Nový odběratel", "66666666"));
    EXPECT_EQ(made->creditor, kSupplier);
    EXPECT_EQ(numbersOf(made->invoices), std::vector<std::string>{"N-1"});
}

// The second argument of invoice() and credit() is the variable symbol. A-2 and B-2 share 2024002,
// so REF-AB pairs with two accounts and goes to neither. "0002024003" still matches B-3's 2024003,
// so leading zeros do not count.
TEST(Intake, StatementEntriesGoToTheOneAccountTheyPairWith) {
    ka::Account a =
        accountOf(party("A", "1"), {invoice("A-1", "2024001"), invoice("A-2", "2024002")});
    ka::Account b =
        accountOf(party("B", "2"), {invoice("B-2", "2024002"), invoice("B-3", "2024003")});
    ka::Payment held{date(2026, 3, 1), 700, "B-3"};
    held.reference = "REF-HELD";
    b.payments.push_back(held);
    // The statement is not of this creditor's account: refused whole.
    ka::Account other = accountOf(party("C", "3"), {invoice("C-1", "2024001")},
                                  party("Jiný", "", "2000145399/0800"));
    const std::vector<FolderAccount> folder = {
        folderAccount("a.korvato", a),
        folderAccount("b.korvato", b),
        readFolderAccount("rozbity.korvato", "{"),
        folderAccount("jiny.korvato", other),
    };
    // a, b and jiny all bank at 0800, and the code is given once. The unreadable file adds none.
    EXPECT_EQ(bankCodesOf(folder), std::vector<std::string>{"0800"});

    // An outgoing entry is never paired, whatever its symbol.
    bank::Entry debit = credit(500, "2024001", {}, "REF-DEBIT");
    debit.direction = bank::Direction::Debit;
    bank::StatementFile file;
    file.statements.push_back(
        {"CZ6508000000192000145399",
         {credit(1'000, "2024001", {}, "REF-A"), credit(2'000, "2024002", {}, "REF-AB"),
          credit(3'000, "0002024003", {}, "REF-B"), credit(4'000, "999", {}, "REF-NONE"), debit,
          credit(700, "2024003", {}, "REF-HELD")}});
    const StatementsByBank statements = {{"0800", {file}}};

    const PaymentPlan plan = planPayments(folder, statements);
    struct Row {
        std::string reference;
        std::optional<std::size_t> account;
        std::optional<std::string> invoice;
        std::string reason;
    };
    const std::vector<Row> expected = {
        {"REF-A", 0, "A-1", ""},
        {"REF-AB", {}, {}, "nejednoznačné: a.korvato, b.korvato"},
        {"REF-B", 1, "B-3", ""},
        {"REF-NONE", {}, {}, "nepřiřazeno: variabilní symbol 999 nemá žádná faktura účtu"},
        {"REF-DEBIT", {}, {}, "odchozí platba"},
        {"REF-HELD", {}, {}, "platba s odkazem banky REF-HELD už v účtu je (b.korvato)"},
    };
    // The last index of each key is the entry's place in its statement, and plans keep that order.
    ASSERT_EQ(plan.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].reference);
        const EntryPlan &entry = plan.entries[i];
        EXPECT_EQ(entry.entry.reference, expected[i].reference);
        EXPECT_EQ(entry.key, (EntryKey{0, 0, i}));
        EXPECT_EQ(entry.account, expected[i].account);
        EXPECT_EQ(entry.invoice, expected[i].invoice);
        EXPECT_EQ(entry.reason, expected[i].reason);
    }
    // The notes name the accounts that take no payments: the unreadable one and the one whose
    // creditor's account is not the statement's.
    ASSERT_EQ(plan.notes.size(), 2u);
    EXPECT_EQ(plan.notes[0], "Účty, které nelze přečíst, úhrady nedostanou: rozbity.korvato.");
    EXPECT_NE(plan.notes[1].find("jiny.korvato"), std::string::npos) << plan.notes[1];

    // Written, B takes its payment with the bank's reference; read again, nothing twice.
    const std::vector<EntryKey> toB = {{0, 0, 2}};
    const FileChange change = paymentChange(ka::writeAccountFile(b), statements, toB);
    const std::optional<ka::Account> after = readBack(change.bytes);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->payments.size(), 2u);
    EXPECT_EQ(after->payments[1].reference, "REF-B");
    EXPECT_EQ(after->payments[1].invoice, "B-3");
    EXPECT_EQ(after->payments[1].amount, 3'000);
    // The date and amount come from the statement entry, and the bank's reference is stored with
    // the payment.
    EXPECT_EQ(after->payments[1].date, date(2024, 3, 5));
    // Applying the same key to the written bytes finds REF-B already there, so no bytes are
    // produced.
    const FileChange again = paymentChange(*change.bytes, statements, toB);
    EXPECT_FALSE(again.bytes);
    EXPECT_EQ(
        again.refused,
        (std::vector<std::optional<std::string>>{"platba s odkazem banky REF-B už v účtu je"}));
    // A file that cannot be read is left alone.
    const FileChange broken = paymentChange("{", statements, toB);
    EXPECT_FALSE(broken.bytes);
    EXPECT_TRUE(broken.refused[0].value_or("").starts_with("účet nelze přečíst: "));
}
