/*
 * Tests the ISDOC invoice reader on sample files under KORVATO_SOURCE_DIR and on single values
 * edited into one sample. readInvoiceFile takes raw bytes and a file name and handles plain XML, a
 * byte-order mark and the zipped .isdocx form; readIsdoc reads XML bytes directly. A result holds
 * either an invoice or an error with file, line and message, and describe joins these into one
 * sentence. The last tests check how an invoice's parties are compared with and copied into an
 * account, and how the invoice becomes an account row.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/documents/isdoc.h"

using namespace korvato;
using namespace std::chrono;

namespace {

// Shorthand so that case tables can write dates as plain numbers; the month and day are unsigned
// to match the std::chrono constructors.
constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// Reads a test file whole, in binary mode so that line endings and a leading byte-order mark reach
// the reader unchanged. A missing file gives empty bytes, which the expectation reports by name so
// that a later parse error does not hide the cause.
std::string fileBytes(const std::string &name) {
    std::ifstream file(KORVATO_SOURCE_DIR "/tests/data/isdoc/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

struct ReadCase {
    const char *file;
    const char *number;
    Date due;
    // Hundredths of a crown: 1'210'050 is 12 100,50 Kč.
    account::Money amount;
    const char *variableSymbol;
    // Always the compact IBAN form, even for a file that gives only a national account number and
    // bank code.
    const char *supplierAccount;
};

// The figures as the files state them, read by eye.
TEST(Isdoc, ReadsInvoices) {
    // All four files describe the same two parties, so only the number, due date, symbol and
    // supplier account change from case to case.
    const std::vector<ReadCase> cases = {
        {"faktura-6.isdoc", "FV-2024-0117", date(2024, 5, 31), 1'210'050, "2024117",
         "CZ6508000000192000145399"},
        // No IBAN: the account from ID 19-2000145399 and BankCode 0800. 12100.5000 is exact.
        {"faktura-5.isdoc", "FV-2024-0118", date(2024, 6, 14), 1'210'050, "",
         "CZ6508000000192000145399"},
        {"faktura-bom.isdoc", "FV-2024-0119", date(2024, 5, 31), 1'210'050, "2024117",
         "CZ6508000000192000145399"},
        {"faktura.isdocx", "FV-2024-0120", date(2024, 5, 31), 1'210'050, "2024117",
         "CZ6508000000192000145399"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.file);
        // The format is chosen from the bytes: RefusesOtherBytes shows that a ZIP signature sends
        // even a file named x.isdoc down the archive path.
        const isdoc::Result result = isdoc::readInvoiceFile(fileBytes(c.file), c.file);
        // describe runs only on failure, when error is set.
        ASSERT_TRUE(result.ok()) << isdoc::describe(*result.error);
        const isdoc::Invoice &invoice = *result.invoice;
        EXPECT_EQ(invoice.number, c.number);
        EXPECT_EQ(invoice.dueDate, c.due);
        EXPECT_EQ(invoice.amount, c.amount);
        EXPECT_EQ(invoice.variableSymbol, c.variableSymbol);
        // The name is broken over two lines in the file.
        EXPECT_EQ(invoice.supplier.name, "Kovárna Vrba s.r.o.");
        EXPECT_EQ(invoice.supplier.address, "Na Výsluní 1204/7, 602 00 Brno");
        EXPECT_EQ(invoice.supplier.ico, "12345679");
        EXPECT_EQ(invoice.supplier.bankAccount, c.supplierAccount);
        EXPECT_EQ(invoice.customer.name, "Pekařství U Mlýna a.s.");
        EXPECT_EQ(invoice.customer.address, "Mlýnská 15, 779 00 Olomouc");
        EXPECT_EQ(invoice.customer.ico, "87654326");
        EXPECT_EQ(invoice.customer.bankAccount, "");
    }
}

struct RefusalCase {
    const char *file;
    // The line in the file where the reader stopped; 0 for an archive with no .isdoc member, where
    // no line applies.
    int line;
    const char *what;
};

// Each refusal carries the line of the offending element: the document type and currency near the
// top, the payment details near the bottom. Documents other than plain invoices, and currencies
// other than CZK, are refused rather than converted.
TEST(Isdoc, RefusesFiles) {
    const std::vector<RefusalCase> cases = {
        {"dobropis.isdoc", 4,
         "Doklad není faktura, ale opravný daňový doklad (dobropis) (DocumentType 2)"},
        {"zalohova.isdoc", 4, "Doklad není faktura, ale zálohová faktura (DocumentType 4)"},
        {"mena-eur.isdoc", 12, "Faktura je v měně EUR, účet počítá jen v korunách (CZK)"},
        {"mena-usd.isdoc", 11, "Faktura je v měně USD, účet počítá jen v korunách (CZK)"},
        {"bez-splatnosti.isdoc", 100,
         "Chybí datum splatnosti (PaymentMeans/Payment/Details/PaymentDueDate)"},
        {"bez-castky.isdoc", 90, "Částka k úhradě (PayableAmount) chybí"},
        {"castka-tisiciny.isdoc", 98, "Částka k úhradě má víc než dvě desetinná místa: 12100.505"},
        {"chybne-xml.isdoc", 41, "Soubor není platné XML: koncová značka neodpovídá počáteční"},
        {"dtd.isdoc", 2, "Faktura nesmí obsahovat DTD (<!DOCTYPE>)"},
        {"bez-isdoc.isdocx", 0, "Archiv neobsahuje žádný soubor .isdoc"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.file);
        const isdoc::Result result = isdoc::readInvoiceFile(fileBytes(c.file), c.file);
        ASSERT_FALSE(result.ok());
        // A refusal must not also carry a partial invoice.
        EXPECT_FALSE(result.invoice.has_value());
        // The file name passed in comes back unchanged in the error, for an archive as well.
        EXPECT_EQ(result.error->file, c.file);
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_EQ(result.error->what, c.what);
    }
}

// describe adds the file, line and column before the message. This is the only test that checks
// the column the XML parser reports.
TEST(Isdoc, DescribesError) {
    const isdoc::Result result =
        isdoc::readInvoiceFile(fileBytes("chybne-xml.isdoc"), "chybne-xml.isdoc");
    ASSERT_FALSE(result.ok());
    // Line 41 is "        <Name>Pekařství U Mlýna a.s.</Nazev>": the parser stops after the
    // end tag's name, 45 characters in.
    EXPECT_EQ(isdoc::describe(*result.error),
              "chybne-xml.isdoc, řádek 41, sloupec 45: Soubor není platné XML: koncová značka "
              "neodpovídá počáteční");
}

// An invoice's bytes with one element's text replaced, so that one table covers the values.
std::string withValue(const std::string &element, const std::string &from, const std::string &to) {
    std::string bytes = fileBytes("faktura-6.isdoc");
    // The whole element with its old text is searched for, so the same text elsewhere in the file
    // is left alone; only the first match is replaced.
    const std::string old = "<" + element + ">" + from + "</" + element + ">";
    const std::size_t at = bytes.find(old);
    // A failed search is reported, and the bytes come back unchanged, so the test then fails on
    // its own expectations instead of crashing.
    EXPECT_NE(at, std::string::npos) << old;
    if (at != std::string::npos)
        bytes.replace(at, old.size(), "<" + element + ">" + to + "</" + element + ">");
    return bytes;
}

struct AmountCase {
    const char *text;
    account::Money amount;  // 0: refused with `what`
    const char *what;
};

// An amount may have an optional plus sign, surrounding blanks, and at most two decimal places;
// digits may be missing on one side of the point, but a lone point is refused. The largest
// accepted is twelve digits of crowns (999999999999.99, 99'999'999'999'999 hundredths);
// 1000000000000 is too large. Exponents, grouping blanks and a decimal comma are not numbers.
// Zero, including -0.00, gets its own message before the sign is checked.
TEST(Isdoc, PayableAmount) {
    const std::vector<AmountCase> cases = {
        {"0.1", 10, ""},
        {".5", 50, ""},
        {"7.", 700, ""},
        {"+12.34", 1234, ""},
        {" 12.30 ", 1230, ""},
        {"00012.00", 1200, ""},
        {"999999999999.99", 99'999'999'999'999, ""},
        {"0", 0, "Částka k úhradě je nulová"},
        {"-0.00", 0, "Částka k úhradě je nulová"},
        {"-5.00", 0, "Částka k úhradě je záporná: -5.00"},
        {"1e3", 0, "Částka k úhradě (PayableAmount) není číslo: 1e3"},
        {"1 000", 0, "Částka k úhradě (PayableAmount) není číslo: 1 000"},
        {"12,50", 0, "Částka k úhradě (PayableAmount) není číslo: 12,50"},
        {".", 0, "Částka k úhradě (PayableAmount) není číslo: ."},
        {"", 0, "Částka k úhradě (PayableAmount) chybí"},
        {"1000000000000", 0, "Částka k úhradě je větší, než účet pojme: 1000000000000"},
        {"99999999999999999999999", 0,
         "Částka k úhradě je větší, než účet pojme: 99999999999999999999999"},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.text);
        const isdoc::Result result =
            isdoc::readIsdoc(withValue("PayableAmount", "12100.50", c.text), "f.isdoc");
        if (c.amount != 0) {
            ASSERT_TRUE(result.ok()) << isdoc::describe(*result.error);
            EXPECT_EQ(result.invoice->amount, c.amount);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error->what, c.what);
            EXPECT_EQ(result.error->line, 98);
        }
    }
}

// Only a full YYYY-MM-DD date is accepted, optionally followed by a time-zone suffix that is
// dropped. The date must exist, so 29 February passes in 2024 and fails in 2023. A time part,
// one-digit fields and the dotted form are refused.
TEST(Isdoc, DueDate) {
    struct Case {
        const char *text;
        std::optional<Date> due;
    };
    const std::vector<Case> cases = {
        {"2024-05-31Z", date(2024, 5, 31)}, {"2024-02-29-01:00", date(2024, 2, 29)},
        {"2023-02-29", std::nullopt},       {"2024-5-31", std::nullopt},
        {"31.5.2024", std::nullopt},        {"2024-05-31T00:00:00", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const isdoc::Result result =
            isdoc::readIsdoc(withValue("PaymentDueDate", "2024-05-31", c.text), "f.isdoc");
        if (c.due) {
            ASSERT_TRUE(result.ok()) << isdoc::describe(*result.error);
            EXPECT_EQ(result.invoice->dueDate, *c.due);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error->what,
                      std::string("Datum splatnosti není platné datum: ") + c.text);
            EXPECT_EQ(result.error->line, 105);
        }
    }
}

// Files are refused on their first bytes: empty, or only a byte-order mark and blanks; text that
// does not start as XML; XML whose root is not the ISDOC invoice in its namespace; and a ZIP
// signature with no readable archive behind it.
TEST(Isdoc, RefusesOtherBytes) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *what;
    };
    const std::vector<Case> cases = {
        {"empty", "", "Soubor není platné XML: soubor je prázdný"},
        {"blank after a bom", "\xEF\xBB\xBF \n", "Soubor není platné XML: soubor je prázdný"},
        {"text", "faktura", "Soubor není platné XML: soubor nezačíná XML"},
        {"other root", "<?xml version=\"1.0\"?>\n<Invoice/>",
         "Soubor není faktura ISDOC (kořenový prvek Invoice v jmenném prostoru „“)"},
        {"zip magic only", std::string("PK\3\4abc", 7),
         "Soubor není archiv ZIP (.isdocx) nebo je poškozený"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const isdoc::Result result = isdoc::readInvoiceFile(c.bytes, "x.isdoc");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->what, c.what);
    }
}

// No reason is returned when the account leaves a party's IČO empty, or when it matches the
// invoice once blanks are ignored. Otherwise the result is a sentence naming both values. An
// invoice party without an IČO differs from an account party that has one.
TEST(Isdoc, PartiesAgainstAccount) {
    const isdoc::Result read = isdoc::readIsdoc(fileBytes("faktura-6.isdoc"), "faktura-6.isdoc");
    ASSERT_TRUE(read.ok());
    struct Case {
        const char *name;
        const char *creditorIco;
        const char *debtorIco;
        std::optional<std::string> reason;
    };
    const std::vector<Case> cases = {
        {"new account", "", "", std::nullopt},
        {"same parties", "12345679", "87654326", std::nullopt},
        {"blanks in the account's", " 1234 5679", "", std::nullopt},
        {"other creditor", "48136450", "87654326",
         "Dodavatel faktury má IČO 12345679, věřitel účtu má IČO 48136450"},
        {"other debtor", "12345679", "48136450",
         "Odběratel faktury má IČO 87654326, dlužník účtu má IČO 48136450"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        account::Account account;
        account.creditor.ico = c.creditorIco;
        account.debtor.ico = c.debtorIco;
        EXPECT_EQ(isdoc::partiesDiffer(*read.invoice, account), c.reason);
    }
    // A copy of the read invoice with the customer's IČO cleared, so that only the account has
    // one.
    isdoc::Invoice noIco = *read.invoice;
    noIco.customer.ico.clear();
    account::Account account;
    account.debtor.ico = "87654326";
    EXPECT_EQ(isdoc::partiesDiffer(noIco, account),
              "Odběratel faktury neuvádí IČO, dlužník účtu má IČO 87654326");
}

// adoptParties fills the creditor from the supplier: its name and its account as the compact IBAN.
// A debtor the account already names is left as it was, including its empty IČO, rather than
// taking the invoice customer's.
TEST(Isdoc, IntoAccount) {
    const isdoc::Result read = isdoc::readIsdoc(fileBytes("faktura-6.isdoc"), "faktura-6.isdoc");
    ASSERT_TRUE(read.ok());
    account::Account account;
    account.debtor.name = "Jiný dlužník";
    isdoc::adoptParties(account, *read.invoice);
    EXPECT_EQ(account.creditor.name, "Kovárna Vrba s.r.o.");
    EXPECT_EQ(account.creditor.bankAccount, "CZ6508000000192000145399");
    EXPECT_EQ(account.debtor.name, "Jiný dlužník");  // the account had one
    EXPECT_EQ(account.debtor.ico, "");

    // toAccountInvoice copies the number, due date, amount in hundredths and variable symbol, and
    // sets the rate as statutory.
    const account::Invoice row = isdoc::toAccountInvoice(*read.invoice);
    EXPECT_EQ(row.number, "FV-2024-0117");
    EXPECT_EQ(row.dueDate, date(2024, 5, 31));
    EXPECT_EQ(row.amount, 1'210'050);
    EXPECT_EQ(row.variableSymbol, "2024117");
    EXPECT_TRUE(row.rate.statutory);
}

}  // namespace
