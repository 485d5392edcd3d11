// The account window as a user works in it: typing into the tables, undo and redo, copying and
// pasting rows, saving and opening files, and being asked before unsaved work is lost.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <random>

#include "accountwindow/accountwindow.h"
#include "core/account/statementformat.h"
#include "mainwindow/mainwindow.h"
#include "platform/accountsettings.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/helpviewer.h"
#include "platform/messagebox.h"
#include "platform/settingsstore.h"
#include "platform/statutoryrates.h"
#include "tests/output/recorders.h"
#include "tests/support/guitest.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using accountwindow::AccountWindow;
using korvato::test::waitUntil;

// The invoices and the payment the tests type, with the account they give on 10.2.2025
// (the due date not counted as a day of delay):
//   A: 10 000,00 due 31.1.2025 at 0,05 % a day: 1.2.–10.2., 10 days, 10 000 × 0,0005 × 10 = 50,00
//   B:  2 000,00 due 5.2.2025 at 1 ‰ a day:      6.2.–10.2.,  5 days,  2 000 × 0,001 × 5 = 10,00
// Without payments: 12 000,00 + 60,00 = 12 060,00.
// With 1 000,00 paid on 3.2.2025, assigned by law to the oldest debt, A, interest first:
//   A's interest up to 3.2.: 3 days, 15,00; principal paid 985,00, 9 015,00 left;
//   from 4.2. to 10.2., 7 days: 9 015 × 0,0005 × 7 = 31,5525, rounded 31,55.
//   Principal 9 015 + 2 000 = 11 015,00; interest 31,55 + 10,00 = 41,55; total 11 056,55.
const QStringList kInvoiceA{u"FA-1"_s,      u"2501"_s, u"31.1.2025"_s,
                            u"10 000,00"_s, u"0,05"_s, u"% denně"_s};
const QStringList kInvoiceB{u"FA-2"_s, u""_s, u"5.2.2025"_s, u"2000"_s, u"1"_s, u"‰ denně"_s};
const QStringList kPayment{u"3.2.2025"_s, u"1 000"_s, u""_s};

// A total as the window shows it: thousands apart by a blank that does not break, then " Kč".
QString nbsp(QString text) {
    text.chop(3);
    return text.replace(u' ', QChar(0x00A0)) + u" Kč"_s;
}

class AccountWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        platform::Clock::setFixedForTesting(QDateTime(QDate(2025, 2, 10), QTime(10, 0)));
        QFile::remove(platform::SettingsStore::filePath());
        ASSERT_TRUE(platform::SettingsStore::setPripocitat(u"0"_s));
        platform::MessageBox::clearRecord();
        platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
        platform::setClipboardForTesting(&clipboard);
        dir = korvato::test::tempDir() + u"/files-"_s + QString::number(++s_round);
        QDir().mkpath(dir);
    }

    void TearDown() override {
        // Whatever is left unsaved is let go.
        for (int i = 0; i < 20; ++i) {
            platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
        }
        korvato::test::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::MessageBox::clearRecord();
        platform::setClipboardForTesting(nullptr);
        platform::setSaveFileAnswerForTesting({});
        platform::setOpenFileAnswerForTesting({});
        platform::setOpenFilesAnswerForTesting({});
        platform::Clock::setFixedForTesting(QDateTime());
    }

    AccountWindow *open(const QString &path = {}) {
        AccountWindow *w = AccountWindow::open(nullptr, path);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }

    template <typename T = QWidget>
    static T *find(QWidget *w, const QString &name) {
        T *child = w->findChild<T *>(name);
        EXPECT_NE(child, nullptr) << "no " << name.toStdString();
        return child;
    }
    static QString text(QWidget *w, const QString &name) { return find<QLabel>(w, name)->text(); }
    static QTableView *invoices(QWidget *w) { return find<QTableView>(w, u"grdFaktury"_s); }
    static QTableView *payments(QWidget *w) { return find<QTableView>(w, u"grdUhrady"_s); }

    // Opens the cell with F2, types `value` over what it holds and ends with Enter, as a user
    // does; a list takes the entry with that text.
    static void typeCell(QTableView *view, int row, int column, const QString &value) {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, column));
        QTest::keyClick(view, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, view) << "no editor opened";
        if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            QTest::keyClicks(date, value);
            QTest::keyClick(date, Qt::Key_Enter);
        } else if (auto *list = qobject_cast<QComboBox *>(editor)) {
            const int at = list->findText(value);
            ASSERT_GE(at, 0) << value.toStdString();
            list->setCurrentIndex(at);
            QTest::keyClick(list, Qt::Key_Enter);
        } else {
            auto *line = qobject_cast<QLineEdit *>(editor);
            ASSERT_NE(line, nullptr);
            line->selectAll();
            korvato::test::type(line, value);
            QTest::keyClick(line, Qt::Key_Enter);
        }
        ASSERT_TRUE(waitUntil([view] { return QApplication::focusWidget() == view; }));
    }

    // Insert adds a row, then its cells are typed one by one.
    static void typeRow(QTableView *view, const QStringList &cells) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Insert);
        const int row = view->currentIndex().row();
        for (int column = 0; column < cells.size(); ++column) {
            if (!cells[column].isEmpty()) typeCell(view, row, column, cells[column]);
        }
    }

    static QStringList rowsOf(QTableView *view) {
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                cells.append(view->model()->index(row, c).data(Qt::EditRole).toString());
            }
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    korvato::test::RecordingClipboard clipboard;
    QString dir;
    static inline int s_round = 0;
};

TEST_F(AccountWindowTest, TypedAccountComputesOnEveryEdit) {
    AccountWindow *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(find<QDateEdit>(w, u"dtpKeDni"_s)->date(), QDate(2025, 2, 10));
    EXPECT_FALSE(find<QCheckBox>(w, u"chkDenSplatnosti"_s)->isChecked());  // the stored "0"
    EXPECT_FALSE(find<QCheckBox>(w, u"chkNaklady"_s)->toolTip().isEmpty());

    typeRow(invoices(w), kInvoiceA);
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"10 050,00 Kč"_s));
    typeRow(invoices(w), kInvoiceB);
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"12 060,00 Kč"_s));
    EXPECT_EQ(text(w, u"lblUrok"_s), u"60,00 Kč"_s);
    typeRow(payments(w), kPayment);
    EXPECT_EQ(text(w, u"lblJistina"_s), nbsp(u"11 015,00 Kč"_s));
    EXPECT_EQ(text(w, u"lblUrok"_s), u"41,55 Kč"_s);
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"11 056,55 Kč"_s));
    EXPECT_EQ(text(w, u"lblPreplatek"_s), u"0,00 Kč"_s);
    // The payment cut A's interest in two periods; the tree opens to them.
    auto *tree = find<QTreeView>(w, u"tvUcet"_s);
    const QModelIndex a = tree->model()->index(0, 0);
    EXPECT_EQ(a.data().toString(), u"FA-1"_s);
    ASSERT_EQ(tree->model()->rowCount(a), 2);
    EXPECT_EQ(tree->model()->index(0, 0, a).data().toString(), u"01.02.2025 – 03.02.2025"_s);
    EXPECT_EQ(tree->model()->index(1, 4, a).data().toString(), u"31,55"_s);
    EXPECT_TRUE(w->isWindowModified());
    // Ctrl+C in the account copies its figures with the totals.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(clipboard.log.size(), 1);
    EXPECT_TRUE(clipboard.log[0].endsWith(u"\r\nCelkem k úhradě\t"_s + nbsp(u"11 056,55 Kč"_s) +
                                          u"\r\nPřeplatek\t0,00 Kč\r\n"_s))
        << clipboard.log[0].toStdString();
}

TEST_F(AccountWindowTest, InvalidCellIsMarkedAndTheLastValidAccountStays) {
    struct Case {
        const char *name;
        const char *typed;
        const char *reason;  // a part of what the status bar says; empty: the amount is valid
        const char *total;
    };
    // clang-format off
    const Case cases[] = {
        {"comma",         "12 000,5",  "",               "22 050,50 Kč"},
        {"point",         "12000.50",  "",               "22 050,50 Kč"},
        {"three decimals","12,345",    "dvě desetinná",  "10 050,00 Kč"},
        {"letters",       "dvanáct",   "čekám číslo",    "10 050,00 Kč"},
        {"negative",      "-1",        "kladná",         "10 050,00 Kč"},
        {"two points",    "1,2.5",     "jen jedna",      "10 050,00 Kč"},
    };
    // clang-format on
    // A valid amount adds FA-2's 12 000,50 at no interest to A's 10 050,00; an invalid one
    // leaves the account as it was before FA-2's row was begun: A alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccountWindow *w = open();
        typeRow(invoices(w), kInvoiceA);
        typeRow(invoices(w),
                QStringList{u"FA-2"_s, {}, u"31.1.2025"_s, QString::fromUtf8(c.typed)});
        // FA-2 at the statutory rate from 1.2.2025 would need the rate table; give it none.
        typeCell(invoices(w), 1, 4, u"0"_s);
        typeCell(invoices(w), 1, 5, u"% ročně"_s);
        const QModelIndex amount = invoices(w)->model()->index(1, 3);
        EXPECT_EQ(amount.data(Qt::EditRole).toString(), QString::fromUtf8(c.typed));  // kept
        EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(QString::fromUtf8(c.total)));
        const bool valid = *c.reason == 0;
        EXPECT_EQ(amount.data(Qt::BackgroundRole).isValid(), !valid);
        if (!valid) {
            invoices(w)->setCurrentIndex(amount);
            EXPECT_TRUE(w->statusText().contains(QString::fromUtf8(c.reason)))
                << w->statusText().toStdString();
            EXPECT_TRUE(w->statusText().startsWith(u"Faktury, řádek 2, Částka"_s));
            EXPECT_TRUE(find<QLabel>(w, u"lblStavUctu"_s)->isVisible());
            EXPECT_FALSE(w->account().has_value());
        }
        platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
        w->close();
    }
}

TEST_F(AccountWindowTest, UndoAndRedoEveryKindOfEdit) {
    AccountWindow *w = open();
    QList<QStringList> states;  // invoices, payments, debtor, costs after each step
    auto state = [&] {
        return QStringList{rowsOf(invoices(w)).join(u'/'), rowsOf(payments(w)).join(u'/'),
                           find<QLineEdit>(w, u"txtDluznikNazev"_s)->text(),
                           find<QCheckBox>(w, u"chkNaklady"_s)->isChecked() ? u"1"_s : u"0"_s,
                           text(w, u"lblCelkem"_s)};
    };
    states.append(state());
    typeRow(invoices(w), kInvoiceA);  // one insert and six cells: seven steps
    states.append(state());
    typeRow(payments(w), kPayment);  // an insert and two cells
    states.append(state());
    auto *debtor = find<QLineEdit>(w, u"txtDluznikNazev"_s);
    debtor->setFocus();
    korvato::test::type(debtor, u"Dlužník s.r.o."_s);  // one step, however many keys
    states.append(state());
    QTest::mouseClick(find<QCheckBox>(w, u"chkNaklady"_s), Qt::LeftButton);
    states.append(state());
    invoices(w)->setFocus();
    invoices(w)->selectRow(0);
    QTest::keyClick(invoices(w), Qt::Key_Delete);
    states.append(state());
    EXPECT_EQ(rowsOf(invoices(w)), QStringList());

    const int steps[] = {1, 1, 1, 3, 7};  // undone from the last
    for (qsizetype i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < steps[states.size() - 1 - i]; ++k) {
            QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        }
        EXPECT_EQ(state(), states[i - 1]);
    }
    EXPECT_FALSE(w->isWindowModified());
    for (int k = 0; k < 13; ++k) QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(state(), states.last());
}

TEST_F(AccountWindowTest, PasteAddsAllRowsOrNone) {
    AccountWindow *w = open();
    invoices(w)->setFocus();
    // A bad second row: nothing is pasted, and the message names the row.
    QApplication::clipboard()->setText(
        u"FA-1\t2501\t31.1.2025\t10 000,00\t0,05\t% denně\r\n"
        "FA-2\t\t31.2.2025\t2000\t1\t‰ denně\r\n"_s);
    QTest::keyClick(invoices(w), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(invoices(w)->model()->rowCount(), 0);
    ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
    EXPECT_TRUE(platform::MessageBox::shownMessages()[0].text.contains(u"Řádek 2, Splatnost"_s));

    // Good rows, with a header row copied from Calc, all in one step.
    QApplication::clipboard()->setText(u"Číslo\tVS\tSplatnost\tČástka\tSazba\tJednotka\n"_s +
                                       kInvoiceA.join(u'\t') + u'\n' + kInvoiceB.join(u'\t') +
                                       u'\n');
    QTest::keyClick(invoices(w), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rowsOf(invoices(w)), (QStringList{kInvoiceA.join(u'|'), kInvoiceB.join(u'|')}));
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"12 060,00 Kč"_s));
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(invoices(w)->model()->rowCount(), 0);

    // What is copied pastes back as the same rows.
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    invoices(w)->setFocus();
    invoices(w)->selectAll();
    QTest::keyClick(invoices(w), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(clipboard.log.size(), 1);
    const QString copied = clipboard.log[0].mid(4);
    EXPECT_EQ(copied, kInvoiceA.join(u'\t') + u"\r\n"_s + kInvoiceB.join(u'\t') + u"\r\n"_s);
    QApplication::clipboard()->setText(copied);
    QTest::keyClick(invoices(w), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(invoices(w)->model()->rowCount(), 4);
    // The same numbers twice are marked, and the account shows the last valid state.
    EXPECT_TRUE(w->statusText().contains(u"už je na řádku 1"_s)) << w->statusText().toStdString();
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"12 060,00 Kč"_s));
}

TEST_F(AccountWindowTest, SavedFileOpensToTheSameAccount) {
    AccountWindow *w = open();
    auto *debtor = find<QLineEdit>(w, u"txtDluznikNazev"_s);
    debtor->setFocus();
    korvato::test::type(debtor, u"Odběratel a.s."_s);
    auto *creditor = find<QLineEdit>(w, u"txtVeritelNazev"_s);
    creditor->setFocus();
    korvato::test::type(creditor, u"Dodavatel s.r.o."_s);
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    typeRow(payments(w), {kPayment[0], kPayment[1], u"FA-2"_s});
    const std::optional<korvato::account::Account> typed = w->account();
    ASSERT_TRUE(typed.has_value());

    const QString path = dir + u"/ucet.korvato"_s;
    platform::setSaveFileAnswerForTesting([&](const platform::SaveFileQuestion &) { return path; });
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_TRUE(w->windowTitle().startsWith(u"ucet.korvato"_s)) << w->windowTitle().toStdString();
    EXPECT_EQ(platform::AccountSettings::recentFiles(), QStringList{path});
    const QString total = text(w, u"lblCelkem"_s);
    w->close();

    AccountWindow *again = open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->account(), typed);
    EXPECT_EQ(text(again, u"lblCelkem"_s), total);
    EXPECT_FALSE(again->isWindowModified());

    // A new account takes the creditor of the one saved last.
    AccountWindow *fresh = open();
    EXPECT_EQ(find<QLineEdit>(fresh, u"txtVeritelNazev"_s)->text(), u"Dodavatel s.r.o."_s);
    EXPECT_EQ(find<QLineEdit>(fresh, u"txtDluznikNazev"_s)->text(), QString());
}

TEST_F(AccountWindowTest, BadFilesOpenNothing) {
    struct Case {
        const char *name;
        QByteArray bytes;  // none: the path is a folder
        const char *reason;
    };
    const Case cases[] = {
        {"not json", "{\"format\": \"korvato-ucet\",\n  \"verze\": 1,\n  oops", "řádek 3"},
        {"higher version", "{\"format\": \"korvato-ucet\", \"verze\": 99}", "verze"},
        {"empty", "", "řádek"},
        {"folder", QByteArray(), "Není to soubor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::MessageBox::clearRecord();
        const QString path = dir + u'/' + QString::fromLatin1(c.name) + u".korvato"_s;
        if (c.bytes.isNull()) {
            QDir().mkpath(path);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        EXPECT_EQ(open(path), nullptr);
        ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
        const QString message = platform::MessageBox::shownMessages()[0].text;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<AccountWindow *>(top), nullptr);
        }
    }
}

TEST_F(AccountWindowTest, FailedSaveSaysWhyAndKeepsTheOldFile) {
    AccountWindow *w = open();
    typeRow(invoices(w), kInvoiceA);
    const QString path = dir + u"/stary.korvato"_s;
    ASSERT_TRUE(w->saveTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    typeRow(invoices(w), kInvoiceB);
    platform::MessageBox::clearRecord();
    // A folder where the file's new copy cannot be made: the save fails.
    EXPECT_FALSE(w->saveTo(dir + u"/chybi/novy.korvato"_s));
    ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
    EXPECT_TRUE(platform::MessageBox::shownMessages()[0].text.contains(u"nepodařilo uložit"_s));
    EXPECT_TRUE(w->isWindowModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
}

TEST_F(AccountWindowTest, ClosingUnsavedWorkAsks) {
    using platform::SaveAnswer;
    struct Case {
        const char *name;
        SaveAnswer answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"cancel", SaveAnswer::Cancel, false, false},
        {"discard", SaveAnswer::Discard, true, false},
        {"save", SaveAnswer::Save, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::MessageBox::clearRecord();
        QPointer<AccountWindow> w = open();
        typeRow(invoices(w), kInvoiceA);
        const QString path = dir + u'/' + QString::fromLatin1(c.name) + u".korvato"_s;
        platform::setSaveFileAnswerForTesting(
            [&](const platform::SaveFileQuestion &) { return path; });
        platform::MessageBox::queueSaveAnswerForTesting(c.answer);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
        EXPECT_TRUE(platform::MessageBox::shownMessages()[0].text.contains(u"neuložené změny"_s));
        EXPECT_EQ(w.isNull(), c.closed);
        EXPECT_EQ(QFile::exists(path), c.saved);
    }
    // A saved account closes without a question.
    platform::MessageBox::clearRecord();
    QPointer<AccountWindow> w = open();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

TEST_F(AccountWindowTest, MainWindowOpensAccountsAndAsksAboutEachOnClose) {
    auto *main = new MainWindow;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Ctrl+U, twice: two windows over the main window.
    QTest::keyClick(main, Qt::Key_U, Qt::ControlModifier);
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_U, Qt::ControlModifier);
    const QList<AccountWindow *> accounts = AccountWindow::openWindows();
    ASSERT_EQ(accounts.size(), 2);
    for (AccountWindow *w : accounts) {
        EXPECT_TRUE(w->isVisible());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        typeRow(invoices(w), kInvoiceA);
        EXPECT_TRUE(w->isWindowModified());
    }
    // The "&Soubor" menu's access keys stay one per item.
    QStringList keys;
    for (QAction *item : main->findChild<QMenu *>(u"mnuFile"_s)->actions()) {
        const qsizetype amp = item->text().indexOf(u'&');
        if (amp >= 0) keys.append(item->text().mid(amp + 1, 1).toLower());
    }
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size())
        << keys.join(u' ').toStdString();

    // The first is let go, the second's "Storno" keeps everything open.
    platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
    platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Cancel);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(platform::MessageBox::shownMessages().size(), 2);
    EXPECT_TRUE(main->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AccountWindow::openWindows().size(), 1);

    // Closing the last account window leaves the main window.
    platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
    AccountWindow::openWindows().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(AccountWindow::openWindows().isEmpty());
}

}  // namespace

namespace {

TEST_F(AccountWindowTest, ExportsTheShownAccountAsCsv) {
    AccountWindow *w = open();
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    typeRow(payments(w), kPayment);
    const QString path = dir + u"/ucet.csv"_s;
    platform::setSaveFileAnswerForTesting([&](const platform::SaveFileQuestion &question) {
        EXPECT_EQ(question.defaultSuffix, u"csv"_s);
        return path;
    });
    w->findChild<QAction *>(u"mnuUcetExportCsv"_s)->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    // A spreadsheet's CSV: a byte-order mark, a decimal comma, no grouping; the total worked
    // out at the top of this file.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.contains("11056,55")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("FA-1;")) << csv.toStdString();

    // An account that is not valid is not exported.
    typeCell(invoices(w), 0, 3, u"x"_s);
    QFile::remove(path);
    w->findChild<QAction *>(u"mnuUcetExportCsv"_s)->trigger();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
}

// The tree follows the edits without closing what the user opened: A's periods, one before the
// payment and two after it (worked out at the top of this file), under A still open; and A open
// again once a new invoice has rebuilt the tree.
TEST_F(AccountWindowTest, OpenInvoicesStayOpenAndShowTheirNewPeriods) {
    AccountWindow *w = open();
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    auto *tree = find<QTreeView>(w, u"tvUcet"_s);
    QAbstractItemModel *model = tree->model();
    tree->expand(model->index(0, 0));
    ASSERT_EQ(model->rowCount(model->index(0, 0)), 1);
    EXPECT_EQ(model->index(0, 0, model->index(0, 0)).data().toString(),
              u"01.02.2025 – 10.02.2025"_s);
    EXPECT_EQ(model->index(0, 4, model->index(0, 0)).data().toString(), u"50,00"_s);

    typeRow(payments(w), kPayment);
    const QModelIndex a = model->index(0, 0);
    EXPECT_TRUE(tree->isExpanded(a));
    ASSERT_EQ(model->rowCount(a), 2);
    EXPECT_EQ(model->index(0, 0, a).data().toString(), u"01.02.2025 – 03.02.2025"_s);
    EXPECT_EQ(model->index(0, 4, a).data().toString(), u"15,00"_s);
    EXPECT_EQ(model->index(1, 0, a).data().toString(), u"04.02.2025 – 10.02.2025"_s);
    EXPECT_EQ(model->index(1, 4, a).data().toString(), u"31,55"_s);
    EXPECT_FALSE(tree->isExpanded(model->index(1, 0)));

    // The payment's amount and date undone: the row is no entry, A has one period again, still
    // open.
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(tree->isExpanded(model->index(0, 0)));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
    EXPECT_EQ(model->index(0, 4, model->index(0, 0)).data().toString(), u"50,00"_s);
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"12 060,00 Kč"_s));

    // A third invoice: more rows in the tree, and A found by its number and opened again.
    typeRow(invoices(w), {u"FA-3"_s, u""_s, u"31.1.2025"_s, u"100"_s, u"0"_s, u"% ročně"_s});
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(tree->isExpanded(model->index(0, 0)));
    EXPECT_FALSE(tree->isExpanded(model->index(1, 0)));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
}

// Cells valid alone but not together: a number given twice marks the later row with the first
// one's place, and a payment whose invoice is gone is marked; one undo clears both.
TEST_F(AccountWindowTest, NumberGivenTwiceAndMissingInvoiceAreMarkedUntilUndone) {
    AccountWindow *w = open();
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    typeRow(payments(w), {kPayment[0], kPayment[1], u"FA-2"_s});
    const QString total = text(w, u"lblCelkem"_s);
    ASSERT_TRUE(w->account().has_value());
    QAbstractItemModel *invoiceCells = invoices(w)->model();
    QAbstractItemModel *paymentCells = payments(w)->model();

    typeCell(invoices(w), 1, 0, u"FA-1"_s);
    EXPECT_FALSE(invoiceCells->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(invoiceCells->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(invoiceCells->index(1, 0).data(Qt::ToolTipRole).toString(),
              u"Faktura FA-1 už je na řádku 1."_s);
    EXPECT_TRUE(paymentCells->index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(paymentCells->index(0, 2).data(Qt::ToolTipRole).toString(),
              u"Faktura FA-2 v účtu není."_s);
    EXPECT_FALSE(w->account().has_value());
    EXPECT_EQ(text(w, u"lblCelkem"_s), total);  // the last valid state
    invoices(w)->setFocus();
    invoices(w)->setCurrentIndex(invoiceCells->index(0, 3));
    EXPECT_EQ(w->statusText(), u"Faktury, řádek 2, Číslo: Faktura FA-1 už je na řádku 1."_s);

    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(invoiceCells->index(1, 0).data(Qt::EditRole).toString(), u"FA-2"_s);
    EXPECT_FALSE(invoiceCells->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(paymentCells->index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(w->account().has_value());
    EXPECT_EQ(text(w, u"lblCelkem"_s), total);
}

// After every step of a long run of edits, row insertions and deletions, undos and redos, the
// account shown is the one the cells as they stand give, computed afresh: nothing the window
// keeps between computations (the payments as scheduled while only the invoices' figures
// change) outlives the cells it was made from.
TEST_F(AccountWindowTest, ShownAccountIsTheCellsAccountAfterEveryStep) {
    AccountWindow *w = open();
    ASSERT_NE(w, nullptr);
    const korvato::RateTable *rates = platform::statutoryRateTable();
    ASSERT_NE(rates, nullptr);
    QAbstractItemModel *invoiceCells = invoices(w)->model();
    QAbstractItemModel *paymentCells = payments(w)->model();
    // Whether the cells give an account; if so, that what is shown is what they give.
    const auto shownIsFresh = [&] {
        const std::optional<korvato::account::Account> now = w->account();
        if (!now) return false;
        const korvato::account::StatementResult fresh =
            korvato::account::computeStatement(*now, *rates);
        const korvato::account::StatementResult &shown = w->shownStatement();
        EXPECT_EQ(shown.ok(), fresh.ok());
        if (!shown.ok() || !fresh.ok()) {
            EXPECT_EQ(shown.refusal ? shown.refusal->reason : "", fresh.refusal->reason);
            return true;
        }
        EXPECT_EQ(korvato::account::formatStatement(*now, *shown.statement,
                                                    korvato::account::StatementFormat::Json),
                  korvato::account::formatStatement(*now, *fresh.statement,
                                                    korvato::account::StatementFormat::Json));
        return true;
    };

    // A number another invoice gave up takes the payment naming it along, though no payment
    // changed and the invoices are as many as before.
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    typeRow(payments(w), {u"3.2.2025"_s, u"1 000"_s, u"FA-1"_s});
    EXPECT_TRUE(shownIsFresh());
    invoiceCells->setData(invoiceCells->index(0, 0), u"FA-9"_s, Qt::EditRole);
    EXPECT_FALSE(w->account().has_value());  // the payment names no invoice now
    invoiceCells->setData(invoiceCells->index(1, 0), u"FA-1"_s, Qt::EditRole);
    EXPECT_TRUE(shownIsFresh());

    // Then a long run of changes of every kind.
    std::mt19937 random(20261213);
    const auto pick = [&](const QStringList &from) {
        return from[static_cast<qsizetype>(random() % static_cast<unsigned>(from.size()))];
    };
    const auto someRow = [&](QAbstractItemModel *cells) {
        return static_cast<int>(random() % static_cast<unsigned>(cells->rowCount()));
    };
    const QStringList symbols{u""_s, u"2501"_s};
    const QStringList dates{u"15.1.2025"_s, u"31.1.2025"_s, u"3.2.2025"_s, u"20.2.2025"_s};
    const QStringList amounts{u"1 000"_s, u"2500,50"_s, u"10 000,00"_s, u"150"_s};
    const QStringList rateValues{u"0,05"_s, u"8,5"_s};
    const QStringList units{u"% denně"_s, u"% ročně"_s};
    const QStringList *invoiceValues[] = {nullptr, &symbols, &dates, &amounts, &rateValues, &units};
    const QStringList *paymentValues[] = {&dates, &amounts, nullptr};
    int made = 0;
    int compared = 0;
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        const bool onInvoices = random() % 2 == 0;
        QTableView *view = onInvoices ? invoices(w) : payments(w);
        QAbstractItemModel *cells = view->model();
        // An invoice's number not given yet; a payment's invoice by law or one of the invoices
        // there are.
        const auto valueFor = [&](int column) {
            if (onInvoices && column == 0) return u"F-%1"_s.arg(++made);
            if (!onInvoices && column == 2) {
                if (invoiceCells->rowCount() == 0 || random() % 2 == 0) return QString();
                return invoiceCells->index(someRow(invoiceCells), 0).data(Qt::EditRole).toString();
            }
            return pick(onInvoices ? *invoiceValues[column] : *paymentValues[column]);
        };
        const unsigned what = random() % 12;
        if (what <= 1 || cells->rowCount() == 0) {
            // A row added and filled cell by cell, or now and then left empty.
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Insert);
            const int row = view->currentIndex().row();
            for (int column = 0; what == 0 && column < cells->columnCount(); ++column) {
                cells->setData(cells->index(row, column), valueFor(column), Qt::EditRole);
            }
        } else if (what == 2) {
            view->setFocus();
            view->selectRow(someRow(cells));
            QTest::keyClick(view, Qt::Key_Delete);
        } else if (what == 3) {
            QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        } else if (what == 4) {
            QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        } else {
            // One cell of a row with an entry: a value of its column, or now and then one that
            // is none.
            const int row = someRow(cells);
            const int column = static_cast<int>(random() % unsigned(cells->columnCount()));
            if (cells->index(row, 0).data(Qt::EditRole).toString().isEmpty()) continue;
            const QString value = what == 5 && random() % 5 == 0 ? u"12x"_s : valueFor(column);
            cells->setData(cells->index(row, column), value, Qt::EditRole);
        }
        if (shownIsFresh() && paymentCells->rowCount() > 0) ++compared;
    }
    // The run went through accounts with payments, not only through invalid cells.
    EXPECT_GT(compared, 50) << compared;
}

// A file's entries open as values, and an entry the program would not have written so (a number
// with blanks around it, an invoice named with a "p" as the words "podle zákona" begin) keeps its
// text and reads as if typed: the number without its blanks.
TEST_F(AccountWindowTest, FileEntriesOpenAsTheirTextsRead) {
    const QString path = dir + u"/ruzne.korvato"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "korvato-ucet", "verze": 1, "ke_dni": "2025-02-10",
 "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
 "faktury": [
  {"cislo": " A ", "splatnost": "2025-01-31", "castka": "10000.00",
   "sazba": {"hodnota": "0.05", "jednotka": "% denně"}},
  {"cislo": "p-2", "vs": "77", "splatnost": "2025-02-05", "castka": "2000",
   "sazba": {"hodnota": "1", "jednotka": "‰ denně"}}],
 "uhrady": [{"datum": "2025-02-03", "castka": "1000", "faktura": "p-2"}]}
)");
    file.close();
    AccountWindow *w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rowsOf(invoices(w)), (QStringList{u" A ||31.01.2025|10\u00A0000,00|0,05|% denně"_s,
                                                u"p-2|77|05.02.2025|2\u00A0000,00|1|‰ denně"_s}));
    EXPECT_EQ(rowsOf(payments(w)), QStringList{u"03.02.2025|1\u00A0000,00|p-2"_s});
    const std::optional<korvato::account::Account> read = w->account();
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->invoices.size(), 2u);
    EXPECT_EQ(read->invoices[0].number, "A");
    EXPECT_EQ(read->invoices[1].number, "p-2");
    ASSERT_EQ(read->payments.size(), 1u);
    EXPECT_EQ(read->payments[0].invoice, std::optional<std::string>("p-2"));
    // The payment pays B's interest up to 3.2. (none: B is due 5.2.) and 1 000,00 of its
    // principal: B's 1 000,00 left bears 1 ‰ for 5 days, 5,00; A as at the top of this file,
    // 50,00. Principal 11 000,00, interest 55,00, total 11 055,00.
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"11 055,00 Kč"_s));
    EXPECT_FALSE(w->isWindowModified());
}

}  // namespace

namespace {

// The statutory rate from the program's table: FA-1 due 31.1.2025 is late from 1.2.2025, in the
// half-year that took the repo rate of 1.1.2025, 4,00 % (in force from 8.11.2024), plus 8
// points under the decree of 2013: 12 % a year. 10 days: 10 000 × 0,12 × 10 / 365 = 32,876…,
// 32,88. The invoice due in 1990 is from before the statutory history the table holds.
TEST_F(AccountWindowTest, StatutoryRatesShowTheirBasisOrTheirRefusal) {
    platform::resetStatutoryRatesForTesting();
    AccountWindow *w = open();
    typeRow(invoices(w), {u"FA-1"_s, {}, u"31.1.2025"_s, u"10 000"_s});
    EXPECT_EQ(text(w, u"lblCelkem"_s), nbsp(u"10 032,88 Kč"_s));
    EXPECT_EQ(w->statusText(),
              u"Zákonná sazba: repo 4,00 % + 8 p. b. (nařízení vlády č. 351/2013 Sb., § 2)"_s);

    typeRow(invoices(w), {u"FA-9"_s, {}, u"1.1.1990"_s, u"500"_s});
    auto *tree = find<QTreeView>(w, u"tvUcet"_s);
    const QString refused = tree->model()->index(1, 0).data().toString();
    EXPECT_TRUE(refused.startsWith(u"FA-9 – nelze spočítat: "_s)) << refused.toStdString();
    EXPECT_TRUE(tree->isFirstColumnSpanned(1, {}));
    EXPECT_EQ(text(w, u"lblCelkem"_s), QString());  // no total of an account not computed
    EXPECT_TRUE(w->statusText().size() > 0);
}

// What a screen reader meets: every field named by its caption, the tables and the account
// named, each cell read with its column, and the total read with its caption.
TEST_F(AccountWindowTest, EveryControlIsNamed) {
    AccountWindow *w = open();
    for (QLineEdit *edit : w->findChildren<QLineEdit *>()) {
        if (edit->objectName().startsWith(u"txt"_s)) {
            bool captioned = false;
            for (QLabel *label : w->findChildren<QLabel *>()) captioned |= label->buddy() == edit;
            EXPECT_TRUE(captioned) << edit->objectName().toStdString();
        }
    }
    for (const char *name : {"grdFaktury", "grdUhrady", "tvUcet"}) {
        EXPECT_FALSE(find<QWidget>(w, QString::fromLatin1(name))->accessibleName().isEmpty())
            << name;
    }
    typeRow(invoices(w), kInvoiceA);
    EXPECT_EQ(invoices(w)->model()->index(0, 3).data(Qt::AccessibleTextRole).toString(),
              u"Částka: 10 000,00"_s);
    typeCell(invoices(w), 0, 3, u"x"_s);
    EXPECT_TRUE(invoices(w)
                    ->model()
                    ->index(0, 3)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .contains(u", chyba: "_s));
    // As a screen reader reads them, through their accessible interfaces: the parties' fields,
    // whose captions are the same on both sides, by whose they are, and the total with its
    // value, which it announces only while no fixed name covers it.
    auto spoken = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
    };
    const std::pair<const char *, QString> fields[] = {
        {"txtVeritelNazev", u"Název věřitele"_s}, {"txtVeritelAdresa", u"Adresa věřitele"_s},
        {"txtVeritelIco", u"IČO věřitele"_s},     {"txtVeritelUcet", u"Bankovní účet věřitele"_s},
        {"txtDluznikNazev", u"Název dlužníka"_s}, {"txtDluznikAdresa", u"Adresa dlužníka"_s},
        {"txtDluznikIco", u"IČO dlužníka"_s},     {"dtpKeDni", u"Ke dni"_s},
    };
    for (const auto &[name, expected] : fields) {
        EXPECT_EQ(spoken(find<QWidget>(w, QString::fromLatin1(name))), expected.toStdString());
    }
    auto *total = find<widgets::ValueLabel>(w, u"lblCelkem"_s);
    EXPECT_EQ(spoken(total), (u"Celkem k úhradě: "_s + nbsp(u"10 050,00 Kč"_s)).toStdString());
}

}  // namespace

namespace {

// The account on paper: on a printer whose page holds 12 lines, 6 are the page's header and 6
// the table's rows. FA-1 with its two periods, FA-2 with its one, a blank line and the five
// totals are 11 rows: two pages.
TEST_F(AccountWindowTest, PrintedAccountRepeatsItsHeaderOnEveryPage) {
    korvato::test::RecordingPrinter printer;
    printer.pageLines = 12;
    platform::setDefaultPrinterForTesting(&printer);
    AccountWindow *w = open();
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    typeRow(payments(w), kPayment);
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    platform::setDefaultPrinterForTesting(nullptr);

    EXPECT_EQ(printer.jobName, u"Pohledávky a úhrady"_s);
    EXPECT_EQ(printer.steps.count(u"new page"_s), 1);
    EXPECT_EQ(printer.steps.count(u"print Faktura / období"_s), 2);
    EXPECT_EQ(printer.steps.count(u"print Ke dni 10.02.2025"_s), 2);
    const qsizetype second = printer.steps.indexOf(u"new page"_s);
    EXPECT_LT(printer.steps.indexOf(u"print strana 1 z 2"_s), second);
    EXPECT_GT(printer.steps.indexOf(u"print strana 2 z 2"_s), second);
    // The total is on the second page, the last thing printed before the end.
    const qsizetype total = printer.steps.indexOf(u"print "_s + nbsp(u"11 056,55 Kč"_s));
    EXPECT_GT(total, second);
    EXPECT_EQ(printer.steps.last(), u"end"_s);
    EXPECT_TRUE(printer.refused.isEmpty());
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());

    // The same into a PDF file, through the printing library.
    const QString path = dir + u"/ucet.pdf"_s;
    platform::setSaveFileAnswerForTesting([&](const platform::SaveFileQuestion &) { return path; });
    w->findChild<QAction *>(u"mnuUcetPdf"_s)->trigger();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

}  // namespace

namespace {

// Alt with a letter reaches one place of the window only: a menu, a captioned field, a check
// box or a table.
TEST_F(AccountWindowTest, AccessKeysAreUnique) {
    const QStringList keys = korvato::test::accessKeysOf(open());
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size())
        << keys.join(u' ').toStdString();
    EXPECT_GE(keys.size(), 10);
}

}  // namespace

namespace {

const QString kIsdocDir = QStringLiteral(KORVATO_ISDOC_DIR);

TEST_F(AccountWindowTest, IsdocFilesAddOneInvoiceEachAndRefusedOnesNothing) {
    AccountWindow *w = open();
    platform::setOpenFilesAnswerForTesting([](const platform::OpenFilesQuestion &question) {
        EXPECT_EQ(question.caption, u"Načíst faktury ISDOC"_s);
        return QStringList{kIsdocDir + u"/faktura-6.isdoc"_s, kIsdocDir + u"/mena-eur.isdoc"_s,
                           kIsdocDir + u"/faktura.isdocx"_s, kIsdocDir + u"/dobropis.isdoc"_s};
    });
    w->findChild<QAction *>(u"mnuUcetIsdoc"_s)->trigger();
    // The two invoices, each with its number, VS, due date and amount; the statutory rate.
    EXPECT_EQ(rowsOf(invoices(w)),
              QStringList({u"FV-2024-0117|2024117|31.05.2024|12\u00A0100,50||"_s,
                           u"FV-2024-0120|2024117|31.05.2024|12\u00A0100,50||"_s}));
    // The parties the account had none of.
    EXPECT_EQ(find<QLineEdit>(w, u"txtVeritelIco"_s)->text(), u"12345679"_s);
    EXPECT_EQ(find<QLineEdit>(w, u"txtDluznikIco"_s)->text(), u"87654326"_s);
    EXPECT_EQ(find<QLineEdit>(w, u"txtVeritelUcet"_s)->text(), u"CZ6508000000192000145399"_s);
    // Each refused file named with its reason, in one message.
    ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
    const QString said = platform::MessageBox::shownMessages().first().text;
    EXPECT_TRUE(said.contains(u"mena-eur.isdoc"_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(u"EUR"_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(u"dobropis.isdoc"_s)) << said.toStdString();
    EXPECT_FALSE(said.contains(u"faktura-6"_s)) << said.toStdString();

    // One step of the undo stack takes the whole import back.
    w->findChild<QAction *>(u"mnuUcetZpet"_s)->trigger();
    EXPECT_TRUE(rowsOf(invoices(w)).isEmpty() || rowsOf(invoices(w)) == QStringList({u"|||||"_s}));
    EXPECT_EQ(find<QLineEdit>(w, u"txtVeritelIco"_s)->text(), QString());
}

TEST_F(AccountWindowTest, IsdocFilesDroppedOnTheWindow) {
    AccountWindow *w = open();
    const QStringList dropped{kIsdocDir + u"/faktura-bom.isdoc"_s,
                              kIsdocDir + u"/faktura-5.isdoc"_s,
                              dir + u"/ucet.korvato"_s};  // not an invoice: left alone
    EXPECT_TRUE(korvato::test::dropFiles(w, dropped));
    // faktura-5.isdoc: no VS and the amount with four decimals, 12100.5000.
    EXPECT_EQ(rowsOf(invoices(w)),
              QStringList({u"FV-2024-0119|2024117|31.05.2024|12\u00A0100,50||"_s,
                           u"FV-2024-0118||14.06.2024|12\u00A0100,50||"_s}));
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

TEST_F(AccountWindowTest, DemandLetterAsksForTheCreditorAndSavesAPdf) {
    AccountWindow *w = open();
    typeRow(invoices(w), kInvoiceA);
    typeRow(invoices(w), kInvoiceB);
    const QString path = dir + u"/vyzva.pdf"_s;
    platform::setSaveFileAnswerForTesting([&](const platform::SaveFileQuestion &question) {
        EXPECT_EQ(question.defaultSuffix, u"pdf"_s);
        return path;
    });
    QString state;
    bool creditorAsked = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), u"frmVyzva"_s);
        creditorAsked = find<QWidget>(dialog, u"frVeritel"_s)->isVisibleTo(dialog);
        // Two invoices: the user's symbol.
        find<QLineEdit>(dialog, u"txtVs"_s)->setText(u"2501"_s);
        find<QLineEdit>(dialog, u"txtVeritelNazev"_s)->setText(u"Alfa s.r.o."_s);
        find<QLineEdit>(dialog, u"txtVeritelAdresa"_s)->setText(u"Dlouhá 12, 602 00 Brno"_s);
        find<QLineEdit>(dialog, u"txtVeritelUcet"_s)->setText(u"19-2000145399/0800"_s);
        state = find<QLabel>(dialog, u"lblStav"_s)->text();
        QTest::mouseClick(find<QPushButton>(dialog, u"cmdPdf"_s), Qt::LeftButton);
        QTest::mouseClick(find<QPushButton>(dialog, u"cmdZavrit"_s), Qt::LeftButton);
    });
    w->findChild<QAction *>(u"mnuUcetVyzva"_s)->trigger();
    EXPECT_TRUE(creditorAsked);
    // The total worked out at the top of this file, without the payment: 12 060,00.
    EXPECT_EQ(state, u"Výzva ponese QR platbu na 12 060,00 Kč s VS 2501."_s);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    // The details filled in went to the account and are kept for the next one.
    EXPECT_EQ(find<QLineEdit>(w, u"txtVeritelNazev"_s)->text(), u"Alfa s.r.o."_s);
    EXPECT_EQ(find<QLineEdit>(w, u"txtVeritelUcet"_s)->text(), u"19-2000145399/0800"_s);
    EXPECT_EQ(platform::AccountSettings::lastCreditor().name, u"Alfa s.r.o."_s);
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

}  // namespace

namespace {

const QString kBankDir = QStringLiteral(KORVATO_BANK_DIR);

// An account whose two invoices the camt.053 sample's first two credits pay, by their VS.
QString bankAccountFile(const QString &dir, const QString &creditorAccount) {
    const QString path = dir + u"/banka.korvato"_s;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        uR"({"format": "korvato-ucet", "verze": 1,
 "veritel": {"nazev": "Věřitel", "ucet": "%1"}, "dluznik": {"nazev": "Dlužník"},
 "ke_dni": "2026-12-13", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
 "faktury": [
  {"cislo": "FV-117", "splatnost": "2026-01-31", "castka": "20000.00", "vs": "2024117",
   "sazba": "zakonna"},
  {"cislo": "FV-118", "splatnost": "2026-02-28", "castka": "5000.00", "vs": "2024118",
   "sazba": "zakonna"}],
 "uhrady": []})"_s.arg(creditorAccount)
            .toUtf8());
    return path;
}

}  // namespace

TEST_F(AccountWindowTest, BankStatementPaymentsAreChosenInADialogAndAddedAsOneStep) {
    const QString statement = kBankDir + u"/camt053-v02.xml"_s;
    platform::setOpenFilesAnswerForTesting([&](const platform::OpenFilesQuestion &question) {
        EXPECT_EQ(question.caption, u"Načíst výpis z banky"_s);
        return QStringList{statement};
    });

    // A statement of another account than the creditor's: refused, no dialog.
    AccountWindow *other = open(bankAccountFile(dir, u"2000145399/0800"_s));
    ASSERT_NE(other, nullptr);
    other->findChild<QAction *>(u"mnuUcetVypis"_s)->trigger();
    ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
    EXPECT_TRUE(platform::MessageBox::shownMessages().first().text.contains(u"2000145399/0800"_s));
    EXPECT_EQ(rowsOf(payments(other)), QStringList());
    other->close();
    platform::MessageBox::clearRecord();

    AccountWindow *w = open(bankAccountFile(dir, u"CZ65 0800 0000 1920 0014 5399"_s));
    ASSERT_NE(w, nullptr);
    // The dialog is answered here, by keys typed into it once it is active.
    korvato::test::setModalWindowsAllowed(true);
    const auto disallow = qScopeGuard([] { korvato::test::setModalWindowsAllowed(false); });
    QStringList headers;
    QStringList proposed;
    QStringList reasons;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), u"frmVypis"_s);
        auto *table = find<QTableView>(dialog, u"tblVypis"_s);
        QAbstractItemModel *model = table->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            headers.append(model->headerData(c, Qt::Horizontal).toString());
        }
        const int choice = headers.indexOf(u"Přidat jako"_s);
        for (int row = 0; row < model->rowCount(); ++row) {
            proposed.append(model->index(row, choice).data().toString());
            reasons.append(model->index(row, choice + 1).data().toString());
        }
        // The user moves the second payment from FV-118 to the law's order, and may not make a
        // debit a payment. Whatever fails below, the dialog does not stay open.
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) static_cast<QDialog *>(dialog)->reject();
        });
        // The list of the second row's choices, opened as F2 opens it.
        table->setCurrentIndex(model->index(1, choice));
        table->edit(model->index(1, choice));
        auto *list = table->findChild<QComboBox *>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->accessibleName(), u"Přidat jako"_s);
        EXPECT_EQ(list->itemText(1), u"podle zákona"_s);
        list->setCurrentIndex(list->findText(u"podle zákona"_s));
        QTest::keyClick(list, Qt::Key_Enter);
        EXPECT_TRUE(waitUntil([&] { return table->findChild<QComboBox *>() == nullptr; }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(model->index(1, choice).data().toString(), u"podle zákona"_s);
        EXPECT_FALSE(model->setData(model->index(4, choice), u"FV-117"_s, Qt::EditRole));
        EXPECT_EQ(find<QLabel>(dialog, u"lblSouhrn"_s)->text(), u"Položek: 10, k přidání: 2."_s);
        QTest::mouseClick(find<QPushButton>(dialog, u"cmdPridat"_s), Qt::LeftButton);
    });
    w->findChild<QAction *>(u"mnuUcetVypis"_s)->trigger();
    EXPECT_EQ(headers, QStringList({u"Datum"_s, u"Částka"_s, u"VS"_s, u"Zpráva"_s, u"Protistrana"_s,
                                    u"Přidat jako"_s, u"Důvod"_s}));
    ASSERT_EQ(proposed.size(), 10);
    EXPECT_EQ(proposed.mid(0, 3), QStringList({u"FV-117"_s, u"FV-118"_s, u"nepřidávat"_s}));
    EXPECT_EQ(reasons[4], u"odchozí platba"_s);
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());

    const QStringList added{u"02.03.2026|12\u00A0100,50|FV-117"_s, u"31.03.2026|1\u00A0000,00|"_s};
    EXPECT_EQ(rowsOf(payments(w)), added);
    const auto references = [w] {
        std::vector<std::string> all;
        const std::optional<korvato::account::Account> account = w->account();
        for (const auto &payment : account->payments) all.push_back(payment.reference);
        return all;
    };
    const std::vector<std::string> bankReferences = references();
    ASSERT_EQ(bankReferences.size(), 2u);
    EXPECT_EQ(bankReferences[0], "2026030200001");
    EXPECT_FALSE(bankReferences[1].empty());

    // One step of the undo stack takes them back; a deleted row put back keeps its reference.
    w->findChild<QAction *>(u"mnuUcetZpet"_s)->trigger();
    EXPECT_EQ(rowsOf(payments(w)), QStringList());
    w->findChild<QAction *>(u"mnuUcetZnovu"_s)->trigger();
    EXPECT_EQ(rowsOf(payments(w)), added);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    payments(w)->setFocus();
    payments(w)->setCurrentIndex(payments(w)->model()->index(0, 1));
    QTest::keyClick(payments(w), Qt::Key_Delete);
    EXPECT_EQ(rowsOf(payments(w)).size(), 1);
    w->findChild<QAction *>(u"mnuUcetZpet"_s)->trigger();
    EXPECT_EQ(references(), bankReferences);
    // An edit of the row's amount keeps it too, and the file keeps it when saved.
    typeCell(payments(w), 0, 1, u"12100"_s);
    EXPECT_EQ(references(), bankReferences);

    // The same statement again proposes nothing: both entries are in the account.
    proposed.clear();
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) static_cast<QDialog *>(dialog)->reject();
        });
        auto *table = find<QTableView>(dialog, u"tblVypis"_s);
        for (int row = 0; row < 2; ++row) {
            proposed.append(table->model()->index(row, 5).data().toString() + u'|' +
                            table->model()->index(row, 6).data().toString());
        }
        QTest::mouseClick(find<QPushButton>(dialog, u"cmdStorno"_s), Qt::LeftButton);
    });
    w->findChild<QAction *>(u"mnuUcetVypis"_s)->trigger();
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_TRUE(proposed[0].startsWith(u"nepřidávat|platba s odkazem banky 2026030200001"_s))
        << proposed[0].toStdString();
    EXPECT_TRUE(proposed[1].startsWith(u"nepřidávat|"_s)) << proposed[1].toStdString();
    EXPECT_EQ(rowsOf(payments(w)).size(), 2);
}
