/*
 * Tests the GPC statement reader through readStatement by feeding it sample files, or copies
 * edited at fixed character positions, and comparing every parsed entry, note and error with
 * expectations written out by hand. ReadsSamples flattens each file's statements into one list of
 * entries, each tagged with the index of its statement, so the order of items across statements is
 * checked as well as their fields. The other tests check the note added when a bank code has no
 * known rules and the decoding of every windows-1250 byte against glibc's iconv. They also check
 * that a broken file gives an error with its line number and no file at all.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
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

// The sample's bytes with `count` characters from 1-based position `from` of line `line`
// replaced by `to`; positions as the format counts them.
std::string edited(const std::string &name, std::size_t line, std::size_t from, std::size_t count,
                   const std::string &to) {
    std::string bytes = fileBytes(name);
    std::size_t start = 0;
    for (std::size_t i = 1; i < line; ++i) start = bytes.find('\n', start) + 1;
    bytes.replace(start + from - 1, count, to);
    return bytes;
}

// Every GPC item is booked; the rest is each item's own.
struct Expected {
    // Index into file.statements of the statement that should hold the item, compared after all
    // statements' entries are laid end to end.
    std::size_t statement;
    // 1-based line of the item's record in the file, as the reader reports it on the entry.
    std::size_t line;
    Date bookingDate;
    // In hundredths of the currency unit: 1'000'000 goes with amountText "10000.00".
    Money amount;
    const char *amountText;
    const char *currency;
    // Direction of the money as finally booked, so a storno of a debit is a Credit with reversal
    // set.
    Direction direction;
    bool reversal;
    // The symbols are text with their leading zeros kept, and they are empty when the item has
    // none.
    const char *variableSymbol;
    const char *constantSymbol;
    const char *specificSymbol;
    const char *message;
    const char *counterpartyAccount;
    const char *counterpartyName;
    const char *reference;
};

// Short names that keep the rows of the tables below on few lines.
constexpr auto Credit = Direction::Credit;
constexpr auto Debit = Direction::Debit;

struct SampleCase {
    const char *name;
    const char *file;
    // Passed to readStatement, which picks the bank's rules for reading the file from it.
    const char *bankCode;
    // One expected account per statement, in file order; the file of the first case holds two
    // statements of the same account.
    std::vector<const char *> accounts;
    bool noted;  // the bank's rules are not known
    std::vector<Expected> entries;
};

// The Fio sample's items, which the rules of most banks read alike.
const std::vector<Expected> kFioEntries = {
    {0, 2, date(2026, 3, 30), 1'000'000, "10000.00", "CZK", Credit, false, "0007778889", "0008", "",
     "", "1234567899/0100", "Kovárna Vrba s.r.o.", "2100000001"},
    // 4 is the storno of a debit: the money comes back.
    {0, 3, date(2026, 3, 31), 4'500, "45.00", "CZK", Credit, true, "", "", "", "",
     "1002003007/0300", "Dodavatel Energie", "2100000002"},
    {0, 4, date(2026, 3, 31), 12'345, "123.45", "USD", Debit, false, "", "", "", "", "",
     "Card Shop Inc", "2100000003"},
    // 5 is the storno of a credit; 000000 at 123–128 takes the header's date.
    {0, 5, date(2026, 3, 31), 20'000, "200.00", "CZK", Debit, true, "0007778889", "0008", "", "",
     "1234567899/0100", "Kovárna Vrba s.r.o.", "2100000004"},
};

// The figures as the samples' fields state them (the generator's input, see README.md), read
// by eye.
TEST(Gpc, ReadsSamples) {
    // Several cases read the same file under different bank codes, so only the notes differ while
    // the entries stay kFioEntries.
    const std::vector<SampleCase> cases = {
        {"ČSOB, CR LF, 076 between the item and its message",
         "gpc-csob.gpc",
         "0300",
         {"35-1234567899/0300", "35-1234567899/0300"},
         false,
         {
             {0, 2, date(2026, 3, 2), 1'210'050, "12100.50", "CZK", Credit, false, "0002024117",
              "0308", "", "Úhrada faktury FV-2024-0117 – záloha druhá část zprávy",
              "19-2000145399/0800", "Pekařství U Mlýna", "0000000012345"},
             {0, 6, date(2026, 3, 3), 4'500, "45.00", "CZK", Debit, false, "", "", "", "",
              "2345678908/0100", "Dodavatel Energie", "0000000012346"},
             {0, 7, date(2026, 3, 4), 50'000, "500.00", "CZK", Debit, true, "0002024117", "", "",
              "", "19-2000145399/0800", "Pekařství U Mlýna", "0000000012347"},
             {0, 8, date(2026, 3, 4), 10'000, "100.00", "EUR", Credit, false, "", "", "", "", "",
              "Foreign Payer GmbH", "0000000012348"},
             {0, 9, date(2026, 3, 5), 99, "0.99", "CZK", Credit, false, "0000000123", "",
              "0000000456", "", "19-2000145399/0800", "Pekařství U Mlýna", ""},
             {1, 11, date(2026, 3, 6), 25'000, "250.00", "CZK", Credit, false, "0002024118", "", "",
              "/VS/2024118", "2000145399/0800", "Žluťoučký kůň", "0000000012350"},
         }},
        {"Fio, LF, no line end at the end",
         "gpc-fio.gpc",
         "2010",
         {"2345678908/2010"},
         false,
         kFioEntries},
        {"no bank code", "gpc-fio.gpc", "", {"2345678908"}, true, kFioEntries},
        {"a bank of unknown rules", "gpc-fio.gpc", "5500", {"2345678908/5500"}, true, kFioEntries},
        {"Česká spořitelna, internal order, header's date, 3 and 4 for stornos",
         "gpc-cs.gpc",
         "0800",
         {"19-2000145399/0800"},
         false,
         {
             {0, 2, date(2026, 3, 10), 50'000, "500.00", "CZK", Credit, false, "0002024119", "0308",
              "", "", "1234567899/0100", "Pekařství U Mlýna", "0000000000101"},
             {0, 3, date(2026, 3, 10), 4'500, "45.00", "CZK", Credit, true, "", "", "", "",
              "2345678908/0300", "Dodavatel Energie", "0000000000102"},
             {0, 4, date(2026, 3, 10), 50'000, "500.00", "CZK", Debit, true, "0002024119", "0308",
              "", "", "1234567899/0100", "Pekařství U Mlýna", "0000000000103"},
             {0, 5, date(2026, 3, 10), 7'000, "70.00", "CZK", Debit, false, "", "", "0000001234",
              "", "2345678908/0300", "Dodavatel Energie", "0000000000104"},
         }},
        {"Komerční banka, internal order, header's date, a final empty line",
         "gpc-kb.gpc",
         "0100",
         {"35-1234567899/0100"},
         false,
         {
             {0, 2, date(2026, 3, 12), 30'000, "300.00", "CZK", Credit, false, "0002024120", "0308",
              "", "", "19-2000145399/0800", "Pekařství U Mlýna", "0000000000201"},
             {0, 3, date(2026, 3, 12), 4'500, "45.00", "CZK", Credit, true, "", "", "", "",
              "2345678908/0300", "Dodavatel Energie", "0000000000202"},
             {0, 4, date(2026, 3, 12), 30'000, "300.00", "CZK", Debit, true, "0002024120", "0308",
              "", "", "19-2000145399/0800", "Pekařství U Mlýna", "0000000000203"},
         }},
    };
    for (const SampleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The sample's raw bytes go in undecoded, because the reader does its own decoding from
        // windows-1250.
        const ReadResult result = readStatement(fileBytes(c.file), c.bankCode);
        ASSERT_TRUE(result.ok()) << describe(*result.error);
        const StatementFile &file = *result.file;
        EXPECT_EQ(file.format, Format::Gpc);
        // A GPC file carries no format version, so the reader leaves the version empty.
        EXPECT_EQ(file.version, "");
        // Exactly one note when the bank's rules are unknown and none otherwise.
        EXPECT_EQ(file.notes.size(), c.noted ? 1u : 0u);
        // ASSERT, not EXPECT, because the loop below indexes c.accounts by the statement index.
        ASSERT_EQ(file.statements.size(), c.accounts.size());
        // Pointers into result.file, which stays alive for the whole iteration, paired with the
        // index of the statement they came from.
        std::vector<std::pair<std::size_t, const Entry *>> actual;
        for (std::size_t s = 0; s < file.statements.size(); ++s) {
            EXPECT_EQ(file.statements[s].account, c.accounts[s]);
            for (const Entry &entry : file.statements[s].entries) actual.emplace_back(s, &entry);
        }
        // Checked before the loop, which indexes both lists by the same i.
        ASSERT_EQ(actual.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            const Expected &e = c.entries[i];
            const Entry &a = *actual[i].second;
            EXPECT_EQ(actual[i].first, e.statement);
            EXPECT_EQ(a.line, e.line);
            EXPECT_EQ(a.bookingDate, e.bookingDate);
            EXPECT_EQ(a.amount, e.amount);
            EXPECT_EQ(a.amountText, e.amountText);
            EXPECT_EQ(a.currency, e.currency);
            EXPECT_EQ(a.direction, e.direction);
            EXPECT_EQ(a.reversal, e.reversal);
            // Every GPC item comes out booked, so the status is not part of Expected.
            EXPECT_EQ(a.status, EntryStatus::Booked);
            EXPECT_EQ(a.variableSymbol, e.variableSymbol);
            EXPECT_EQ(a.constantSymbol, e.constantSymbol);
            EXPECT_EQ(a.specificSymbol, e.specificSymbol);
            EXPECT_EQ(a.message, e.message);
            EXPECT_EQ(a.counterpartyAccount, e.counterpartyAccount);
            EXPECT_EQ(a.counterpartyName, e.counterpartyName);
            EXPECT_EQ(a.reference, e.reference);
        }
    }
}

TEST(Gpc, SaysWhenTheBanksRulesAreNotKnown) {
    const std::string rules =
        "výpis GPC je přečten podle pravidel většiny bank: kódy účtování 1 a 2, storna 4 a 5, "
        "datum zaúčtování z položky (pozice 123–128). Zkontrolujte směr a data plateb.";
    // With an empty bank code the note opens with one phrase, and with an unknown code 5500 it
    // opens with another that names the code. Both end in the same text about the rules used.
    const ReadResult none = readStatement(fileBytes("gpc-fio.gpc"), "");
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.file->notes, std::vector<std::string>{"Kód banky účtu není zadán, " + rules});
    const ReadResult other = readStatement(fileBytes("gpc-fio.gpc"), "5500");
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.file->notes,
              std::vector<std::string>{"Pravidla výpisu GPC banky 5500 program nezná, " + rules});
}

// glibc's own conversion, which the tests compare the reader's table with.
std::string utf8FromWindows1250(std::string text) {
    // Three output bytes per input byte are enough, because every character windows-1250 maps to
    // lies in the Basic Multilingual Plane and takes at most three bytes in UTF-8.
    std::string out(text.size() * 3, '\0');
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
    // iconv_open returns (iconv_t)-1 when the conversion is not available.
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char *in = text.data();
    char *to = out.data();
    std::size_t inLeft = text.size(), outLeft = out.size();
    // iconv advances both pointers and lowers both counts as it converts, and it returns
    // (size_t)-1 on failure.
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // The outLeft bytes at the end were never written, so they are cut off.
    out.resize(out.size() - outLeft);
    return out;
}

// Every character windows-1250 defines, in the message records 078 and 079; the five bytes it
// leaves undefined become U+FFFD.
TEST(Gpc, DecodesWindows1250) {
    // 128 bytes from 0x80 to 0xFF, minus the five skipped here, leaves 123 defined bytes.
    std::string defined;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98) {
            defined += static_cast<char>(b);
        }
    }
    // 62 and 61 bytes, so that each part plus its space padding fills a 70-character message field
    // after the three-character record code.
    const std::string first = defined.substr(0, 62), second = defined.substr(62);
    std::string bytes = fileBytes("gpc-fio.gpc");
    // Message records that follow the last item attach to it, and the trailing spaces of each are
    // dropped when the parts are joined.
    bytes += "\n078" + first + std::string(70 - first.size(), ' ');
    bytes += "\n079" + second + std::string(70 - second.size(), ' ');
    // A third, unpadded message record holds only the undefined bytes, each of which should decode
    // to U+FFFD.
    bytes += "\n078\x81\x83\x88\x90\x98";
    const ReadResult result = readStatement(bytes, "2010");
    ASSERT_TRUE(result.ok()) << describe(*result.error);
    // The parts of the message are joined with single spaces, one part per 078 or 079 record.
    EXPECT_EQ(result.file->statements[0].entries.back().message,
              utf8FromWindows1250(first) + " " + utf8FromWindows1250(second) +
                  " \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST(Gpc, RefusesBrokenFiles) {
    struct Row {
        const char *name;
        std::string bytes;
        const char *bankCode;
        std::size_t line;
        const char *what;
    };
    const std::string csob = "gpc-csob.gpc";
    // Every record must be exactly 128 characters, counted in bytes. That is why the UTF-8 row
    // fails on length: its 20 replacement characters hold three two-byte letters, so 20 bytes
    // become 23 and the item 131.
    const std::vector<Row> rows = {
        {"item cut short", edited(csob, 6, 128, 1, ""), "0300", 6,
         "Položka výpisu (záznam 075) má 127 znaků místo 128"},
        {"header too long", edited(csob, 10, 128, 0, " "), "0300", 10,
         "Hlavička výpisu (záznam 074) má 129 znaků místo 128"},
        {"impossible booking date", edited(csob, 7, 123, 6, "310226"), "0300", 7,
         "Datum zaúčtování (pozice 123–128) není platné datum: „310226“"},
        {"impossible header date", edited(csob, 1, 109, 6, "050026"), "0300", 1,
         "Datum zaúčtování výpisu (pozice 109–114) není platné datum: „050026“"},
        {"garbage amount", edited(csob, 2, 49, 12, "0000012100,5"), "0300", 2,
         "Částka (pozice 49–60) není číslo: „0000012100,5“"},
        {"letter in a symbol", edited(csob, 2, 62, 10, "00020241l7"), "0300", 2,
         "Variabilní symbol (pozice 62–71) není číslo: „00020241l7“"},
        {"account in the header", edited(csob, 1, 4, 1, "O"), "0300", 1,
         "Číslo účtu (pozice 4–19) není číslo: „O000351234567899“"},
        {"item before any header", edited("gpc-fio.gpc", 1, 1, 129, ""), "2010", 1,
         "Položka výpisu (záznam 075) stojí před hlavičkou výpisu (záznam 074)"},
        // Česká spořitelna has no code 5: a Fio file read by its rules.
        {"posting code of another bank", fileBytes("gpc-fio.gpc"), "0800", 5,
         "Neznámý kód účtování „5“ (pozice 61)"},
        {"no booking date anywhere", edited("gpc-fio.gpc", 1, 109, 6, "000000"), "2010", 5,
         "Položka nemá datum zaúčtování (pozice 123–128) a hlavička výpisu také ne (pozice "
         "109–114)"},
        {"UTF-8 instead of windows-1250", edited(csob, 2, 98, 20, "Pekařství U Mlýna   "), "0300",
         2, "Položka výpisu (záznam 075) má 131 znaků místo 128"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ReadResult result = readStatement(row.bytes, row.bankCode);
        // The error must come without a partial file.
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.file.has_value());
        EXPECT_EQ(result.error->line, row.line);
        EXPECT_EQ(result.error->what, row.what);
    }
}

}  // namespace
