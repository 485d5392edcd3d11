#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/account/accountfile.h"
#include "core/overview/overview.h"
#include "tests/core/shippedrates.h"

using namespace korvato;
using namespace korvato::overview;
using namespace std::chrono;
namespace fs = std::filesystem;
namespace ka = korvato::account;

namespace {

constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

using testrates::shippedTable;

// A folder of the test's own, removed with what it holds.
class Folder {
public:
    Folder() {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::path(testing::TempDir()) /
                 (std::string("korvato-prehled-") + test->test_suite_name() + "-" + test->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~Folder() { fs::remove_all(m_path); }

    const fs::path &path() const { return m_path; }

    void write(const std::string &name, const std::string &bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }

    std::vector<fs::path> files() const {
        const FolderListing listing = listAccountFiles(m_path);
        EXPECT_FALSE(listing.problem) << *listing.problem;
        return listing.files;
    }

private:
    fs::path m_path;
};

Overview computed(const std::vector<fs::path> &files, Date asOf, const RateTable &rates) {
    OverviewRequest request;
    request.asOf = asOf;
    request.rates = &rates;
    std::optional<Overview> overview = computeOverview(files, request);
    EXPECT_TRUE(overview);
    return overview ? std::move(*overview) : Overview{};
}

Aging aging(Money notDue, Money to30, Money to90, Money to180, Money to365, Money over365) {
    return Aging{{notDue, to30, to90, to180, to365, over365}};
}

// One invoice of 100,00 at no interest, due `due`; the file keeps a day of its own, which the
// overview's day replaces.
std::string oneInvoice(Date due) {
    ka::Account account;
    account.asOf = date(2020, 1, 1);
    ka::Invoice invoice;
    invoice.number = "F-1";
    invoice.dueDate = due;
    invoice.amount = 10'000;
    invoice.rate = ka::InvoiceRate{false, 0, RateUnit::PercentPerYear};
    account.invoices.push_back(invoice);
    return ka::writeAccountFile(account);
}

// The edges of the bands, on 31 Dec 2025: each case an account of one invoice due so many days
// before (the due dates counted back by hand).
TEST(Overview, AgeBandEdges) {
    struct Case {
        const char *name;
        Date due;
        std::int64_t daysPast;  // as the row gives them: 0 when not past due
        AgeBand band;
    };
    const Case cases[] = {
        {"due_tomorrow", date(2026, 1, 1), 0, AgeBand::NotDue},
        {"due_today", date(2025, 12, 31), 0, AgeBand::NotDue},
        {"1_day", date(2025, 12, 30), 1, AgeBand::To30},
        {"30_days", date(2025, 12, 1), 30, AgeBand::To30},
        {"31_days", date(2025, 11, 30), 31, AgeBand::To90},
        {"90_days", date(2025, 10, 2), 90, AgeBand::To90},
        {"91_days", date(2025, 10, 1), 91, AgeBand::To180},
        {"180_days", date(2025, 7, 4), 180, AgeBand::To180},
        {"181_days", date(2025, 7, 3), 181, AgeBand::To365},
        {"365_days", date(2024, 12, 31), 365, AgeBand::To365},
        {"366_days", date(2024, 12, 30), 366, AgeBand::Over365},
    };
    const Folder folder;
    for (const Case &c : cases) folder.write(std::string(c.name) + ".korvato", oneInvoice(c.due));
    const RateTable none;
    const Overview overview = computed(folder.files(), date(2025, 12, 31), none);
    ASSERT_EQ(overview.rows.size(), std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto row =
            std::find_if(overview.rows.begin(), overview.rows.end(),
                         [&](const Row &r) { return r.file == c.name + std::string(".korvato"); });
        ASSERT_NE(row, overview.rows.end());
        ASSERT_TRUE(row->ok()) << *row->problem;
        EXPECT_EQ(row->daysPastOldestDue, c.daysPast);
        Aging expected;
        expected[c.band] = 10'000;
        EXPECT_EQ(row->aging, expected);
    }
}

// Figures worked out by hand, computed to 31 Dec 2025 whatever day the files keep:
//   alfa: costs claimed, 0,05 % a day on each invoice.
//     A-1, 10 000,00 due 30 Jun 2025: 1–10 Jul, 10 days, 50,00. The 3 000,00 of 10 Jul names it:
//       costs 1 200,00, interest 50,00, principal 1 750,00, which leaves 8 250,00; 11 Jul –
//       31 Dec, 174 days: 8 250 × 0,0005 × 174 = 717,75. 184 days past due.
//     A-2, 2 000,00 due 15 Dec 2025: 16–31 Dec, 16 days, 16,00; costs 1 200,00 unpaid.
//     A-3, 500,00 due 31 Jan 2026: not due, no interest and no costs yet.
//     The 1 000,00 of 5 Jan 2026 is after the day and not counted.
//     Left: principal 10 750,00, interest 733,75, costs 1 200,00, in all 12 683,75.
//   beta: statutory, FV-2024-015 of 12 100,00 due 31 Mar 2024: 14,75 % a year (repo 6,75 % of
//     1 Jan 2024 + 8 points). 1 Apr – 10 Jun 2024, 71 days, 347,17; the unnamed 5 000,00 of
//     10 Jun pays costs 1 200,00, interest 347,17 and principal 3 452,83, leaving 8 647,17;
//     11 Jun 2024 – 31 Dec 2025, 569 days: 8 647,17 × 14,75 × 569 / 36 500 = 1 988,3161 →
//     1 988,32. 640 days past due. Left: 8 647,17 + 1 988,32 = 10 635,49.
//   epsilon: 1 000,00 due 31 Mar 2025, paid in full that day: nothing left, nothing unpaid.
constexpr char kAlfa[] = R"({
  "format": "korvato-ucet", "verze": 1,
  "dluznik": {"nazev": "Alfa s.r.o.", "ico": "25596641"},
  "ke_dni": "2020-01-01", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": true,
  "faktury": [
    {"cislo": "A-1", "splatnost": "2025-06-30", "castka": "10000.00",
     "sazba": {"hodnota": "0.05", "jednotka": "% denně"}},
    {"cislo": "A-2", "splatnost": "2025-12-15", "castka": "2000.00",
     "sazba": {"hodnota": "0.05", "jednotka": "% denně"}},
    {"cislo": "A-3", "splatnost": "2026-01-31", "castka": "500.00",
     "sazba": {"hodnota": "0.05", "jednotka": "% denně"}}
  ],
  "uhrady": [
    {"datum": "2025-07-10", "castka": "3000.00", "faktura": "A-1"},
    {"datum": "2026-01-05", "castka": "1000.00"}
  ]
})";
constexpr char kBeta[] = R"({
  "format": "korvato-ucet", "verze": 1,
  "dluznik": {"nazev": "Beta a.s."},
  "ke_dni": "2026-12-13", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": true,
  "faktury": [
    {"cislo": "FV-2024-015", "splatnost": "2024-03-31", "castka": "12100.00", "sazba": "zakonna"}
  ],
  "uhrady": [{"datum": "2024-06-10", "castka": "5000.00"}]
})";
constexpr char kEpsilon[] = R"({
  "format": "korvato-ucet", "verze": 1,
  "ke_dni": "2025-03-31", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
  "faktury": [
    {"cislo": "E-1", "splatnost": "2025-03-31", "castka": "1000.00",
     "sazba": {"hodnota": "0.05", "jednotka": "% denně"}}
  ],
  "uhrady": [{"datum": "2025-03-31", "castka": "1000.00", "faktura": "E-1"}]
})";
// The statutory rate is known for delays from 15 Jul 1994 only.
constexpr char kGama[] = R"({
  "format": "korvato-ucet", "verze": 1,
  "dluznik": {"nazev": "Gama v.o.s."},
  "ke_dni": "2025-12-31", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
  "faktury": [{"cislo": "FV-1993-007", "splatnost": "1993-06-30", "castka": "100", "sazba": "zakonna"}]
})";
// No comma after the day.
constexpr char kDelta[] =
    "{\n  \"format\": \"korvato-ucet\", \"verze\": 1,\n"
    "  \"ke_dni\": \"2025-12-31\"\n  \"faktury\": []\n}\n";

TEST(Overview, FolderOfAccounts) {
    const Folder folder;
    folder.write("gama-odmitnuty.korvato", kGama);
    folder.write("beta.korvato", kBeta);
    folder.write("epsilon-zaplaceno.korvato", kEpsilon);
    folder.write("delta-chybny.korvato", kDelta);
    folder.write("alfa.korvato", kAlfa);
    // Not accounts: other names, and a folder with an account's name.
    folder.write("poznamky.txt", kAlfa);
    folder.write("alfa.korvato.bak", kAlfa);
    fs::create_directory(folder.path() / "archiv.korvato");

    const Overview overview = computed(folder.files(), date(2025, 12, 31), shippedTable());
    EXPECT_EQ(overview.asOf, date(2025, 12, 31));
    std::vector<std::string> names;
    for (const Row &row : overview.rows) names.push_back(row.file);
    EXPECT_EQ(names,
              (std::vector<std::string>{"alfa.korvato", "beta.korvato", "delta-chybny.korvato",
                                        "epsilon-zaplaceno.korvato", "gama-odmitnuty.korvato"}));
    ASSERT_EQ(overview.rows.size(), 5u);
    const Row &alfa = overview.rows[0], &beta = overview.rows[1], &delta = overview.rows[2],
              &epsilon = overview.rows[3], &gama = overview.rows[4];

    ASSERT_TRUE(alfa.ok()) << *alfa.problem;
    EXPECT_EQ(alfa.debtor, "Alfa s.r.o.");
    EXPECT_EQ(alfa.ico, "25596641");
    EXPECT_EQ(alfa.unpaidInvoices, 3);
    EXPECT_EQ(alfa.oldestDue, date(2025, 6, 30));
    EXPECT_EQ(alfa.daysPastOldestDue, 184);
    EXPECT_EQ(alfa.remaining.principal, 1'075'000);
    EXPECT_EQ(alfa.remaining.interest, 73'375);
    EXPECT_EQ(alfa.remaining.costs, 120'000);
    EXPECT_EQ(alfa.remaining.total, 1'268'375);
    EXPECT_EQ(alfa.lastPayment, date(2025, 7, 10));
    EXPECT_EQ(alfa.aging, aging(50'000, 200'000, 0, 0, 825'000, 0));

    ASSERT_TRUE(beta.ok()) << *beta.problem;
    EXPECT_EQ(beta.unpaidInvoices, 1);
    EXPECT_EQ(beta.oldestDue, date(2024, 3, 31));
    EXPECT_EQ(beta.daysPastOldestDue, 640);
    EXPECT_EQ(beta.remaining.principal, 864'717);
    EXPECT_EQ(beta.remaining.interest, 198'832);
    EXPECT_EQ(beta.remaining.costs, 0);
    EXPECT_EQ(beta.remaining.total, 1'063'549);
    EXPECT_EQ(beta.lastPayment, date(2024, 6, 10));
    EXPECT_EQ(beta.aging, aging(0, 0, 0, 0, 0, 864'717));

    ASSERT_TRUE(epsilon.ok()) << *epsilon.problem;
    EXPECT_EQ(epsilon.unpaidInvoices, 0);
    EXPECT_EQ(epsilon.oldestDue, std::nullopt);
    EXPECT_EQ(epsilon.remaining.total, 0);
    EXPECT_EQ(epsilon.lastPayment, date(2025, 3, 31));

    ASSERT_FALSE(delta.ok());
    EXPECT_TRUE(delta.problem->starts_with("řádek 4, sloupec 3: ")) << *delta.problem;
    ASSERT_FALSE(gama.ok());
    EXPECT_TRUE(gama.problem->starts_with("Účet nelze spočítat. Faktura FV-1993-007: "))
        << *gama.problem;
    EXPECT_EQ(gama.debtor, "Gama v.o.s.");
    EXPECT_EQ(gama.remaining.total, 0);
    EXPECT_FALSE(overview.complete());

    // The totals are those of alfa, beta and epsilon.
    EXPECT_EQ(overview.unpaidInvoices, 4);
    EXPECT_EQ(overview.remaining.principal, 1'939'717);
    EXPECT_EQ(overview.remaining.interest, 272'207);
    EXPECT_EQ(overview.remaining.costs, 120'000);
    EXPECT_EQ(overview.remaining.total, 2'331'924);
    EXPECT_EQ(overview.aging, aging(50'000, 200'000, 0, 0, 825'000, 864'717));

    // Selected debtors: a row without figures and a place outside the rows add nothing, a row
    // named twice counts once.
    const std::size_t selected[] = {1, 4, 1, 99};
    EXPECT_EQ(agingOf(overview, selected), aging(0, 0, 0, 0, 0, 864'717));
}

TEST(Overview, FolderThatCannotBeListed) {
    const Folder folder;
    folder.write("ucet.korvato", kAlfa);
    struct Case {
        const char *name;
        fs::path path;
        const char *problem;
    };
    const Case cases[] = {
        {"missing", folder.path() / "neni", "složka neexistuje"},
        {"a_file", folder.path() / "ucet.korvato", "není to složka"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FolderListing listing = listAccountFiles(c.path);
        EXPECT_EQ(listing.problem, c.problem);
        EXPECT_TRUE(listing.files.empty());
    }
}

// The window's progress bar hears of every file, and its cancel ends the work with no overview.
TEST(Overview, ProgressAndStop) {
    const Folder folder;
    for (const char *name : {"a.korvato", "b.korvato", "c.korvato", "d.korvato"}) {
        folder.write(name, oneInvoice(date(2025, 1, 31)));
    }
    const std::vector<fs::path> files = folder.files();
    const RateTable none;
    OverviewRequest request;
    request.asOf = date(2025, 12, 31);
    request.rates = &none;
    std::vector<std::size_t> told;
    const auto progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 4u);
        told.push_back(done);
    };
    EXPECT_TRUE(computeOverview(files, request, {}, progress));
    EXPECT_EQ(told, (std::vector<std::size_t>{1, 2, 3, 4}));

    std::stop_source cancel;
    cancel.request_stop();
    EXPECT_EQ(computeOverview(files, request, cancel.get_token()), std::nullopt);
}

// Sums that would pass the largest figure: the account that would carry them over is left out
// of them with its reason. Each account bears 999 999,999999 % a day for 5 days on
// 999 999 999 999,99 Kč: some 5 · 10^18 haléřů, of which one fits and two do not.
TEST(Overview, TotalsThatWouldOverflow) {
    ka::Account account;
    account.asOf = date(2025, 12, 31);
    ka::Invoice invoice;
    invoice.number = "F-1";
    invoice.dueDate = date(2025, 12, 26);
    invoice.amount = ka::kMaxAmount;
    invoice.rate = ka::InvoiceRate{false, ka::kMaxRateMicros, RateUnit::PercentPerDay};
    account.invoices.push_back(invoice);
    const Folder folder;
    folder.write("a.korvato", ka::writeAccountFile(account));
    folder.write("b.korvato", ka::writeAccountFile(account));
    const RateTable none;
    const Overview overview = computed(folder.files(), date(2025, 12, 31), none);
    ASSERT_EQ(overview.rows.size(), 2u);
    ASSERT_TRUE(overview.rows[0].ok()) << *overview.rows[0].problem;
    EXPECT_FALSE(overview.rows[1].ok());
    EXPECT_EQ(overview.remaining.total, overview.rows[0].remaining.total);
    EXPECT_EQ(overview.aging, aging(0, ka::kMaxAmount, 0, 0, 0, 0));
}

}  // namespace
