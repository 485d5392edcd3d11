// The receivables overview as a user meets it: every debtor of the folder computed to one day,
// a file that cannot be used said as such, the filter, the aging of all or the selected
// debtors, an account opened by Enter, and a row that follows its account's save.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "accountwindow/accountwindow.h"
#include "overviewwindow/debtorsmodel.h"
#include "overviewwindow/overviewwindow.h"
#include "platform/accountsettings.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/helpviewer.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/statutoryrates.h"
#include "tests/output/recorders.h"
#include "tests/support/guitest.h"

using namespace Qt::StringLiterals;

namespace {

using korvato::test::waitUntil;
using overviewwindow::DebtorsModel;
using overviewwindow::OverviewWindow;

// The row of the table (as sorted and filtered) whose file is `file`, as the texts of its
// cells; empty when there is none.
QStringList rowOf(QTableView *table, const QString &file) {
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, DebtorsModel::kFile).data().toString() != file) continue;
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.append(model->index(row, column).data().toString());
        }
        return cells;
    }
    return {};
}

TEST(OverviewWindowTest, EveryDebtorOfTheFolderToOneDay) {
    platform::Clock::setFixedForTesting(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // The statutory rate table lies beside the help.
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    platform::resetStatutoryRatesForTesting();
    const QString folder = korvato::test::tempDir() + u"/Pohledávky"_s;
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {"ucet.korvato", "smluvni.korvato", "chybny-json.korvato"}) {
        const QString to = folder + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(KORVATO_CLI_DIR "/") + QString::fromLatin1(name), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(platform::AccountSettings::setOverviewFolder(folder));

    OverviewWindow *w = OverviewWindow::open(nullptr);
    ASSERT_TRUE(waitUntil([w] { return !w->computing(); }, 20'000));
    auto *table = w->findChild<QTableView *>(u"tblPrehled"_s);
    ASSERT_EQ(table->model()->rowCount(), 3);
    // ucet.korvato on 13.12.2026, as the command line's statement of it: principal 9 447,17,
    // interest 3 577,67, costs 900,00, in all 13 924,84; its unpaid invoices are due 31.3.2024
    // and 15.5.2024, the older 987 days before.
    EXPECT_EQ(rowOf(table, u"ucet.korvato"_s),
              (QStringList{u"Dlužník a.s."_s, u"87654321"_s, u"2"_s, u"31.03.2024"_s, u"987"_s,
                           u"9\u00A0447,17"_s, u"3\u00A0577,67"_s, u"900,00"_s, u"13\u00A0924,84"_s,
                           u"01.07.2024"_s, u"ucet.korvato"_s}));
    EXPECT_TRUE(rowOf(table, u"chybny-json.korvato"_s)
                    .value(0)
                    .startsWith(u"Soubor nelze použít: řádek 4, sloupec 3: "_s));
    // smluvni.korvato: 10 000,00 due 31.1.2024 at 8 % a year, 1.2.2024–13.12.2026, 1 047 days:
    // 10 000 × 8 × 1 047 / 36 500 = 2 294,79. With ucet.korvato: principal 19 447,17, interest
    // 5 872,46, costs 900,00, in all 26 219,63; the file that cannot be used counts in none.
    EXPECT_EQ(w->findChild<QLabel *>(u"lblCelkem"_s)->text(),
              u"Celkem: jistina 19\u00A0447,17 Kč, úrok 5\u00A0872,46 Kč, náklady 900,00 Kč, "
              u"k úhradě 26\u00A0219,63 Kč; souborů, které nelze použít: 1"_s);
    // All three invoices are more than a year past their due dates.
    auto *aging = w->findChild<QLabel *>(u"lblVekova"_s);
    EXPECT_TRUE(aging->text().endsWith(u"181–365 dní: 0,00 Kč\nnad 365 dní: 19\u00A0447,17 Kč"_s))
        << aging->text().toStdString();

    // The aging of the selected debtors only.
    const QModelIndex first = table->model()->index(0, 0);
    table->setCurrentIndex(first);
    table->selectRow(first.row());
    const QString selectedFile = first.siblingAtColumn(DebtorsModel::kFile).data().toString();
    EXPECT_EQ(w->findChild<QLabel *>(u"lblVekovaCeho"_s)->text(), u"Vybraní dlužníci: 1"_s);
    EXPECT_TRUE(aging->text().endsWith(selectedFile == u"ucet.korvato"_s
                                           ? u"nad 365 dní: 9\u00A0447,17 Kč"_s
                                           : u"nad 365 dní: 10\u00A0000,00 Kč"_s))
        << aging->text().toStdString();

    // The filter keeps the rows that hold its text anywhere.
    QTest::keyClicks(w->findChild<QLineEdit *>(u"txtHledat"_s), u"DLU"_s);
    EXPECT_EQ(table->model()->rowCount(), 1);

    // On paper, the debtors the table shows: a page of 16 lines holds 10 below its header, so
    // three debtors, the totals and the aging take two pages; the filter is said on each.
    korvato::test::RecordingPrinter printer;
    printer.pageLines = 16;
    platform::setDefaultPrinterForTesting(&printer);
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printer.steps.contains(u"print Ke dni 13.12.2026, jen dlužníci s textem „DLU“"_s));
    EXPECT_EQ(printer.steps.count(u"print Dlužník a.s."_s), 1);
    EXPECT_EQ(printer.steps.filter(u"Soubor nelze použít"_s).size(), 0);
    w->findChild<QLineEdit *>(u"txtHledat"_s)->clear();
    ASSERT_EQ(table->model()->rowCount(), 3);
    printer.steps.clear();
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    platform::setDefaultPrinterForTesting(nullptr);
    EXPECT_EQ(printer.steps.count(u"print Ke dni 13.12.2026"_s), 2);
    const qsizetype second = printer.steps.indexOf(u"new page"_s);
    ASSERT_GT(second, 0);
    EXPECT_LT(printer.steps.indexOf(u"print strana 1 z 2"_s), second);
    EXPECT_EQ(printer.steps.filter(u"print Soubor nelze použít: řádek 4, sloupec 3: "_s).size(), 1);
    // The totals of the two usable debtors, then their principal by its age.
    const qsizetype totals = printer.steps.indexOf(u"print Celkem (dlužníků: 2)"_s);
    EXPECT_EQ(printer.steps.mid(totals, 9),
              (QStringList{u"print Celkem (dlužníků: 2)"_s, u"tab 65"_s, u"print 19\u00A0447,17"_s,
                           u"tab 79"_s, u"print 5\u00A0872,46"_s, u"tab 93"_s, u"print 900,00"_s,
                           u"tab 106"_s, u"print 26\u00A0219,63"_s}));
    EXPECT_GT(printer.steps.indexOf(u"print 19\u00A0447,17 Kč"_s), second);
    EXPECT_EQ(printer.steps.last(), u"end"_s);

    // The same into a PDF file.
    const QString pdfPath = korvato::test::tempDir() + u"/prehled.pdf"_s;
    QFile::remove(pdfPath);
    platform::setSaveFileAnswerForTesting(
        [&](const platform::SaveFileQuestion &) { return pdfPath; });
    w->findChild<QAction *>(u"mnuPrehledPdf"_s)->trigger();
    platform::setSaveFileAnswerForTesting(nullptr);
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());

    // Enter opens the debtor's account; saved, its row follows.
    for (int row = 0; row < 3; ++row) {
        if (table->model()->index(row, DebtorsModel::kFile).data() == u"ucet.korvato"_s) {
            table->setCurrentIndex(table->model()->index(row, 0));
        }
    }
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    const QString path = folder + u"/ucet.korvato"_s;
    accountwindow::AccountWindow *account = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *open : accountwindow::AccountWindow::openWindows()) {
            if (open->filePath() == path) account = open;
        }
        return account != nullptr;
    }));
    auto *debtor = account->findChild<QLineEdit *>(u"txtDluznikNazev"_s);
    debtor->setFocus();
    debtor->end(false);
    QTest::keyClicks(debtor, u" v likvidaci"_s);
    ASSERT_TRUE(account->saveTo(path));
    EXPECT_TRUE(waitUntil(
        [&] { return rowOf(table, u"ucet.korvato"_s).value(0) == u"Dlužník a.s. v likvidaci"_s; },
        10'000));

    korvato::test::closeAllWindows();
    platform::Clock::setFixedForTesting(QDateTime());
}

}  // namespace
