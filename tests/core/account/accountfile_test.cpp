/*
 * Tests the reading and writing of account files. readAccountFile turns JSON text into an Account,
 * or into one error with a line, a column, a field path and a reason. writeAccountFile turns an
 * Account back into fixed, indented text. readAccountFileQuickly either gives the same Account as
 * readAccountFileFully or gives up. Most cases start from one template built by fileWith, with the
 * raw JSON of a few values swapped through Slots, so each error's place can be counted by hand.
 * Round-trip tests read, write and read again, then compare both the Accounts and the written
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/account/accountfile.h"
#include "core/account/accountfilequick.h"

using namespace korvato;
using namespace korvato::account;
using namespace std::chrono;

namespace {

// Builds a Date from plain numbers so expected dates read as year, month, day; month and day take
// unsigned because the chrono month and day types are constructed from unsigned values.
constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// An account file with one value on each of a few lines, so that every place a case changes
// has a line and column that can be counted by hand:
//   verze 1:11, format 2:12, ke_dni 3:12, faktury[0].castka 7:14, faktury[1].cislo 8:13,
//   faktury[1].sazba 9:13, uhrady[0].faktura 13:15, and line 15 column 2 for more root keys.
struct Slots {
    // Each slot holds raw JSON text pasted into the template unchanged, so a test can put in
    // strings, numbers, objects or text that is not JSON at all; the defaults together make a file
    // that reads without error.
    std::string verze = "1";
    std::string format = R"("korvato-ucet")";
    std::string keDni = R"("2026-12-13")";
    std::string castka = R"("12100.00")";
    std::string cislo2 = R"("B")";
    std::string sazba2 = R"({"hodnota": "0.05", "jednotka": "% denně"})";
    std::string faktura = R"("B")";
    std::string extra;
    // Both flags are applied after the text is built, so the places counted in the template stay
    // the places the reader must report.
    bool crlf = false;
    bool bom = false;
};

std::string fileWith(const Slots &s) {
    std::string text = "{\"verze\": " + s.verze + ",\n" +               // 1
                       " \"format\": " + s.format + ",\n" +             // 2
                       " \"ke_dni\": " + s.keDni + ",\n" +              // 3
                       " \"den_splatnosti_je_dnem_prodleni\": false, "  // 4
                       "\"naklady_1200\": true,\n"
                       " \"faktury\": [\n"                                     // 5
                       "  {\"cislo\": \"A\", \"splatnost\": \"2024-03-31\", "  // 6
                       "\"sazba\": \"zakonna\",\n"
                       "   \"castka\": " +
                       s.castka + "},\n" +  // 7
                       "  {\"cislo\": " + s.cislo2 +
                       ", \"splatnost\": \"2024-05-15\", "  // 8
                       "\"castka\": \"800\",\n"
                       "   \"sazba\": " +
                       s.sazba2 + "}\n" +                                          // 9
                       " ],\n"                                                     // 10
                       " \"uhrady\": [\n"                                          // 11
                       "  {\"datum\": \"2024-06-10\", \"castka\": \"5000.00\",\n"  // 12
                       "   \"faktura\": " +
                       s.faktura + "}\n" +  // 13
                       " ]\n"               // 14
                       " " +
                       s.extra + "}\n";  // 15
    // Puts a carriage return before each line feed, giving CR LF text with the same number of
    // lines.
    if (s.crlf) {
        std::string withCr;
        for (char c : text) {
            if (c == '\n') withCr += '\r';
            withCr += c;
        }
        text = withCr;
    }
    // Prepends the three bytes of the UTF-8 byte-order mark; the bom error case expects the same
    // line and column as without them.
    if (s.bom) text = "\xEF\xBB\xBF" + text;
    return text;
}

// Reads bytes that must form a valid account. On failure it records a non-fatal failure with the
// formatted error and returns a default Account, so the calling test goes on with its other
// checks.
Account readOk(const std::string &bytes) {
    const AccountFileResult result = readAccountFile(bytes);
    if (!result.ok()) {
        ADD_FAILURE() << accountFileErrorText(*result.error);
        return {};
    }
    // A successful read must not also carry an error.
    EXPECT_FALSE(result.error.has_value());
    return *result.account;
}

TEST(AccountFile, ReadsTheWholeAccount) {
    // Reads the unchanged template; the expected values below follow from the Slots defaults and
    // the fixed text of fileWith.
    const Account account = readOk(fileWith({}));
    EXPECT_EQ(account.asOf, date(2026, 12, 13));
    EXPECT_FALSE(account.dueDateIsDelayDay);
    EXPECT_TRUE(account.claimRecoveryCosts);
    // ASSERT because the checks below index both invoices.
    ASSERT_EQ(account.invoices.size(), 2u);
    EXPECT_EQ(account.invoices[0].number, "A");
    EXPECT_EQ(account.invoices[0].dueDate, date(2024, 3, 31));
    // Amounts are whole haler: "12100.00" is 12100 × 100 = 1'210'000, and "800" on the second
    // invoice becomes 80'000.
    EXPECT_EQ(account.invoices[0].amount, 1'210'000);
    // "sazba": "zakonna" on the first invoice sets the statutory flag, while the object on the
    // second gives a value and a unit.
    EXPECT_TRUE(account.invoices[0].rate.statutory);
    EXPECT_EQ(account.invoices[1].amount, 80'000);
    EXPECT_FALSE(account.invoices[1].rate.statutory);
    EXPECT_EQ(account.invoices[1].rate.value, 50'000);  // 0.05 in millionths
    EXPECT_EQ(account.invoices[1].rate.unit, RateUnit::PercentPerDay);
    ASSERT_EQ(account.payments.size(), 1u);
    EXPECT_EQ(account.payments[0].date, date(2024, 6, 10));
    // "5000.00" is 5000 × 100 = 500'000 haler; the payment's faktura "B" is kept as the text of
    // the invoice number.
    EXPECT_EQ(account.payments[0].amount, 500'000);
    EXPECT_EQ(account.payments[0].invoice, std::optional<std::string>("B"));
    // Every root key in the template is known, so nothing lands among the extras.
    EXPECT_TRUE(account.extra.empty());
}

TEST(AccountFile, ReadsTheSampleOfTheFormat) {
    const Account account = readOk(R"({
  "format": "korvato-ucet", "verze": 1,
  "veritel": {"nazev": "Věřitel s.r.o.", "adresa": "Brno", "ico": "12345678", "ucet": "123/0800"},
  "dluznik": {"nazev": "Dlužník a.s.", "adresa": "Praha", "ico": "87654321"},
  "ke_dni": "2026-12-13",
  "den_splatnosti_je_dnem_prodleni": true,
  "naklady_1200": false,
  "faktury": [
    {"cislo": "FV-2024-015", "splatnost": "2024-03-31", "castka": "12100.00", "vs": "2024015",
     "sazba": "zakonna"},
    {"cislo": "FV-2024-022", "splatnost": "2024-05-15", "castka": "800",
     "sazba": {"hodnota": "0.05", "jednotka": "‰ ročně"}}
  ],
  "uhrady": [
    {"datum": "2024-06-10", "castka": "5000.00"},
    {"datum": "2024-07-01", "castka": "300", "faktura": "FV-2024-022"}
  ]
})");
    // The veritel and dluznik objects fill creditor and debtor; the creditor's ucet becomes
    // bankAccount.
    EXPECT_EQ(account.creditor.name, "Věřitel s.r.o.");
    EXPECT_EQ(account.creditor.bankAccount, "123/0800");
    EXPECT_EQ(account.debtor.ico, "87654321");
    EXPECT_TRUE(account.dueDateIsDelayDay);
    EXPECT_FALSE(account.claimRecoveryCosts);
    ASSERT_EQ(account.invoices.size(), 2u);
    // The vs of an invoice becomes variableSymbol.
    EXPECT_EQ(account.invoices[0].variableSymbol, "2024015");
    // The unit string "‰ ročně" maps to PermillePerYear.
    EXPECT_EQ(account.invoices[1].rate.unit, RateUnit::PermillePerYear);
    ASSERT_EQ(account.payments.size(), 2u);
    // A payment with no faktura key reads as an empty optional.
    EXPECT_FALSE(account.payments[0].invoice.has_value());
    // "300" is 300 × 100 = 30'000 haler.
    EXPECT_EQ(account.payments[1].amount, 30'000);
}

// One row of a value table: the JSON text to paste and the integer expected after reading, in
// haler for amounts and in millionths for rate values.
struct AmountCase {
    const char *name;
    const char *written;  // the value of faktury[0].castka as it stands in the file
    Money haler;
};

// Amounts may be JSON strings or JSON numbers and both give exact haler: "12.500" is accepted
// because only zeros lie past the second decimal, "1.5e2" is 150 × 100 = 15'000, and "1234e-2" is
// 12.34, so 1'234.
TEST(AccountFile, AmountsAsStringsAndAsNumbers) {
    // 0.29 has no exact binary double and 0.29 × 100 in double arithmetic comes out just under 29,
    // so a truncating conversion would give 28; the case expects 29. The largest amount equals
    // kMaxAmount in both forms.
    const AmountCase cases[] = {
        {"string_two_decimals", R"("12100.00")", 1'210'000},
        {"string_whole", R"("800")", 80'000},
        {"string_one_decimal", R"("0.5")", 50},
        {"string_one_haler", R"("0.01")", 1},
        {"string_zeros_past_the_haler", R"("12.500")", 1'250},
        {"string_leading_zeros", R"("007.10")", 710},
        {"string_largest", R"("999999999999.99")", kMaxAmount},
        {"number_whole", "12100", 1'210'000},
        {"number_decimal", "12100.5", 1'210'050},
        {"number_decimal_that_binary_cannot_hold", "0.29", 29},
        {"number_exponent", "1.5e2", 15'000},
        {"number_negative_exponent", "1234e-2", 1'234},
        {"number_largest", "999999999999.99", kMaxAmount},
    };
    // Each case changes only faktury[0].castka in an otherwise valid file, and SCOPED_TRACE names
    // the case in any failure.
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.name);
        Slots slots;
        slots.castka = c.written;
        EXPECT_EQ(readOk(fileWith(slots)).invoices[0].amount, c.haler);
    }
}

// Rate values are kept in millionths: "0.000001" is 1, "8" is 8'000'000, the number 12.75 is
// 12'750'000, and "999999.999999" equals kMaxRateMicros; a zero rate is accepted, unlike a zero
// amount.
TEST(AccountFile, RateValues) {
    const AmountCase cases[] = {
        {"six_decimals", R"({"hodnota": "0.000001", "jednotka": "% denně"})", 1},
        {"whole", R"({"hodnota": "8", "jednotka": "% ročně"})", 8'000'000},
        {"number", R"({"hodnota": 12.75, "jednotka": "% ročně"})", 12'750'000},
        {"zero", R"({"hodnota": "0", "jednotka": "částka Kč denně"})", 0},
        {"largest", R"({"hodnota": "999999.999999", "jednotka": "částka Kč ročně"})",
         kMaxRateMicros},
    };
    // Each case replaces the whole sazba object of the second invoice, so value and unit change
    // together.
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.name);
        Slots slots;
        slots.sazba2 = c.written;
        EXPECT_EQ(readOk(fileWith(slots)).invoices[1].rate.value, c.haler);
    }
}

// Each of the six unit strings, spelled exactly with its diacritics, maps to its own RateUnit; a
// spelling without them is refused in the error table.
TEST(AccountFile, AllSixUnits) {
    const std::pair<const char *, RateUnit> units[] = {
        {"% denně", RateUnit::PercentPerDay},     {"% ročně", RateUnit::PercentPerYear},
        {"‰ denně", RateUnit::PermillePerDay},    {"‰ ročně", RateUnit::PermillePerYear},
        {"částka Kč denně", RateUnit::SumPerDay}, {"částka Kč ročně", RateUnit::SumPerYear},
    };
    for (const auto &[text, unit] : units) {
        SCOPED_TRACE(text);
        Slots slots;
        // Builds {"hodnota": "1", "jednotka": "<unit>"} so only the unit varies between runs.
        slots.sazba2 = std::string(R"({"hodnota": "1", "jednotka": ")") + text + "\"}";
        EXPECT_EQ(readOk(fileWith(slots)).invoices[1].rate.unit, unit);
    }
}

// An expected read error: the bytes, the 1-based line and column of the reported place, the field
// path (empty where no field is expected) and a part of the reason text.
struct ErrorCase {
    const char *name;
    std::string bytes;
    int line;
    int column;
    const char *field;
    const char *reason;  // a part of the Czech reason that says what is wrong
};

// Starts from the default slots and applies one change; the captureless lambdas in the error table
// convert to this plain function pointer.
Slots with(void (*change)(Slots &)) {
    Slots slots;
    change(slots);
    return slots;
}

// Each case must fail with exactly the given place and field and a reason containing the given
// text; one error is reported per file, so the cases also fix which of several faults wins.
TEST(AccountFile, EachErrorWithItsPlaceAndField) {
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    const ErrorCase cases[] = {
        // Amounts, at faktury[0].castka, line 7 column 14.
        {"three_decimals_string", fileWith(with([](Slots &s) { s.castka = R"("12.345")"; })), 7, 14,
         "faktury[0].castka", "nejvýše 2 desetinná místa"},
        {"three_decimals_number", fileWith(with([](Slots &s) { s.castka = "12.345"; })), 7, 14,
         "faktury[0].castka", "nejvýše 2 desetinná místa"},
        {"decimal_comma", fileWith(with([](Slots &s) { s.castka = R"("12,50")"; })), 7, 14,
         "faktury[0].castka", "„12,50“ není číslo"},
        {"blank_in_amount", fileWith(with([](Slots &s) { s.castka = R"("12 100")"; })), 7, 14,
         "faktury[0].castka", "není číslo"},
        {"negative", fileWith(with([](Slots &s) { s.castka = R"("-5")"; })), 7, 14,
         "faktury[0].castka", "nesmí být záporná"},
        {"zero", fileWith(with([](Slots &s) { s.castka = "0"; })), 7, 14, "faktury[0].castka",
         "větší než nula"},
        {"over_the_largest", fileWith(with([](Slots &s) { s.castka = R"("1000000000000")"; })), 7,
         14, "faktury[0].castka", "větší než nejvyšší"},
        {"huge_exponent", fileWith(with([](Slots &s) { s.castka = "1e300"; })), 7, 14,
         "faktury[0].castka", "větší než nejvyšší"},
        {"tiny_exponent", fileWith(with([](Slots &s) { s.castka = "1e-300"; })), 7, 14,
         "faktury[0].castka", "nejvýše 2 desetinná místa"},
        {"amount_true", fileWith(with([](Slots &s) { s.castka = "true"; })), 7, 14,
         "faktury[0].castka", "čeká se částka"},
        // Dates, at ke_dni, line 3 column 12.
        {"no_such_day", fileWith(with([](Slots &s) { s.keDni = R"("2026-02-29")"; })), 3, 12,
         "ke_dni", "„2026-02-29“ není platné datum"},
        {"czech_date", fileWith(with([](Slots &s) { s.keDni = R"("13.12.2026")"; })), 3, 12,
         "ke_dni", "není platné datum"},
        {"date_number", fileWith(with([](Slots &s) { s.keDni = "20261213"; })), 3, 12, "ke_dni",
         "RRRR-MM-DD"},
        // Invoices and payments.
        {"duplicate_invoice", fileWith(with([](Slots &s) { s.cislo2 = R"("A")"; })), 8, 13,
         "faktury[1].cislo", "„A“ už v účtu je (faktury[0])"},
        {"empty_invoice_number", fileWith(with([](Slots &s) { s.cislo2 = R"("")"; })), 8, 13,
         "faktury[1].cislo", "nesmí být prázdné"},
        {"payment_names_missing_invoice", fileWith(with([](Slots &s) { s.faktura = R"("C")"; })),
         13, 15, "uhrady[0].faktura", "faktuře „C“, která v účtu není"},
        {"rate_word", fileWith(with([](Slots &s) { s.sazba2 = R"("zakonny")"; })), 9, 13,
         "faktury[1].sazba", "\"zakonna\" nebo objekt"},
        {"rate_seven_decimals", fileWith(with([](Slots &s) {
             // The sazba object starts at column 13, so its hodnota value starts at 13 + 12 = 25;
             // seven decimals is one more than rates allow, and the field path runs into the
             // object.
             s.sazba2 = R"({"hodnota": "0.0000001", "jednotka": "% denně"})";
         })),
         9, 25, "faktury[1].sazba.hodnota", "nejvýše 6 desetinných míst"},
        {"unit_without_diacritics", fileWith(with([](Slots &s) {
             // The jednotka value starts at column 45, after "0.05",; the text without diacritics
             // matches none of the six units.
             s.sazba2 = R"({"hodnota": "0.05", "jednotka": "% denne"})";
         })),
         9, 45, "faktury[1].sazba.jednotka", "neznámá jednotka sazby „% denne“"},
        {"rate_without_unit", fileWith(with([](Slots &s) { s.sazba2 = R"({"hodnota": "0.05"})"; })),
         9, 13, "faktury[1].sazba", "chybí položka jednotka"},
        {"repeated_key", fileWith(with([](Slots &s) { s.extra = R"(, "ke_dni": "2026-12-14")"; })),
         15, 4, "ke_dni", "dvakrát"},
        {"too_deep", fileWith(with([](Slots &s) {
             // Seventy nested arrays as the value of a new root key fill columns 9 to 78. The
             // error points at column 72, the 64th bracket, which together with the root object is
             // the 65th container open at once.
             s.extra = ", \"x\": " + std::string(70, '[') + std::string(70, ']');
         })),
         15, 72, "", "příliš mnoho objektů a polí v sobě"},
        // The format and its version come first, whatever else is wrong.
        {"newer_version", fileWith(with([](Slots &s) {
             // Version 2 is refused with a reason that names the version found, and the
             // three-decimal castka set alongside it produces no error of its own.
             s.verze = "2";
             s.castka = R"("1.234")";
         })),
         1, 11, "verze", "novější verze programu (verze souboru 2)"},
        // Bytes that are no JSON further on are refused as such, before a content error.
        {"text_after_a_wrong_amount",
         fileWith(with([](Slots &s) { s.castka = R"("1.234")"; })) + "{}", 16, 1, "", "další text"},
        {"version_as_string", fileWith(with([](Slots &s) { s.verze = R"("1")"; })), 1, 11, "verze",
         "celé číslo"},
        {"version_zero", fileWith(with([](Slots &s) { s.verze = "0"; })), 1, 11, "verze",
         "celé číslo"},
        {"other_format", fileWith(with([](Slots &s) { s.format = R"("korvato-faktura")"; })), 2, 12,
         "format", "není účet programu Korvato"},
        {"no_format", R"({"verze": 1})", 1, 1, "format", "není účet programu Korvato"},
        {"array_not_object", "\n  [1, 2]", 2, 3, "", "čeká se objekt JSON"},
        {"missing_costs_flag",
         R"({"format": "korvato-ucet", "verze": 1, "ke_dni": "2026-12-13",)"
         R"( "den_splatnosti_je_dnem_prodleni": false, "faktury": []})",
         1, 1, "", "chybí položka naklady_1200"},
        // Bytes that are no JSON: the place where the parser stopped.
        {"trailing_comma", fileWith(with([](Slots &s) { s.castka = R"("12100.00",)"; })), 7, 25, "",
         "čeká se název položky"},
        {"missing_comma", fileWith(with([](Slots &s) { s.castka = R"("12100.00" "x")"; })), 7, 25,
         "", "čeká se čárka nebo uzavírací závorka }"},
        {"number_after_value", fileWith(with([](Slots &s) { s.keDni = R"("2026-12-13" 15)"; })), 3,
         25, "", "čeká se čárka nebo uzavírací závorka }"},
        {"missing_colon", fileWith(with([](Slots &s) { s.extra = R"(, "x" 1)"; })), 15, 8, "",
         "chybí dvojtečka"},
        // The parser's own words inside the file do not mislead the reader.
        // The quote is missing just after the last character.
        {"parser_words_in_a_string", R"({"format": "unexpected number literal;&4kla)", 1, 44, "",
         "chybí uzavírací uvozovky"},
        {"line_end_in_string", fileWith(with([](Slots &s) { s.castka = R"("12100.00})"; })), 7, 26,
         "", "řídicí znak"},
        {"not_utf8", fileWith(with([](Slots &s) { s.castka = "\"\xff\""; })), 7, 15, "", "UTF-8"},
        {"cut_short", "{\"format\": \"korvato-ucet\", \"verze\": 1,\n", 1, 39, "",
         "nečekaně končí"},
        {"text_after_the_end", fileWith({}) + "{}", 16, 1, "", "další text"},
        {"empty", "", 1, 1, "", "prázdný"},
        {"only_blanks", " \r\n\t", 1, 1, "", "prázdný"},
        // Line ends of another system, and a byte-order mark, do not shift the place.
        {"crlf_line_ends", fileWith(with([](Slots &s) {
             // With CR LF line ends, each carriage return belongs to the line it ends and adds no
             // column, so the three-decimal amount is still at 7:14.
             s.crlf = true;
             s.castka = R"("1.234")";
         })),
         7, 14, "faktury[0].castka", "nejvýše 2 desetinná místa"},
        {"bom", fileWith(with([](Slots &s) {
             // The mark bytes do not count as a column, so month 13 is refused at 3:12 as in the
             // plain file.
             s.bom = true;
             s.keDni = R"("2026-13-01")";
         })),
         3, 12, "ke_dni", "není platné datum"},
        {"column_in_characters", fileWith(with([](Slots &s) {
             // Columns count characters, not bytes: "% denně" runs from 45 to 53, the first "ěš"
             // fills 56 to 59 and its value 1 sits at 62, so the repeated key starts at 65;
             // counting UTF-8 bytes would give 68, since ě and š take two bytes each.
             s.sazba2 = R"({"hodnota": "0.05", "jednotka": "% denně", "ěš": 1, "ěš": 2})";
         })),
         9, 65, "faktury[1].sazba.ěš", "dvakrát"},
    };
    // ASSERT stops the whole test at the first case that reads successfully, before any place is
    // compared.
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        const AccountFileResult result = readAccountFile(c.bytes);
        ASSERT_FALSE(result.ok());
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_EQ(result.error->column, c.column);
        EXPECT_EQ(result.error->field, c.field);
        // The reason is matched as a substring, so wording around the given part may change; the
        // full reason is printed when it does not match.
        EXPECT_NE(result.error->reason.find(c.reason), std::string::npos) << result.error->reason;
    }
}

// One byte over kMaxAccountFileBytes, all blanks; an all-blank file of normal size is refused as
// empty at 1:1, so this reason shows the size is checked before any parsing.
TEST(AccountFile, TooBigIsRefusedWhole) {
    const std::string bytes(kMaxAccountFileBytes + 1, ' ');
    const AccountFileResult result = readAccountFile(bytes);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error->line, 0);
    EXPECT_EQ(result.error->reason, "soubor je větší než 64 MiB");
}

TEST(AccountFile, ErrorText) {
    EXPECT_EQ(accountFileErrorText({7, 14, "faktury[0].castka", "částka musí být větší než nula"}),
              "řádek 7, sloupec 14: faktury[0].castka: částka musí být větší než nula");
    EXPECT_EQ(accountFileErrorText({2, 1, "", "soubor nečekaně končí"}),
              "řádek 2, sloupec 1: soubor nečekaně končí");
    EXPECT_EQ(accountFileErrorText({0, 0, "", "soubor je větší než 64 MiB"}),
              "soubor je větší než 64 MiB");
}

// Keys this program does not know, at every level, in an order the writer would not choose.
const char *const kWithUnknownKeys = R"({
  "poznamka": {"b": [1, 2.50, "x"], "a": null},
  "format": "korvato-ucet", "verze": 1,
  "veritel": {"nazev": "V", "web": "https://v.example"},
  "dluznik": {"ucet": "99/0100", "nazev": "D"},
  "ke_dni": "2026-12-13", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": true,
  "faktury": [
    {"stitek": ["spor"], "cislo": "A", "splatnost": "2024-03-31", "castka": 100,
     "sazba": {"hodnota": 8, "jednotka": "% ročně", "zdroj": "smlouva čl. 4"}}
  ],
  "uhrady": [{"datum": "2024-04-02", "castka": "1.00", "banka": {"id": 7}}],
  "zz": true
})";

// Keys the reader does not know are kept per object, in the order read, as compact JSON text, and
// the writer puts them back.
TEST(AccountFile, UnknownKeysAreKeptOnARoundTrip) {
    const Account read = readOk(kWithUnknownKeys);
    // Kept as compact JSON, in the order read; 2.50 is the number 2.5.
    const ExtraFields rootExtras{{"poznamka", R"({"b":[1,2.5,"x"],"a":null})"}, {"zz", "true"}};
    EXPECT_EQ(read.extra, rootExtras);
    // The debtor's ucet is not read as a known debtor key and is kept among its extras, while the
    // creditor's ucet fills bankAccount.
    EXPECT_EQ(read.creditor.extra, (ExtraFields{{"web", R"("https://v.example")"}}));
    EXPECT_EQ(read.debtor.extra, (ExtraFields{{"ucet", R"("99/0100")"}}));
    ASSERT_EQ(read.invoices.size(), 1u);
    EXPECT_EQ(read.invoices[0].extra, (ExtraFields{{"stitek", R"(["spor"])"}}));
    EXPECT_EQ(read.invoices[0].rate.extra, (ExtraFields{{"zdroj", R"("smlouva čl. 4")"}}));
    ASSERT_EQ(read.payments.size(), 1u);
    EXPECT_EQ(read.payments[0].extra, (ExtraFields{{"banka", R"({"id":7})"}}));

    // Reading back must give an equal Account, extras included, and writing it again must give the
    // same text, so repeated saves do not drift.
    const std::string written = writeAccountFile(read);
    const Account again = readOk(written);
    EXPECT_EQ(again, read);
    EXPECT_EQ(writeAccountFile(again), written);
}

// Builds an Account by hand with edge values: quotes and a line end in text, a leap day, amounts
// of 1 haler and kMaxAmount, rates of 1 millionth and kMaxRateMicros, an empty vs and an empty
// debtor bank account; all must survive a write and a read unchanged.
TEST(AccountFile, RoundTripOfEveryField) {
    Account account;
    account.creditor = {"Věřitel \"Nový\" s.r.o.", "Dlouhá 1\nBrno", "12345678", "CZ65 0800"};
    account.debtor = {"Dlužník", "Praha", "87654321", ""};
    account.asOf = date(2026, 12, 13);
    account.dueDateIsDelayDay = true;
    account.claimRecoveryCosts = true;
    account.invoices = {
        {"FV-1", date(2024, 2, 29), 1, "123", InvoiceRate{}},
        {"FV-2", date(2024, 5, 15), kMaxAmount, "", {false, 1, RateUnit::SumPerYear}},
        {"FV-3", date(1999, 1, 1), 50, "", {false, kMaxRateMicros, RateUnit::PermillePerDay}},
    };
    account.payments = {{date(2024, 6, 10), 500'000, std::nullopt},
                        {date(2024, 7, 1), 30'000, std::string("FV-2")}};
    // A payment added from a bank statement keeps the bank's reference.
    account.payments[1].reference = "2024/07/01-0042 \"A\"";
    // The text read here is the writer's own, so quotes and line ends in the names and in the
    // payment reference must come back as they were.
    const AccountFileResult result = readAccountFile(writeAccountFile(account));
    // The streamed message, and with it the error dereference, is evaluated only when the
    // assertion fails, where the error is set.
    ASSERT_TRUE(result.ok()) << accountFileErrorText(*result.error);
    EXPECT_EQ(*result.account, account);
}

// The quick reading takes the files this program writes and may give up on any others; where it
// reads an account, it is the one the full reading reads, so the user sees no difference.
TEST(AccountFile, QuickReadingTakesWrittenFilesAndGivesUpOnTheRest) {
    // The address holds a line end, a backslash and an emoji outside the Basic Multilingual Plane,
    // so the quick reader must read whatever the writer makes of them.
    Account written;
    written.creditor = {"Věřitel \"Nový\" s.r.o.", "Dlouhá 1\nBrno \\ 😀", "12345678", "CZ65"};
    written.debtor = {"Dlužník", "", "", ""};
    written.asOf = date(2024, 2, 29);
    written.invoices = {
        {"FV-1", date(2024, 2, 29), 1, "123", InvoiceRate{}},
        {"FV-2", date(2023, 12, 31), kMaxAmount, "", {false, 1, RateUnit::SumPerYear}}};
    written.payments = {{date(2024, 6, 10), 500'000, std::nullopt},
                        {date(2024, 7, 1), 30'000, std::string("FV-2")}};
    written.payments[0].reference = "REF-1";

    // bytes is the file; quick tells whether readAccountFileQuickly must return an account or give
    // up.
    const struct {
        const char *name;
        std::string bytes;
        bool quick;  // read the quick way
    } cases[] = {
        {"written", writeAccountFile(written), true},
        {"by_hand", fileWith({}), true},
        {"null_texts", fileWith(with([](Slots &s) {
             s.extra = R"(, "dluznik": {"nazev": null}, "veritel": {"ucet": null})";
         })),
         true},
        {"escaped_pair",
         fileWith(with([](Slots &s) { s.cislo2 = s.faktura = R"("\ud83d\ude00")"; })), true},
        {"amount_number", fileWith(with([](Slots &s) { s.castka = "12100"; })), false},
        {"rate_number",
         fileWith(with([](Slots &s) { s.sazba2 = R"({"hodnota": 0.05, "jednotka": "% denně"})"; })),
         false},
        {"unknown_key", fileWith(with([](Slots &s) { s.extra = R"(, "poznamka": "x")"; })), false},
        {"debtor_account",
         fileWith(with([](Slots &s) { s.extra = R"(, "dluznik": {"ucet": "1"})"; })), false},
        {"byte_order_mark", fileWith(with([](Slots &s) { s.bom = true; })), false},
        {"repeated_key", fileWith(with([](Slots &s) { s.extra = R"(, "naklady_1200": true)"; })),
         false},
        {"newer_version", fileWith(with([](Slots &s) { s.verze = "2"; })), false},
        {"version_fraction", fileWith(with([](Slots &s) { s.verze = "1.0"; })), false},
        {"no_such_invoice", fileWith(with([](Slots &s) { s.faktura = R"("C")"; })), false},
        {"lone_surrogate", fileWith(with([](Slots &s) { s.cislo2 = R"("\udc00")"; })), false},
        {"zero_byte", fileWith(with([](Slots &s) { s.cislo2 = std::string("\"B\0\"", 4); })),
         false},
        {"more_after_the_end", fileWith({}) + "{}", false},
        {"trailing_comma", fileWith(with([](Slots &s) { s.extra = ","; })), false},
    };
    // The quick reader accepts null for texts and a surrogate pair written as escapes. It gives up
    // on amounts or rates written as numbers, unknown keys, a debtor ucet, a byte-order mark,
    // repeated keys, versions other than a plain 1, a payment naming no invoice, a lone surrogate,
    // a zero byte, text after the end and a trailing comma.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Account> quick = readAccountFileQuickly(c.bytes);
        EXPECT_EQ(quick.has_value(), c.quick);
        // Read where they stand, with room after them whose bytes are no JSON: the same.
        const std::string roomy = c.bytes + std::string(kAccountFileReadingRoom, '\xFF');
        EXPECT_EQ(readAccountFileQuickly(std::string_view(roomy.data(), c.bytes.size()),
                                         kAccountFileReadingRoom),
                  quick);
        // The full reader is asked only where the quick one gave an account, and both must then
        // agree on every field.
        if (!quick) continue;
        const AccountFileResult full = readAccountFileFully(c.bytes);
        ASSERT_TRUE(full.ok()) << accountFileErrorText(*full.error);
        EXPECT_EQ(*quick, *full.account);
    }
    // Quickly reading the writer's own output must give back the very Account that was written.
    EXPECT_EQ(readAccountFileQuickly(writeAccountFile(written)), written);
}

// Fixes the writer's exact output: two-space indent, known keys in a fixed order, the empty debtor
// still written with nazev, adresa and ico, vs left out when empty, the statutory rate as
// "zakonna", amounts with two decimals (5 haler is "0.05"), extras after the known keys and
// re-indented, and a final line end.
TEST(AccountFile, WrittenTextIsStableAndPretty) {
    Account account;
    account.creditor = {"Věřitel", "Brno", "1", "2/0800"};
    account.asOf = date(2026, 12, 13);
    account.claimRecoveryCosts = true;
    account.invoices = {{"A", date(2024, 3, 31), 1'210'000, "15", InvoiceRate{}},
                        {"B", date(2024, 5, 5), 5, "", {false, 50'000, RateUnit::PercentPerDay}}};
    account.payments = {{date(2024, 6, 1), 100, std::string("B")}};
    account.extra = {{"poznamka", R"({"x":[]})"}};
    EXPECT_EQ(writeAccountFile(account), R"({
  "format": "korvato-ucet",
  "verze": 1,
  "veritel": {
    "nazev": "Věřitel",
    "adresa": "Brno",
    "ico": "1",
    "ucet": "2/0800"
  },
  "dluznik": {
    "nazev": "",
    "adresa": "",
    "ico": ""
  },
  "ke_dni": "2026-12-13",
  "den_splatnosti_je_dnem_prodleni": false,
  "naklady_1200": true,
  "faktury": [
    {
      "cislo": "A",
      "splatnost": "2024-03-31",
      "castka": "12100.00",
      "vs": "15",
      "sazba": "zakonna"
    },
    {
      "cislo": "B",
      "splatnost": "2024-05-05",
      "castka": "0.05",
      "sazba": {
        "hodnota": "0.05",
        "jednotka": "% denně"
      }
    }
  ],
  "uhrady": [
    {
      "datum": "2024-06-01",
      "castka": "1.00",
      "faktura": "B"
    }
  ],
  "poznamka": {
    "x": []
  }
}
)");
}

// moneyText always writes two decimals and a minus sign for negatives, so -5 haler is "-0.05";
// rateValueText drops trailing zeros and a bare point, so 8'000'000 is "8" and 12'125'000 is
// "12.125".
TEST(AccountFile, DecimalTexts) {
    const std::pair<Money, const char *> money[] = {{0, "0.00"},
                                                    {1, "0.01"},
                                                    {-5, "-0.05"},
                                                    {1'210'000, "12100.00"},
                                                    {kMaxAmount, "999999999999.99"}};
    for (const auto &[value, text] : money) EXPECT_EQ(moneyText(value), text);
    const std::pair<RateMicros, const char *> rates[] = {
        {0, "0"}, {50'000, "0.05"}, {8'000'000, "8"}, {12'125'000, "12.125"}, {1, "0.000001"}};
    for (const auto &[value, text] : rates) EXPECT_EQ(rateValueText(value), text);
    // The year is padded to four digits, so year 24 is written "0024".
    EXPECT_EQ(isoDateText(date(24, 3, 1)), "0024-03-01");
}

}  // namespace
