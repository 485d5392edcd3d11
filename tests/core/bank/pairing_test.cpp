/*
 * Tests pairStatements, which takes parsed statement files and an account and decides, for each
 * bank entry, whether it becomes a payment on one of the account's invoices. It returns one
 * Decision per entry in file and statement order, the new payments, and an optional refusal. Each
 * test starts from sampleAccount, whose six invoices and two existing payments the rows rely on,
 * and wraps entries with fileOf. The tests cover each verdict, duplicates across files, refusing
 * another account's statements, and reporting the statement's account when the creditor has none.
 */
#include <gtest/gtest.h>

#include "core/bank/pairing.h"
#include "tests/core/bank/samples.h"

using namespace korvato;
using namespace korvato::bank;
using namespace std::chrono;

namespace {

using test::credit;
using test::invoice;

constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// FV-3 and FV-4 share the symbol 777, and FV-5 and 2024/17 have no symbol, so only a number in the
// message can pick them.
account::Account sampleAccount() {
    account::Account account;
    account.creditor.bankAccount = "19-2000145399/0800";
    account.asOf = date(2024, 12, 31);
    account.invoices = {invoice("FV-1", "2024001"), invoice("FV-2", "2024002"),
                        invoice("FV-3", "777"),     invoice("FV-4", "777"),
                        invoice("FV-5", ""),        invoice("2024/17", "")};
    // Payment 0 has no reference, and payment 1 carries REF-OLD. The rows below look these up by
    // their index in account.payments.
    account::Payment typed{date(2024, 3, 5), 1'000, "FV-1"};
    account::Payment fromBank{date(2024, 3, 1), 500, "FV-2"};
    fromBank.reference = "REF-OLD";
    account.payments = {typed, fromBank};
    return account;
}

// The default account number is accepted against sampleAccount's creditor account, as the IBAN row
// of the refusal test shows.
StatementFile fileOf(std::vector<Entry> entries, std::string account = "CZ6508000000192000145399") {
    StatementFile file;
    file.statements.push_back({std::move(account), std::move(entries)});
    return file;
}

}  // namespace

TEST(Pairing, EachEntryGetsItsVerdictAndInvoice) {
    struct Row {
        const char *name;
        Entry entry;
        Verdict verdict;
        // The invoice number the decision and its payment should name, and empty when no payment
        // is made.
        std::optional<std::string> invoice;
    };
    Entry debit = credit(200, "2024001");
    debit.direction = Direction::Debit;
    Entry reversedCredit = credit(200, "2024001");
    reversedCredit.reversal = true;
    reversedCredit.direction = Direction::Debit;
    Entry reversalOfAdded = credit(500, "2024002");
    reversalOfAdded.reversal = true;
    reversalOfAdded.direction = Direction::Debit;
    Entry pending = credit(200, "2024001");
    pending.status = EntryStatus::Pending;
    Entry euro = credit(200, "2024001");
    euro.currency = "EUR";
    Entry fraction = credit(200, "2024001");
    // An entry whose amount cannot be read: amountText has three decimals, so amount stays empty.
    fraction.amount.reset();
    fraction.amountText = "2.005";
    Entry lateTyped = credit(1'000, "2024001");
    // Only the booking date differs from a plain credit of 1'000 on 2024001, and that alone turns
    // SameAsTyped into Added.
    lateTyped.bookingDate = date(2024, 3, 6);
    const Row rows[] = {
        {"symbol", credit(200, "2024001"), Verdict::Added, "FV-1"},
        {"symbol with leading zeros", credit(200, "0002024002"), Verdict::Added, "FV-2"},
        {"symbol of two invoices", credit(200, "777"), Verdict::Unassigned, {}},
        {"symbol of two, number in message", credit(200, "777", "za FV-3"), Verdict::Added, "FV-3"},
        {"unknown symbol, number in message", credit(200, "999", "FV-5, díky"), Verdict::Added,
         "FV-5"},
        {"number with a slash", credit(200, "", "Faktura 2024/17."), Verdict::Added, "2024/17"},
        {"number inside a longer word", credit(200, "", "FV-55 a XFV-5"), Verdict::Unassigned, {}},
        {"two numbers in message", credit(200, "", "FV-1 a FV-5"), Verdict::Unassigned, {}},
        {"nothing to go by", credit(200, ""), Verdict::Unassigned, {}},
        {"zero symbol", credit(200, "0000000000"), Verdict::Unassigned, {}},
        {"debit", debit, Verdict::NotACredit, {}},
        {"reversal of a credit not in the account", reversedCredit, Verdict::Reversal, {}},
        {"reversal of a payment from a statement", reversalOfAdded, Verdict::ReversalOfAdded,
         "FV-2"},
        {"pending", pending, Verdict::NotBooked, {}},
        {"other currency", euro, Verdict::OtherCurrency, {}},
        {"zero amount", credit(0, "2024001"), Verdict::NoAmount, {}},
        {"not whole haléře", fraction, Verdict::NoAmount, {}},
        {"reference in the account",
         credit(300, "2024001", {}, "REF-OLD"),
         Verdict::AlreadyInAccount,
         {}},
        {"as typed by hand", credit(1'000, "2024001"), Verdict::SameAsTyped, {}},
        {"typed by hand, another day", lateTyped, Verdict::Added, "FV-1"},
    };
    const account::Account account = sampleAccount();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is paired alone against the same fresh account, so no row sees payments added
        // by another.
        const PairingResult result = pairStatements({fileOf({row.entry})}, account);
        ASSERT_FALSE(result.refusal) << *result.refusal;
        ASSERT_EQ(result.decisions.size(), 1u);
        const Decision &decision = result.decisions[0];
        EXPECT_EQ(decision.verdict, row.verdict) << verdictText(decision.verdict);
        EXPECT_EQ(decision.invoice, row.invoice);
        // A reason is given for every verdict except Added.
        EXPECT_EQ(decision.reason.empty(), row.verdict == Verdict::Added) << decision.reason;
        ASSERT_EQ(result.payments.size(), row.verdict == Verdict::Added ? 1u : 0u);
        if (row.verdict == Verdict::Added) {
            const account::Payment &payment = result.payments[0];
            EXPECT_EQ(payment.date, row.entry.bookingDate);
            EXPECT_EQ(payment.amount, *row.entry.amount);
            EXPECT_EQ(payment.invoice, row.invoice);
            EXPECT_EQ(payment.reference, row.entry.reference);
        }
        if (row.verdict == Verdict::ReversalOfAdded) {
            // Index 1 in account.payments is fromBank, the payment carrying reference 2024002's
            // earlier amount of 500.
            EXPECT_EQ(decision.reversedPayment, 1u);
        }
    }
}

TEST(Pairing, NothingIsAddedTwiceAcrossFilesAndStatements) {
    const account::Account account = sampleAccount();
    // first and again carry the same reference R-9, and taken and back are a payment and its
    // storno with distinct references.
    Entry first = credit(200, "2024001", {}, "R-9");
    Entry again = first;
    Entry taken = credit(200, "2024001", {}, "R-10");
    Entry back = taken;
    back.reversal = true;
    back.direction = Direction::Debit;
    back.reference = "R-11";
    back.bookingDate = date(2024, 3, 7);
    const PairingResult result =
        pairStatements({fileOf({first, taken}), fileOf({again, back})}, account);
    ASSERT_FALSE(result.refusal);
    ASSERT_EQ(result.decisions.size(), 4u);
    EXPECT_EQ(result.decisions[0].verdict, Verdict::Added);
    EXPECT_EQ(result.decisions[1].verdict, Verdict::Added);
    // again in the second file matches the payment just made from first in the first file, not one
    // already in the account.
    EXPECT_EQ(result.decisions[2].verdict, Verdict::AlreadyInAccount);
    // Decisions record the 0-based index of the file their entry came from.
    EXPECT_EQ(result.decisions[2].file, 1u);
    // The storno takes back the payment added from the first file, the account's fourth.
    EXPECT_EQ(result.decisions[3].verdict, Verdict::ReversalOfAdded);
    EXPECT_EQ(result.decisions[3].reversedPayment, 3u);
    ASSERT_EQ(result.payments.size(), 2u);
    // The new payments come in decision order: first's payment, then taken's.
    EXPECT_EQ(result.payments[1].reference, "R-10");
}

TEST(Pairing, StatementsOfAnotherAccountAreRefusedWhole) {
    struct Row {
        const char *name;
        std::string creditor;
        std::string statement;
        bool refused;
    };
    const Row rows[] = {
        {"IBAN against the national form", "19-2000145399/0800", "CZ6508000000192000145399", false},
        {"national form with zeros", "CZ65 0800 0000 1920 0014 5399", "000019-0002000145399/0800",
         false},
        {"GPC's account has no bank code", "19-2000145399/0800", "19-2000145399", false},
        {"another bank", "19-2000145399/0800", "19-2000145399/0100", true},
        {"another number", "19-2000145399/0800", "2000145399/0800", true},
        {"a foreign IBAN", "19-2000145399/0800", "DE89370400440532013000", true},
        {"the same foreign IBAN", "DE89 3704 0044 0532 0130 00", "DE89370400440532013000", false},
        {"creditor's account is no account", "nevím", "CZ6508000000192000145399", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh account per row, with only the creditor's account replaced.
        account::Account account = sampleAccount();
        account.creditor.bankAccount = row.creditor;
        const PairingResult result =
            pairStatements({fileOf({credit(200, "2024001")}, row.statement)}, account);
        // One entry from a foreign account refuses the whole call, so no decisions or payments
        // come back.
        EXPECT_EQ(result.refusal.has_value(), row.refused);
        if (result.refusal) {
            EXPECT_TRUE(result.decisions.empty());
            EXPECT_TRUE(result.payments.empty());
            // The refusal text quotes the creditor's account as it was written in the account.
            EXPECT_NE(result.refusal->find(row.creditor), std::string::npos) << *result.refusal;
        }
    }
}

TEST(Pairing, WithoutACreditorsAccountTheStatementsAccountIsReported) {
    account::Account account = sampleAccount();
    // With no creditor account there is nothing to compare against, so no statement is refused and
    // both credits are paired.
    account.creditor.bankAccount.clear();
    // The same account written as an IBAN and in the national form is reported once.
    const PairingResult result = pairStatements(
        {fileOf({credit(200, "2024001")}), fileOf({credit(300, "2024002")}, "19-2000145399/0800")},
        account);
    ASSERT_FALSE(result.refusal);
    EXPECT_EQ(result.statementAccounts, std::vector<std::string>{"CZ6508000000192000145399"});
    EXPECT_EQ(result.payments.size(), 2u);
}
