// The receivables overview as a user meets it: every debtor of the folder computed to one day,
// a file that cannot be used said as such, the filter, the aging of all or the selected
// debtors, an account opened by Enter, a row that follows its account's save, the demand
// letters of the selected debtors written as PDFs; ISDOC invoices and a bank statement brought
// into the folder's accounts.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stop_token>
#include <vector>

#include "accountwindow/accountwindow.h"
#include "core/account/accountfile.h"
#include "letter/letterbatch.h"
#include "overviewwindow/debtorsmodel.h"
#include "overviewwindow/letterbatchdialog.h"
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

// A folder of accounts: the command line's samples named, and a debtor who has paid all.
QString accountsFolder(const QString &name, std::initializer_list<const char *> samples) {
    const QString folder = korvato::test::tempDir() + u'/' + name;
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder));
    for (const char *sample : samples) {
        const QString to = folder + u'/' + QString::fromLatin1(sample);
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(KORVATO_CLI_DIR "/") + QString::fromLatin1(sample), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    QFile paid(folder + u"/zaplaceny.korvato"_s);
    EXPECT_TRUE(paid.open(QIODevice::WriteOnly));
    paid.write(R"({"format": "korvato-ucet", "verze": 1, "dluznik": {"nazev": "Zaplaceno s.r.o."},
      "ke_dni": "2024-12-31", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
      "faktury": [{"cislo": "Z-1", "splatnost": "2024-01-31", "castka": "500",
                   "sazba": {"hodnota": "8", "jednotka": "% ročně"}}],
      "uhrady": [{"datum": "2024-01-31", "castka": "500"}]})");
    return folder;
}

// The PDFs of a folder by name, each checked to be a whole PDF file.
QStringList wholePdfs(const QString &folder) {
    QStringList names;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile pdf(file.filePath());
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"))
            << file.fileName().toStdString() << " is no whole PDF";
        names.append(file.fileName());
    }
    return names;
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

    // Alt with a letter reaches one place of the window only.
    const QStringList keys = korvato::test::accessKeysOf(w);
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size())
        << keys.join(u' ').toStdString();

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
    platform::MessageBox::clearRecord();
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

// "Výzvy k úhradě..." for the selected debtors: a PDF for the one who owes, none for the one
// who has paid all, the file that cannot be used named with its reason, and a letter of the
// same name as one already in the folder written beside it, the older file untouched.
TEST(OverviewWindowTest, LettersForTheSelectedDebtors) {
    platform::Clock::setFixedForTesting(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    platform::resetStatutoryRatesForTesting();
    const QString folder =
        accountsFolder(u"Dopisy"_s, {"ucet.korvato", "smluvni.korvato", "chybny-json.korvato"});
    ASSERT_TRUE(platform::AccountSettings::setOverviewFolder(folder));
    const QString target = korvato::test::tempDir() + u"/Výzvy z přehledu"_s;
    QDir(target).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(target));
    QFile earlier(target + u"/vyzva-Dluznik-a-s-2026-12-13.pdf"_s);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("%PDF- an earlier letter %%EOF");
    earlier.close();

    OverviewWindow *w = OverviewWindow::open(nullptr);
    ASSERT_TRUE(waitUntil([w] { return !w->computing(); }, 20'000));
    auto *table = w->findChild<QTableView *>(u"tblPrehled"_s);
    ASSERT_EQ(table->model()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        if (table->model()->index(row, DebtorsModel::kFile).data() != u"smluvni.korvato"_s) {
            table->selectionModel()->select(
                table->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    auto *action = w->findChild<QAction *>(u"mnuPrehledVyzvy"_s);
    ASSERT_TRUE(action->isEnabled());
    korvato::test::setModalWindowsAllowed(true);
    action->trigger();
    auto *dialog = w->findChild<overviewwindow::LetterBatchDialog *>(u"frmVyzvy"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"lblKomu"_s)->text(),
              u"Výzvy pro dlužníky vybrané v přehledu (3 z 4),\núčty spočítané ke dni "
              u"13.12.2026."_s);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"lblPocet"_s)->text(),
              u"Výzvu dostane dlužníků: 1. Nedluží nic: 1. Soubor nelze použít: 1."_s);
    auto *folderField = dialog->findChild<QLineEdit *>(u"txtSlozka"_s);
    EXPECT_EQ(folderField->text(), QDir::toNativeSeparators(folder + u"/Výzvy"_s));
    folderField->setText(target);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdZapsat"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->finished(); }, 30'000));

    EXPECT_EQ(wholePdfs(target), (QStringList{u"vyzva-Dluznik-a-s-2026-12-13-2.pdf"_s,
                                              u"vyzva-Dluznik-a-s-2026-12-13.pdf"_s}));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("%PDF- an earlier letter %%EOF"));
    EXPECT_EQ(dialog->findChild<QLabel *>(u"lblStav"_s)->text(),
              u"Zapsáno výzev: 1. Souborů, které nelze použít: 1."_s);
    // The text as a copy of it reads: plain text has no-break spaces as plain ones.
    const QString summary = dialog->findChild<QPlainTextEdit *>(u"txtSouhrn"_s)->toPlainText();
    for (const QString &part :
         {u"Složka: "_s + target +
              u"\nNelze použít: 1\n    chybny-json.korvato: řádek 4, "_s
              u"sloupec 3: "_s,
          u"Zapsané výzvy: 1\n    vyzva-Dluznik-a-s-2026-12-13-2.pdf – Dlužník a.s. "
          u"(ucet.korvato), 13 924,84 Kč"_s,
          u"Nedluží nic, výzvu nedostali: 1\n    Zaplaceno s.r.o. (zaplaceny.korvato)"_s}) {
        EXPECT_TRUE(summary.contains(part)) << summary.toStdString();
    }
    auto *close = dialog->findChild<QPushButton *>(u"cmdZavrit"_s);
    ASSERT_TRUE(close->isVisible());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(u"cmdZapsat"_s)->isVisible());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(u"cmdStorno"_s)->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([w] { return !w->findChild<overviewwindow::LetterBatchDialog *>(); }));

    // Storno as soon as the letters begin: the dialog stays and says what was done, and every
    // letter it wrote is whole, however far it came.
    table->clearSelection();
    QDir(target).removeRecursively();
    action->trigger();
    dialog = w->findChild<overviewwindow::LetterBatchDialog *>(u"frmVyzvy"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(
        dialog->findChild<QLabel *>(u"lblKomu"_s)
            ->text()
            .startsWith(u"V přehledu není nikdo vybrán: výzvy pro všechny jeho dlužníky (4),\n"_s));
    dialog->findChild<QLineEdit *>(u"txtSlozka"_s)->setText(target);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdZapsat"_s), Qt::LeftButton);
    ASSERT_TRUE(dialog->running());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdStorno"_s), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(waitUntil([dialog] { return dialog->finished(); }, 30'000));
    EXPECT_LE(wholePdfs(target).size(), 2);
    const QString state = dialog->findChild<QLabel *>(u"lblStav"_s)->text();
    EXPECT_TRUE(state.startsWith(u"Zastaveno. Zapsáno výzev: "_s) ||
                state.startsWith(u"Zapsáno výzev: 2."_s))
        << state.toStdString();
    korvato::test::setModalWindowsAllowed(false);
    korvato::test::closeAllWindows();
    platform::Clock::setFixedForTesting(QDateTime());
}

// The letters stop after the one under way: a stop asked for as the first is done leaves the
// rest untouched and counted.
TEST(LetterBatchTest, StopsAfterTheLetterUnderWay) {
    const QString folder = accountsFolder(u"Zastaveni"_s, {"smluvni.korvato", "ucet.korvato"});
    const QString target = korvato::test::tempDir() + u"/Zastavene vyzvy"_s;
    QDir(target).removeRecursively();
    letter::BatchRequest request;
    for (const char *name : {"smluvni.korvato", "ucet.korvato", "zaplaceny.korvato"}) {
        request.files.push_back((folder + u'/' + QString::fromLatin1(name)).toStdString());
    }
    request.asOf =
        korvato::Date{std::chrono::year{2026}, std::chrono::December, std::chrono::day{13}};
    request.options.date = request.asOf;
    request.folder = target;
    std::stop_source stop;
    std::vector<std::size_t> told;
    const letter::BatchResult result =
        letter::writeLetters(request, stop.get_token(), [&](std::size_t done, std::size_t) {
            told.push_back(done);
            stop.request_stop();
        });
    // smluvni.korvato names no debtor: its letter is named after its kind and date alone, and
    // its creditor has no bank account, so it carries no QR code.
    ASSERT_EQ(result.written.size(), 1u);
    EXPECT_EQ(result.written[0].pdf, target + u"/vyzva-2026-12-13.pdf"_s);
    EXPECT_EQ(result.written[0].debtor.total, 1'229'479);  // 10 000,00 and 2 294,79 of interest
    EXPECT_FALSE(result.written[0].note.isEmpty());
    EXPECT_EQ(result.notDone, 2u);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(told, std::vector<std::size_t>{1});
    EXPECT_EQ(wholePdfs(target), QStringList{u"vyzva-2026-12-13.pdf"_s});
}

}  // namespace

namespace {

// Answers the modal dialogs as they come, each by the next step; a dialog a step leaves open is
// closed, so that a failing step keeps nothing waiting.
class ModalAnswers {
public:
    explicit ModalAnswers(std::vector<std::function<void(QDialog &)>> steps)
        : m_steps(std::move(steps)) {
        korvato::test::setModalWindowsAllowed(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answer(); });
        m_timer.start(20);
    }
    ~ModalAnswers() { korvato::test::setModalWindowsAllowed(false); }

    bool allAnswered() const { return m_next == m_steps.size(); }

private:
    void answer() {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_last || m_next == m_steps.size()) return;
        m_last = dialog;
        m_steps[m_next++](*dialog);
        if (dialog->isVisible()) dialog->reject();
    }

    std::vector<std::function<void(QDialog &)>> m_steps;
    std::size_t m_next = 0;
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

// The dialog's table, a row a list of its cells' texts.
QList<QStringList> listed(QDialog &dialog) {
    QList<QStringList> rows;
    auto *table = dialog.findChild<QTableView *>(u"tblPrehledNacteni"_s);
    if (!table) return rows;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.append(model->index(row, column).data().toString());
        }
        rows.append(cells);
    }
    return rows;
}

// The rows whose last cell, the result, begins with `result`.
QList<QStringList> withResult(const QList<QStringList> &rows, const QString &result) {
    QList<QStringList> found;
    for (const QStringList &row : rows) {
        if (row.last().startsWith(result)) found.append(row);
    }
    return found;
}

void click(QDialog &dialog, const QString &button) {
    auto *pushed = dialog.findChild<QPushButton *>(button);
    ASSERT_NE(pushed, nullptr) << button.toStdString();
    QTest::mouseClick(pushed, Qt::LeftButton);
}

std::optional<korvato::account::Account> accountIn(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return korvato::account::readAccountFile(std::string_view(bytes.constData(), bytes.size()))
        .account;
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(OverviewWindowTest, InvoicesAndAStatementGoIntoTheFolderAccounts) {
    platform::Clock::setFixedForTesting(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    platform::resetStatutoryRatesForTesting();
    platform::MessageBox::clearRecord();
    const QString folder = korvato::test::tempDir() + u"/Příjem"_s;
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString bakery = folder + u"/pekarstvi.korvato"_s;
    {
        QFile file(bakery);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            uR"({"format": "korvato-ucet", "verze": 1,
 "veritel": {"nazev": "Kovárna Vrba s.r.o.", "ico": "12345679",
             "ucet": "CZ65 0800 0000 1920 0014 5399"},
 "dluznik": {"nazev": "Pekařství U Mlýna a.s.", "ico": "87654326"},
 "ke_dni": "2026-12-13", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
 "faktury": [
  {"cislo": "FV-2024-0117", "splatnost": "2024-05-31", "castka": "12100.50", "vs": "2024117",
   "sazba": "zakonna"},
  {"cislo": "FV-118", "splatnost": "2026-02-28", "castka": "5000.00", "vs": "2024118",
   "sazba": "zakonna"}],
 "uhrady": []})"_s.toUtf8());
    }
    const QString broken = folder + u"/rozbity.korvato"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVATO_CLI_DIR "/chybny-json.korvato"), broken));
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray brokenBytes = bytesOf(broken);
    // An invoice of another customer, with the VS of the bakery's first invoice.
    const QString isdocDir = QStringLiteral(KORVATO_ISDOC_DIR);
    const QString other = korvato::test::tempDir() + u"/nova.isdoc"_s;
    {
        QString text = QString::fromUtf8(bytesOf(isdocDir + u"/faktura-6.isdoc"_s));
        text.replace(u"87654326"_s, u"27082440"_s)
            .replace(u"Pekařství U Mlýna a.s."_s, u"Nová Firma s.r.o."_s)
            .replace(u"FV-2024-0117"_s, u"FV-2024-0200"_s);
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    ASSERT_TRUE(platform::AccountSettings::setOverviewFolder(folder));
    OverviewWindow *w = OverviewWindow::open(nullptr);
    ASSERT_TRUE(waitUntil([w] { return !w->computing(); }, 20'000));
    const QStringList invoiceFiles{isdocDir + u"/faktura-6.isdoc"_s,
                                   isdocDir + u"/faktura-5.isdoc"_s,
                                   isdocDir + u"/dobropis.isdoc"_s, other};
    platform::setOpenFilesAnswerForTesting([&](const platform::OpenFilesQuestion &question) {
        EXPECT_EQ(question.caption, u"Načíst faktury ISDOC"_s);
        return invoiceFiles;
    });
    const QStringList before = QDir(folder).entryList(QDir::Files);

    // An account open in its window is not written behind the window's back: the window's next
    // save would write its own content over what was added.
    {
        auto *open = accountwindow::AccountWindow::open(nullptr, bakery);
        ASSERT_NE(open, nullptr);
        QList<QStringList> planned;
        ModalAnswers answers({[&](QDialog &dialog) {
            planned = listed(dialog);
            click(dialog, u"cmdStorno"_s);
        }});
        w->findChild<QAction *>(u"mnuPrehledIsdoc"_s)->trigger();
        EXPECT_TRUE(answers.allAnswered());
        const QList<QStringList> held = withResult(
            planned, u"vynechá se: účet pekarstvi.korvato nelze přečíst (je otevřen v okně účtu"_s);
        EXPECT_EQ(held.size(), 2) << planned.size();
        EXPECT_TRUE(withResult(planned, u"přidá se do nového účtu"_s).size() == 1);
        open->close();
        ASSERT_TRUE(
            waitUntil([] { return accountwindow::AccountWindow::openWindows().isEmpty(); }));
    }

    // "Storno" writes nothing.
    {
        ModalAnswers answers({[](QDialog &dialog) {
            EXPECT_EQ(dialog.objectName(), u"frmPrehledNacteni"_s);
            click(dialog, u"cmdStorno"_s);
        }});
        w->findChild<QAction *>(u"mnuPrehledIsdoc"_s)->trigger();
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);

    // "Přidat": the bakery's new invoice into its file, the new customer into a file of its
    // own; the invoice the bakery has and the credit note left out with their reasons.
    const QString newFile = folder + u"/Nová Firma s.r.o.korvato"_s;
    QList<QStringList> proposed;
    QList<QStringList> done;
    {
        ModalAnswers answers({[&](QDialog &dialog) {
                                  proposed = listed(dialog);
                                  click(dialog, u"cmdPridat"_s);
                              },
                              [&](QDialog &dialog) {
                                  done = listed(dialog);
                                  click(dialog, u"cmdZavrit"_s);
                              }});
        w->findChild<QAction *>(u"mnuPrehledIsdoc"_s)->trigger();
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(withResult(proposed, u"přidá se"_s),
              (QList<QStringList>{
                  {u"FV-2024-0118"_s, u"faktura-5.isdoc"_s, u"14.06.2024"_s, u"12\u00A0100,50 Kč"_s,
                   u"pekarstvi.korvato"_s, u"Pekařství U Mlýna a.s."_s, u"přidá se"_s},
                  {u"FV-2024-0200"_s, u"nova.isdoc"_s, u"31.05.2024"_s, u"12\u00A0100,50 Kč"_s,
                   u"Nová Firma s.r.o.korvato"_s, u"Nová Firma s.r.o."_s,
                   u"přidá se do nového účtu"_s}}));
    const QList<QStringList> leftOut = withResult(proposed, u"vynechá se: "_s);
    ASSERT_EQ(leftOut.size(), 2);
    EXPECT_EQ(leftOut[0].last(),
              u"vynechá se: faktura číslo FV-2024-0117 už v účtu pekarstvi.korvato je"_s);
    EXPECT_EQ(leftOut[1].value(1), u"dobropis.isdoc"_s);
    EXPECT_EQ(withResult(done, u"přidáno"_s).size(), 2);
    EXPECT_EQ(withResult(done, u"vynecháno: "_s).size(), 2);

    std::optional<korvato::account::Account> read = accountIn(bakery);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->invoices.size(), 3u);
    EXPECT_EQ(read->invoices[2].number, "FV-2024-0118");
    EXPECT_EQ(read->invoices[2].amount, 1'210'050);
    read = accountIn(newFile);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->debtor.ico, "27082440");
    EXPECT_EQ(read->creditor.ico, "12345679");
    ASSERT_EQ(read->invoices.size(), 1u);
    EXPECT_EQ(read->invoices[0].number, "FV-2024-0200");
    EXPECT_EQ(read->invoices[0].variableSymbol, "2024117");
    // The overview follows: the new debtor has a row.
    auto *table = w->findChild<QTableView *>(u"tblPrehled"_s);
    EXPECT_TRUE(waitUntil(
        [&] { return !w->computing() && !rowOf(table, u"Nová Firma s.r.o.korvato"_s).isEmpty(); },
        10'000));

    // A statement dropped: its credit of VS 2024117, which both accounts have an invoice of, goes
    // to neither; that of VS 2024118 to the bakery's FV-118, with the bank's reference.
    const QString statement = QStringLiteral(KORVATO_BANK_DIR "/camt053-v02.xml");
    QStringList notes;
    proposed.clear();
    {
        ModalAnswers answers({[&](QDialog &dialog) {
                                  proposed = listed(dialog);
                                  if (auto *said =
                                          dialog.findChild<QLabel *>(u"lblPrehledNacteni"_s)) {
                                      notes = said->text().split(u'\n');
                                  }
                                  click(dialog, u"cmdPridat"_s);
                              },
                              [&](QDialog &dialog) { click(dialog, u"cmdZavrit"_s); }});
        EXPECT_TRUE(korvato::test::dropFiles(w, {statement}));
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(
        withResult(proposed, u"přidá se"_s),
        (QList<QStringList>{{u"pekarstvi.korvato"_s, u"Pekařství U Mlýna a.s."_s, u"31.03.2026"_s,
                             u"1\u00A0000,00 Kč"_s, u"2024118"_s, u"FV-118"_s, u"přidá se"_s}}));
    const QList<QStringList> ambiguous = withResult(proposed, u"vynechá se: nejednoznačné"_s);
    ASSERT_EQ(ambiguous.size(), 1);
    EXPECT_EQ(ambiguous[0].last(),
              u"vynechá se: nejednoznačné: Nová Firma s.r.o.korvato, pekarstvi.korvato"_s);
    EXPECT_EQ(ambiguous[0].value(3), u"12\u00A0100,50 Kč"_s);
    // Amounts as the statement has them: a debit with its minus, another currency as such.
    QStringList amounts;
    for (const QStringList &row : proposed) amounts.append(row.value(3));
    EXPECT_TRUE(amounts.contains(u"−45,00 Kč"_s)) << amounts.join(u'|').toStdString();
    EXPECT_TRUE(amounts.contains(u"100.00 EUR"_s)) << amounts.join(u'|').toStdString();
    EXPECT_TRUE(notes.contains(u"Účty, které nelze přečíst, úhrady nedostanou: rozbity.korvato."_s))
        << notes.join(u'|').toStdString();

    read = accountIn(bakery);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->payments.size(), 1u);
    EXPECT_EQ(read->payments[0].amount, 100'000);
    EXPECT_EQ(read->payments[0].invoice, "FV-118");
    EXPECT_FALSE(read->payments[0].reference.empty());
    read = accountIn(newFile);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->payments.empty());
    // The file that cannot be read was never written.
    EXPECT_EQ(bytesOf(broken), brokenBytes);
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());

    platform::setOpenFilesAnswerForTesting({});
    korvato::test::closeAllWindows();
    platform::Clock::setFixedForTesting(QDateTime());
}
