/*
 * Table-driven checks of the Czech identification-number and bank-account validators. Each case
 * gives an input and either nothing, meaning valid, or the exact Czech message expected. Czech
 * account numbers are parsed, formatted back, converted to an IBAN and recovered from it, so all
 * four functions must agree on one canonical form. IBAN parsing is checked for both its normalised
 * output and its refusals. The last test covers grouping an IBAN into blocks of four for print.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/checksums.h"

using namespace korvato;

namespace {

// Published numbers:
// - IČO 48136450: Česká národní banka, https://www.cnb.cz/cs/verejnost/kontakty/
// - IČO 60194383 and 25568736: the suppliers of the examples of the QR Faktura format,
//   https://qr-faktura.cz/popis-formatu/priklady
// - 19-2000145399/0800 = CZ65 0800 0000 1920 0014 5399, 353497163/0800 =
//   CZ09 0800 0000 0003 5349 7163 and 7894/0800 = CZ32 0800 0000 0000 0000 7894: the ČNB's
//   examples as SÚKL publishes them, http://www.sukl.cz/sukl/informace-o-formatu-iban
// - 178124-4159/0710 = CZ69 0710 1781 2400 0000 4159: https://zakony.pohoda.cz/zakon-a-pravo/
//   finance-a-dane/bankovnictvi/iban-%E2%80%93-mezinarodni-cislo-uctu/
// - DE89 3704 0044 0532 0130 00: the German example of the IBAN article (Wikipedia).
// - CZ58 5500 0000 0012 6509 8001: the example payment of the Short Payment Descriptor article
//   (Wikipedia); CZ31 0300 0000 2700 1606 0243 and CZ97 0100 0000 0070 9876 0287: the QR
//   Faktura examples above.
// The invalid ones change one digit of a valid one; each was checked by hand to fail.

struct IcoCase {
    const char *name;
    // The raw input, passed unchanged so that cases can test blanks around the number and blanks
    // inside it.
    const char *text;
    const char *failure;  // nullptr: valid
};

// Blanks at either end are accepted but blanks inside are not, so trimming happens before the
// digits-only rule. An all-blank input is reported as empty rather than as holding a non-digit.
TEST(Checksums, Ico) {
    const std::vector<IcoCase> cases = {
        {"cnb", "48136450", nullptr},
        {"qr faktura 1", "60194383", nullptr},
        {"qr faktura 2", "25568736", nullptr},
        {"blanks around", " 48136450 ", nullptr},
        // 4 8 1 3 6 4 5 weighted 8..2 sum to 115, remainder 5, check 6 — not the 0 written.
        {"last digit changed", "48136451", "IČO nemá správnou kontrolní číslici"},
        // 4 8 1 3 7 4 5: sum 119, remainder 9, check 2.
        {"middle digit changed", "48137450", "IČO nemá správnou kontrolní číslici"},
        // 6 0 1 9 4 8 3: sum 134, remainder 2, check 9.
        {"sixth digit changed", "60194883", "IČO nemá správnou kontrolní číslici"},
        {"seven digits", "4813645", "IČO musí mít 8 číslic"},
        {"nine digits", "481364500", "IČO musí mít 8 číslic"},
        {"letter", "4813645O", "IČO smí obsahovat jen číslice"},
        {"grouped", "481 36 450", "IČO smí obsahovat jen číslice"},
        {"empty", "  ", "IČO není vyplněné"},
    };
    for (const IcoCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckFailure failure = checkIco(c.text);
        if (c.failure == nullptr) {
            // The streamed message is evaluated only when the expectation fails, that is, when a
            // message is present, so the dereference never reads an empty optional.
            EXPECT_FALSE(failure.has_value()) << *failure;
        } else {
            // ASSERT rather than EXPECT: the next line dereferences the optional and must not run
            // when it is empty.
            ASSERT_TRUE(failure.has_value());
            // Messages are compared exactly, so the order of the rules matters: "4813645O" has
            // eight characters and fails on the letter, not on the length.
            EXPECT_EQ(*failure, c.failure);
        }
    }
}

struct AccountCase {
    const char *name;
    const char *national;   // as typed
    const char *iban;       // the published IBAN of a valid account; the failure otherwise
    const char *formatted;  // the national form written back; nullptr for a failure
};

// Each valid account is checked four ways: parse and format back, convert the parsed account to an
// IBAN, convert straight from the text, and parse the IBAN back to the same national form. Worked
// case: 19-2000145399/0800 becomes CZ, check digits 65, bank code 0800, the prefix padded to six
// digits (000019) and the number padded to ten (2000145399).
TEST(Checksums, CzechAccountToIbanAndBack) {
    // The leading-zeros case has thirteen digits after the dash, yet it is accepted while an
    // eleven-digit number is refused, so leading zeros do not count toward the limits. It formats
    // back without them and gives the same IBAN as the plain form.
    const std::vector<AccountCase> cases = {
        {"prefix", "19-2000145399/0800", "CZ6508000000192000145399", "19-2000145399/0800"},
        {"no prefix", "353497163/0800", "CZ0908000000000353497163", "353497163/0800"},
        {"short number", "7894/0800", "CZ3208000000000000007894", "7894/0800"},
        {"six digit prefix", "178124-4159/0710", "CZ6907101781240000004159", "178124-4159/0710"},
        {"leading zeros", "000019-0002000145399/0800", "CZ6508000000192000145399",
         "19-2000145399/0800"},
        {"spayd example", "1265098001/5500", "CZ5855000000001265098001", "1265098001/5500"},
    };
    for (const AccountCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CzechAccountResult account = parseCzechAccount(c.national);
        // The error is streamed only on failure, when it holds a message.
        ASSERT_TRUE(account.ok()) << *account.error;
        EXPECT_EQ(formatCzechAccount(*account.account), c.formatted);
        EXPECT_EQ(ibanFromCzechAccount(*account.account), c.iban);
        // value_or("?") turns a missing IBAN into a string that matches no case, so a refusal
        // fails the comparison instead of dereferencing an empty optional.
        EXPECT_EQ(ibanFromAccountText(c.national).iban.value_or("?"), c.iban);
        // Parsing the compact IBAN rather than the typed text tests the reverse path. The national
        // form must be rebuilt from the 20 digits after the country code and check digits: 4 for
        // the bank code, 6 for the prefix and 10 for the number.
        const CzechAccountResult back = czechAccountFromIban(c.iban);
        ASSERT_TRUE(back.ok()) << *back.error;
        EXPECT_EQ(formatCzechAccount(*back.account), c.formatted);
    }
}

struct RefusalCase {
    const char *name;
    const char *text;
    const char *failure;
};

// Both entry points must give the identical message, so ibanFromAccountText passes on the parse
// error unchanged. The prefix and the number are checked separately, hence separate messages for a
// changed digit in each.
TEST(Checksums, CzechAccountRefused) {
    // Limits tested: a prefix of at most 6 digits (7 is refused), a number of at most 10 (11 is
    // refused), and a bank code of exactly 4.
    const std::vector<RefusalCase> cases = {
        {"number digit changed", "19-2000145389/0800",
         "Číslo účtu nemá správnou kontrolní číslici"},
        {"first digit changed", "353497173/0800", "Číslo účtu nemá správnou kontrolní číslici"},
        {"prefix digit changed", "178125-4159/0710", "Předčíslí nemá správnou kontrolní číslici"},
        {"no bank code", "19-2000145399", "Číslo účtu nemá za lomítkem kód banky"},
        {"short bank code", "19-2000145399/800", "Kód banky musí mít 4 číslice"},
        {"empty prefix", "-2000145399/0800", "Před pomlčkou chybí předčíslí"},
        {"long prefix", "1234567-2000145399/0800", "Předčíslí smí mít nejvýše 6 číslic"},
        {"long number", "12000145399/0800", "Číslo účtu smí mít nejvýše 10 číslic"},
        // 10 weighs 1·2 + 0·1 = 2 and fails the sum as well; the rule on two non-zero digits
        // is looked at first.
        {"one non-zero digit", "10/0800", "Číslo účtu musí mít aspoň dvě nenulové číslice"},
        {"letter", "19-20001453a9/0800", "Číslo účtu smí obsahovat jen číslice, pomlčku a lomítko"},
        {"empty", "", "Číslo účtu není vyplněné"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CzechAccountResult account = parseCzechAccount(c.text);
        // ASSERT stops the case before *account.error would be read from a successful result.
        ASSERT_FALSE(account.ok());
        EXPECT_EQ(*account.error, c.failure);
        EXPECT_EQ(ibanFromAccountText(c.text).error.value_or("?"), c.failure);
    }
}

struct IbanCase {
    const char *name;
    const char *text;
    const char *result;  // the electronic form, or the failure
    // Chooses which member of the result the text in `result` is compared against.
    bool ok;
};

// Spaced or lower-case input is accepted and comes out upper case with the spaces removed; a dash
// is refused rather than skipped. The length is checked against the country's own length where the
// code has one (CZ: 24) and otherwise against 15 to 34. In these cases the length message wins
// over the check-digit message.
TEST(Checksums, Iban) {
    const std::vector<IbanCase> cases = {
        {"printed", "CZ65 0800 0000 1920 0014 5399", "CZ6508000000192000145399", true},
        {"electronic", "CZ3103000000270016060243", "CZ3103000000270016060243", true},
        {"lower case", "cz97 0100 0000 0070 9876 0287", "CZ9701000000007098760287", true},
        {"check digit changed", "CZ66 0800 0000 1920 0014 5399",
         "IBAN nemá správné kontrolní číslice", false},
        {"account digit changed", "CZ65 0800 0000 1920 0014 5398",
         "IBAN nemá správné kontrolní číslice", false},
        {"bank code digit changed", "CZ3103010000270016060243",
         "IBAN nemá správné kontrolní číslice", false},
        {"czech too short", "CZ650800000019200014539",
         "IBAN s kódem země CZ má 24 znaků, tento má 23", false},
        {"german", "DE89 3704 0044 0532 0130 00", "DE89370400440532013000", true},
        {"other country too short", "DE893704004405", "IBAN má 15 až 34 znaků, tento má 14", false},
        {"no country", "6508000000192000145399",
         "IBAN musí začínat kódem země (dvě písmena) a dvěma číslicemi", false},
        {"dash", "CZ65-0800-0000-1920-0014-5399",
         "IBAN smí obsahovat jen písmena, číslice a mezery", false},
        {"empty", " ", "IBAN není vyplněný", false},
    };
    for (const IbanCase &c : cases) {
        SCOPED_TRACE(c.name);
        const IbanResult result = parseIban(c.text);
        // ASSERT_EQ on ok() guards the next line, which dereferences whichever optional the case
        // says is set.
        ASSERT_EQ(result.ok(), c.ok);
        EXPECT_EQ(c.ok ? *result.iban : *result.error, c.result);
    }
}

// Conversion back to a national account refuses a foreign IBAN even when its check digits are
// valid. A Czech IBAN with wrong check digits gets the same message that parseIban gives.
TEST(Checksums, CzechAccountFromForeignOrInvalidIban) {
    EXPECT_EQ(czechAccountFromIban("DE89 3704 0044 0532 0130 00").error.value_or("?"),
              "IBAN není český (nezačíná CZ)");
    EXPECT_EQ(czechAccountFromIban("CZ66 0800 0000 1920 0014 5399").error.value_or("?"),
              "IBAN nemá správné kontrolní číslice");
}

// The printed form groups the compact IBAN into fours from the left, so the 22-character German
// one ends in a group of two.
TEST(Checksums, PrintedIban) {
    EXPECT_EQ(formatIbanPrinted("CZ6508000000192000145399"), "CZ65 0800 0000 1920 0014 5399");
    EXPECT_EQ(formatIbanPrinted("DE89370400440532013000"), "DE89 3704 0044 0532 0130 00");
}

}  // namespace
