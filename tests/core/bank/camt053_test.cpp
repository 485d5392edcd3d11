/*
 * Tests readStatement on camt.053 XML in four ways. It reads two sample files field by field and
 * checks the rules for finding the variable, constant and specific symbols. It checks the refusal
 * of broken or foreign files, with the line each error names, and reads a generated statement of
 * 100 000 entries. Faulty inputs are made by replacing one piece of a sample, so each case differs
 * from a file that reads cleanly only by that piece. A successful read gives a StatementFile whose
 * statements hold Entry values; a failure gives an Error with a line and a Czech message, and no
 * file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/bank/statement.h"
#include "tests/core/bank/samples.h"

using namespace korvato;
using namespace korvato::bank;
using namespace std::chrono;

namespace {

using test::date;
using test::fileBytes;

// The sample's bytes with one piece of text replaced, so that one table covers the faults.
std::string replaced(const std::string &name, const std::string &from, const std::string &to) {
    // Only the first match is replaced. A missing piece fails the test through EXPECT_NE, and the
    // bytes come back unchanged so that the row still runs.
    std::string bytes = fileBytes(name);
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

// One expected Entry. statement is the index of the statement within the file, and line is the
// line of the entry's <Ntry>, so all transactions of one batch share it. amount is nullopt when
// the text cannot be held exactly in haléř, while amountText keeps the text as written.
struct Expected {
    std::size_t statement;
    std::size_t line;
    Date bookingDate;
    std::optional<Money> amount;
    const char *amountText;
    const char *currency;
    Direction direction;
    bool reversal;
    EntryStatus status;
    const char *variableSymbol;
    const char *constantSymbol;
    const char *specificSymbol;
    const char *message;
    const char *counterpartyAccount;
    const char *counterpartyName;
    const char *reference;
};

// Short names that keep the table rows compact.
constexpr auto Credit = Direction::Credit;
constexpr auto Debit = Direction::Debit;
constexpr auto Booked = EntryStatus::Booked;
constexpr auto Pending = EntryStatus::Pending;
constexpr auto Info = EntryStatus::Info;

// Flattens the entries of all statements in order, keeping each one's statement index, and
// compares them with the table position by position. The sizes are asserted first, so no index
// runs past either vector. Traces number entries from 1.
void expectEntries(const StatementFile &file, const std::vector<Expected> &expected) {
    std::vector<std::pair<std::size_t, const Entry *>> actual;
    for (std::size_t s = 0; s < file.statements.size(); ++s) {
        for (const Entry &entry : file.statements[s].entries) actual.emplace_back(s, &entry);
    }
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const Expected &e = expected[i];
        const Entry &a = *actual[i].second;
        EXPECT_EQ(actual[i].first, e.statement);
        EXPECT_EQ(a.line, e.line);
        EXPECT_EQ(a.bookingDate, e.bookingDate);
        EXPECT_EQ(a.amount, e.amount);
        EXPECT_EQ(a.amountText, e.amountText);
        EXPECT_EQ(a.currency, e.currency);
        EXPECT_EQ(a.direction, e.direction);
        EXPECT_EQ(a.reversal, e.reversal);
        EXPECT_EQ(a.status, e.status);
        EXPECT_EQ(a.variableSymbol, e.variableSymbol);
        EXPECT_EQ(a.constantSymbol, e.constantSymbol);
        EXPECT_EQ(a.specificSymbol, e.specificSymbol);
        EXPECT_EQ(a.message, e.message);
        EXPECT_EQ(a.counterpartyAccount, e.counterpartyAccount);
        EXPECT_EQ(a.counterpartyName, e.counterpartyName);
        EXPECT_EQ(a.reference, e.reference);
    }
}

// One sample file with its version string, the account of each statement in order and every entry
// it should give.
struct SampleCase {
    const char *file;
    const char *version;
    std::vector<const char *> accounts;
    std::vector<Expected> entries;
};

// The figures as the samples state them, read by eye; lines are those of each <Ntry>.
TEST(Camt053, ReadsSamples) {
    // Amounts are in haléř. "12100.50" gives 1'210'050, and "99.990" gives 9'999 because the extra
    // trailing zero changes nothing. "10.505" would need half a haléř, so it gives no amount while
    // keeping its text.
    const std::vector<SampleCase> cases = {
        {"camt053-v02.xml",
         "001.02",
         {"CZ6508000000192000145399", "19-2000145399/0800"},
         {
             // VS from Strd beats the EndToEndId's; KS from the EndToEndId; its SS of zeros is
             // none. The account's bank code comes from the payer's bank.
             {0, 23, date(2026, 3, 2), 1'210'050, "12100.50", "CZK", Credit, false, Booked,
              "2024117", "0308", "", "Faktura FV-2024-0117, zbytek doplatíme", "19-2000145399/0800",
              "Pekařství U Mlýna a.s.", "2026030200001"},
             // A batch of three: DtTm 23:30 at +01:00 stays 31 March; each its own amount;
             // the entry's reference with the index unless the transaction has its own.
             {0, 54, date(2026, 3, 31), 100'000, "1000.00", "CZK", Credit, false, Booked, "2024118",
              "", "", "", "", "Jan Novák", "2026033100042/1"},
             {0, 54, date(2026, 3, 31), 25'000, "250", "CZK", Credit, false, Booked, "2024119", "",
              "77", "/VS/2024119/SS/77 záloha", "", "", "TX-2"},
             {0, 54, date(2026, 3, 31), 9'999, "99.990", "CZK", Credit, false, Booked, "2024120",
              "0558", "1234567890", "Platba z e-shopu", "", "", "2026033100042/3"},
             {0, 90, date(2026, 3, 31), 4'500, "45.00", "CZK", Debit, false, Booked, "", "", "",
              "Poplatek za vedení účtu", "", "", "2026033100043"},
             // A credit taken back: a debit with the reversal set, naming the payer.
             {0, 99, date(2026, 3, 20), 50'000, "500.00", "CZK", Debit, true, Booked, "2024117", "",
              "", "", "CZ6508000000192000145399", "Jan Novák", "2026032000007"},
             // Pending, with no booking date: the value date.
             {0, 118, date(2026, 4, 1), 30'000, "300.00", "CZK", Credit, false, Pending, "", "", "",
              "", "", "", ""},
             {0, 125, date(2026, 3, 25), 10'000, "100.00", "EUR", Credit, false, Booked, "", "", "",
              "", "", "", "EUR-1"},
             // Half a haléř is no amount the account can take; the NtryRef when there is no
             // AcctSvcrRef.
             {1, 151, date(2026, 3, 15), std::nullopt, "10.505", "CZK", Credit, false, Booked,
              "2024121", "", "", "", "", "", "NR-15"},
             {1, 164, date(2026, 3, 16), 0, "0.00", "CZK", Credit, false, Info, "", "", "", "", "",
              "", ""},
         }},
        {"camt053-v08.xml",
         "001.08",
         {"CZ6508000000192000145399"},
         {
             // 00:30 at +02:00 is still 1 April, though 31 March in UTC. NOTPROVIDED is no
             // symbol; each symbol in its own Strd.
             {0, 21, date(2026, 4, 1), 250'000, "2500.00", "CZK", Credit, false, Booked,
              "7777777777", "0308", "2222222222", "Úhrada faktury", "CZ9501000000001234567899",
              "Kovárna Vrba s.r.o.", "2026040100001"},
             {0, 50, date(2026, 4, 1), 40'000, "400.00", "CZK", Credit, false, Booked, "2024130",
              "0008", "", "", "2000145399/0800", "Pekařství U Mlýna a.s.", "BATCH-9/1"},
             // Free text that merely mentions a VS gives none; the amount in the form of
             // version 02.
             {0, 50, date(2026, 4, 1), 30'000, "300.00", "CZK", Credit, false, Booked, "", "", "",
              "VS 2024131 bez lomítek", "", "", "2026040100077"},
             {0, 80, date(2026, 4, 2), 80'000, "800.00", "CZK", Credit, false, Pending, "", "", "",
              "", "", "", ""},
             {0, 87, date(2026, 4, 2), 1'000, "10.00", "CZK", Credit, false, Info, "", "", "", "",
              "", "", ""},
             // A debit taken back: a credit with the reversal set, naming the payee.
             {0, 94, date(2026, 4, 1), 150'000, "1500.00", "CZK", Credit, true, Booked, "", "", "",
              "", "2345678908/0300", "Dodavatel Energie a.s.", "2026040100090"},
         }},
    };
    for (const SampleCase &c : cases) {
        SCOPED_TRACE(c.file);
        // The bank code matters to GPC only.
        const ReadResult result = readStatement(fileBytes(c.file), "0800");
        // describe is reached only when the read failed, which is when error is set.
        ASSERT_TRUE(result.ok()) << describe(*result.error);
        const StatementFile &file = *result.file;
        EXPECT_EQ(file.format, Format::Camt053);
        EXPECT_EQ(file.version, c.version);
        // Neither sample should produce any notes.
        EXPECT_TRUE(file.notes.empty());
        // Each statement in a file is matched to its expected account in order.
        ASSERT_EQ(file.statements.size(), c.accounts.size());
        for (std::size_t i = 0; i < c.accounts.size(); ++i) {
            EXPECT_EQ(file.statements[i].account, c.accounts[i]);
        }
        expectEntries(file, c.entries);
    }
}

// The second transaction of the version 08 sample's batch, with its EndToEndId, message and
// structured reference replaced.
TEST(Camt053, ReadsSymbolsFromEachPlace) {
    // Each row holds a case name, a structured reference (empty for none), the EndToEndId, the
    // unstructured message and the three expected symbols.
    struct Row {
        const char *name;
        const char *structured;
        const char *endToEnd;
        const char *message;
        const char *variable;
        const char *constant;
        const char *specific;
    };
    // By these rows, a structured reference such as "VS:1" comes before the EndToEndId, which
    // comes before the message. A symbol has at most ten digits, and all zeros count as none. A
    // token must stand as its own word, with no letters right after it. The EndToEndId may be bare
    // digits, VS…/SS…/KS… tokens or the slashed form, while the message is read only in the
    // slashed form.
    const std::vector<Row> rows = {
        {"all three in one reference", "VS:123, KS:0308, SS:456", "", "", "123", "0308", "456"},
        {"reference too long", "VS:12345678901", "", "", "", "", ""},
        {"reference before end-to-end", "VS:1", "VS2", "", "1", "", ""},
        {"reference without colon", "VS1", "", "", "", "", ""},
        {"digits", "", "0250117002", "", "0250117002", "", ""},
        {"tokens", "", "VS0250117002/SS0000000077/KS0308", "", "0250117002", "0308", "0000000077"},
        {"zeros are none", "", "VS0000000000/SS0000000000/KS0000", "", "", "", ""},
        {"slashed", "", "/VS/11/KS/22/SS/33", "", "11", "22", "33"},
        {"eleven digits", "", "12345678901", "", "", "", ""},
        {"token in a word", "", "BANKS12 REVS34", "", "", "", ""},
        {"letters after", "", "VS12AB", "", "", "", ""},
        {"message", "", "NOTPROVIDED", "platba /VS/555/KS/0008", "555", "0008", ""},
        {"message needs slashes", "", "NOTPROVIDED", "VS 555 VS:556", "", "", ""},
        {"end-to-end before message", "", "VS1", "/VS/2", "1", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the row's EndToEndId and message in place of the sample's. The Strd block is added
        // only when the row has a structured reference, so an empty one is absent rather than
        // blank.
        std::string bytes = replaced("camt053-v08.xml", "<EndToEndId>FAKTURA 2024131</EndToEndId>",
                                     std::string("<EndToEndId>") + row.endToEnd + "</EndToEndId>");
        std::string remittance = std::string("<Ustrd>") + row.message + "</Ustrd>";
        if (*row.structured != '\0') {
            remittance += std::string("<Strd><CdtrRefInf><Ref>") + row.structured +
                          "</Ref></CdtrRefInf></Strd>";
        }
        const std::string oldRemittance = "<Ustrd>VS 2024131 bez lomítek</Ustrd>";
        bytes.replace(bytes.find(oldRemittance), oldRemittance.size(), remittance);
        // An empty bank code is enough, since the bank code matters to GPC only.
        const ReadResult result = readStatement(bytes, "");
        ASSERT_TRUE(result.ok()) << describe(*result.error);
        // Two entries come before this one, the first standalone entry and the batch's first
        // transaction, so index 2 is the batch's second transaction.
        const Entry &entry = result.file->statements[0].entries[2];
        EXPECT_EQ(entry.variableSymbol, row.variable);
        EXPECT_EQ(entry.constantSymbol, row.constant);
        EXPECT_EQ(entry.specificSymbol, row.specific);
    }
}

// Each row holds the input, the line the error should name and the exact message. The line is 0
// when the fault concerns the file as a whole, as for text that is no statement or for whitespace
// alone, which counts as empty. Namespace and version faults name the line of the root element.
TEST(Camt053, RefusesBrokenFiles) {
    struct Row {
        const char *name;
        std::string bytes;
        std::size_t line;
        const char *what;
    };
    const std::string v02 = "camt053-v02.xml";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Where the text to break could occur more than once, the search string carries context, such
    // as the "<Sts>" after the entry's direction. This is needed because replaced changes only the
    // first match.
    const std::vector<Row> rows = {
        {"garbage amount", replaced(v02, ">45.00<", ">4S.00<"), 91, "Částka není číslo: „4S.00“"},
        {"negative amount", replaced(v02, ">45.00<", ">-45.00<"), 91,
         "Částka je záporná: „-45.00“ (směr platby udává CdtDbtInd)"},
        {"amount without currency", replaced(v02, "<Amt Ccy=\"CZK\">45.00", "<Amt>45.00"), 91,
         "Částka nemá měnu (atribut Ccy)"},
        {"impossible date", replaced(v02, "2026-03-02</Dt>", "2026-02-30</Dt>"), 28,
         "Datum BookgDt/Dt není platné datum: „2026-02-30“"},
        {"date and time without time", replaced(v02, "2026-03-31T23:30:00+01:00", "2026-03-31"), 59,
         "Datum BookgDt/DtTm není platné datum: „2026-03-31“"},
        {"no date", replaced(v02, "<ValDt><Dt>2026-04-01</Dt></ValDt>", ""), 118,
         "Položka nemá datum zaúčtování (BookgDt) ani valuty (ValDt)"},
        {"unknown direction",
         replaced(v02, "<CdtDbtInd>DBIT</CdtDbtInd>\n        <Sts>",
                  "<CdtDbtInd>DEBIT</CdtDbtInd>\n        <Sts>"),
         92, "Neznámý směr položky (CdtDbtInd): „DEBIT“"},
        {"batch without amounts", replaced("camt053-v08.xml", "<Amt Ccy=\"CZK\">400.00</Amt>", ""),
         58, "Transakce č. 1 nemá vlastní částku (AmtDtls/TxAmt/Amt)"},
        {"camt.052", replaced(v02, "camt.053.001.02", "camt.052.001.02"), 2,
         "Soubor není výpis camt.053 (kořenový prvek Document v jmenném prostoru "
         "„urn:iso:std:iso:20022:tech:xsd:camt.052.001.02“)"},
        {"newer version", replaced(v02, "camt.053.001.02", "camt.053.001.09"), 2,
         "Výpis camt.053 ve verzi 001.09 program nečte; čte verze 001.02 až 001.08"},
        {"other XML", declaration + "<Invoice xmlns=\"http://isdoc.cz/namespace/2013\"/>\n", 2,
         "Soubor není výpis camt.053 (kořenový prvek Invoice v jmenném prostoru "
         "„http://isdoc.cz/namespace/2013“)"},
        {"end tag", replaced(v02, "</AddtlNtryInf>", "</AddtlNtryInfo>"), 97,
         "Soubor není platné XML: koncová značka neodpovídá počáteční"},
        // An entity declared in a DTD would put its text into the symbol; the DTD is refused
        // before anything is read, and an entity without one is not known.
        {"entity in a DTD",
         replaced(v02, declaration,
                  declaration + "<!DOCTYPE Document [<!ENTITY vs \"VS:999\">]>\n"),
         2, "Výpis nesmí obsahovat DTD (<!DOCTYPE>)"},
        {"external DTD",
         replaced(v02, declaration,
                  declaration + "<!DOCTYPE Document SYSTEM \"http://example.invalid/a.dtd\">\n"),
         2, "Výpis nesmí obsahovat DTD (<!DOCTYPE>)"},
        {"entity without a DTD", replaced(v02, "<Ref>VS:2024117</Ref>", "<Ref>&vs;</Ref>"), 49,
         "Soubor není platné XML: neznámá entita"},
        {"not a statement", "Datum;Částka;VS\n2026-03-02;12100,50;2024117\n", 0,
         "Soubor není výpis z banky: program čte výpisy ve formátu camt.053 (XML) a GPC (ABO), "
         "jehož první řádek začíná 074"},
        {"empty", " \r\n", 0, "Soubor je prázdný"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ReadResult result = readStatement(row.bytes, "");
        // A failed read must give no file at all, not a partly read one.
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.file.has_value());
        EXPECT_EQ(result.error->line, row.line);
        EXPECT_EQ(result.error->what, row.what);
    }
}

// describe puts "řádek N: " in front of the message and leaves the prefix out when the line is 0,
// as for the empty file.
TEST(Camt053, DescribesErrorWithItsLine) {
    EXPECT_EQ(describe(Error{91, "Částka není číslo: „4S.00“"}),
              "řádek 91: Částka není číslo: „4S.00“");
    EXPECT_EQ(describe(Error{0, "Soubor je prázdný"}), "Soubor je prázdný");
}

// A year of a busy account in one file: every entry is read, and lines past 65535 are counted
// right. Each entry below takes eight lines after a header of nine.
TEST(Camt053, ReadsLargeStatement) {
    constexpr std::size_t kEntries = 100'000;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n"
        "<BkToCstmrStmt>\n"
        "<GrpHdr><MsgId>M</MsgId><CreDtTm>2026-04-01T06:00:00</CreDtTm></GrpHdr>\n"
        "<Stmt>\n"
        "<Id>S</Id><CreDtTm>2026-04-01T06:00:00</CreDtTm>\n"
        "<Acct><Id><IBAN>CZ6508000000192000145399</IBAN></Id></Acct>\n"
        "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"CZK\">0</Amt>"
        "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-01-01</Dt></Dt></Bal>\n"
        "<!-- entries -->\n";
    // Each entry is built to read cleanly: a booked credit with a booking date, a bank reference
    // and a bare-number EndToEndId.
    for (std::size_t i = 1; i <= kEntries; ++i) {
        const std::string n = std::to_string(i);
        // Entry n has an amount of n crowns and 1 haléř, so 0-based entry i holds (i + 1) × 100 +
        // 1.
        xml += "<Ntry>\n<Amt Ccy=\"CZK\">" + n + ".01</Amt>\n<CdtDbtInd>CRDT</CdtDbtInd>\n";
        xml += "<Sts>BOOK</Sts>\n<BookgDt><Dt>2026-03-02</Dt></BookgDt>\n";
        xml += "<AcctSvcrRef>R" + n + "</AcctSvcrRef>\n<BkTxCd/>\n";
        // The bare number in EndToEndId is read as the variable symbol, and the reference comes
        // from AcctSvcrRef.
        xml += "<NtryDtls><TxDtls><Refs><EndToEndId>" + n +
               "</EndToEndId></Refs></TxDtls>"
               "</NtryDtls></Ntry>\n";
    }
    xml += "</Stmt>\n</BkToCstmrStmt>\n</Document>\n";
    // An empty bank code, as no GPC rule applies.
    const ReadResult result = readStatement(xml, "");
    ASSERT_TRUE(result.ok()) << describe(*result.error);
    const std::vector<Entry> &entries = result.file->statements.at(0).entries;
    ASSERT_EQ(entries.size(), kEntries);
    // Checks the first entry, the first one past 65535 and the last one.
    for (const std::size_t i : {std::size_t{0}, std::size_t{8191}, kEntries - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].line, 10 + 8 * i);
        EXPECT_EQ(entries[i].amount, static_cast<Money>(i + 1) * 100 + 1);
        EXPECT_EQ(entries[i].reference, "R" + std::to_string(i + 1));
        EXPECT_EQ(entries[i].variableSymbol, std::to_string(i + 1));
    }
}

}  // namespace
