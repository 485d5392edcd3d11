/*
 * Checks buildSpayd against a table of payments, each case giving the input, whether it must
 * succeed, and either the exact payment text or the exact Czech refusal. The loop compares ok()
 * first and then whichever of text or error the case expects. The cases cover amounts in halere,
 * national and printed accounts that end as one IBAN, message escaping, cleaning and cutting to 60
 * characters, and the limits on amount, variable symbol and account.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/spayd.h"

using namespace korvato;

namespace {

// The account of the ČNB's IBAN example, 19-2000145399/0800 = CZ6508000000192000145399.
constexpr const char *kIban = "CZ6508000000192000145399";

// One row of the table: expected is read as the payment text when ok is true and as the refusal
// when it is false.
struct SpaydCase {
    const char *name;
    SpaydPayment payment;
    std::string expected;  // the text, or the Czech reason it is refused
    bool ok;
};

TEST(Spayd, Text) {
    // A message of 65 characters: "Výzva k úhradě faktur " (22) and 43 more.
    const std::string longMessage =
        "Výzva k úhradě faktur 2024001, 2024002, 2024003, 2024004, 2024005";
    // Amounts are given in halere and written with exactly two decimals: 123'450 gives 1234.50 and
    // 5 gives 0.05. The largest accepted, 999'999'999, gives 9999999.99, and one halér more is
    // refused.
    const std::vector<SpaydCase> cases = {
        {"amount with halere",
         {kIban, 123'450, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1234.50*CC:CZK*",
         true},
        {"few halere",
         {kIban, 5, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:0.05*CC:CZK*",
         true},
        {"whole koruny",
         {kIban, 100'000, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1000.00*CC:CZK*",
         true},
        {"largest",
         {kIban, 999'999'999, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:9999999.99*CC:CZK*",
         true},
        {"national account",
         {"19-2000145399/0800", 1'00, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*",
         true},
        {"printed iban",
         {"cz65 0800 0000 1920 0014 5399", 1'00, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*",
         true},
        {"vs and message",
         {kIban, 48'050, "0987654321", "Faktura 2024001"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:480.50*CC:CZK*X-VS:0987654321*"
         "MSG:Faktura 2024001*",
         true},
        {"star escaped",
         {kIban, 1'00, "", "a*b"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*MSG:a%2Ab*",
         true},
        {"control characters",
         {kIban, 1'00, "", "a\nb\tc"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*MSG:a b c*",
         true},
        {"invalid utf8 left out",
         {kIban, 1'00, "", "a\xC3(b\xFF"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*MSG:a(b*",
         true},
        // 60 characters of 65: "Výzva k úhradě faktur 2024001, 2024002, 2024003, 2024004, 20"
        // — ý, ú and ě are one character each, two bytes in UTF-8.
        {"long message cut",
         {kIban, 1'00, "", longMessage},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*"
         "MSG:Výzva k úhradě faktur 2024001, 2024002, 2024003, 2024004, 20*",
         true},
        // 58 'x' and a star: the escape would end at 61, so it is left out whole.
        {"escape not split",
         {kIban, 1'00, "", std::string(58, 'x') + "*y"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*MSG:" + std::string(58, 'x') + "*",
         true},
        // The blanks in front do not count: 60 characters of the text after them stay.
        {"leading blanks",
         {kIban, 1'00, "", "\n  " + std::string(60, 'x') + "y"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*MSG:" + std::string(60, 'x') + "*",
         true},
        {"blank message",
         {kIban, 1'00, "", "   "},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*",
         true},
        {"zero", {kIban, 0, "", ""}, "Částka k úhradě musí být větší než nula", false},
        {"too much",
         {kIban, 1'000'000'000, "", ""},
         "Částka je pro QR Platbu příliš velká (nejvýše 9 999 999,99 Kč)",
         false},
        {"vs too long",
         {kIban, 1'00, "12345678901", ""},
         "Variabilní symbol smí mít nejvýše 10 číslic",
         false},
        {"vs letters",
         {kIban, 1'00, "12A", ""},
         "Variabilní symbol smí obsahovat jen číslice",
         false},
        {"bad account",
         {"CZ6608000000192000145399", 1'00, "", ""},
         "Účet věřitele nelze použít: IBAN nemá správné kontrolní číslice",
         false},
        {"no account",
         {"", 1'00, "", ""},
         "Účet věřitele nelze použít: Číslo účtu není vyplněné",
         false},
    };
    for (const SpaydCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SpaydResult result = buildSpayd(c.payment);
        // ASSERT_EQ ends the whole test on a mismatch, so the next line only runs when ok() agrees
        // with the case. The message shows whichever of error or text is set, naming the case
        // through SCOPED_TRACE.
        ASSERT_EQ(result.ok(), c.ok) << result.error.value_or(result.text.value_or(""));
        // Relies on ok() telling which optional is filled: text on success, error on refusal.
        EXPECT_EQ(c.ok ? *result.text : *result.error, c.expected);
    }
}

}  // namespace
