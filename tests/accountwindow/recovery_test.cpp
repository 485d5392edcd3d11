// Unsaved accounts kept for recovery: the copy follows the edits and goes with saving or giving
// up; a program killed after edits offers them at its next start, and the dialog that offers
// them says what became of each file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdio>

#include "accountwindow/accountwindow.h"
#include "platform/messagebox.h"
#include "recovery/recovery.h"
#include "recovery/recoverydialog.h"
#include "tests/support/guitest.h"

using namespace Qt::StringLiterals;

namespace {

using accountwindow::AccountWindow;
using korvato::test::waitUntil;

// Finds kept copies by their ".obnova" extension in the recovery folder. The tests count them to
// tell whether anything unsaved is being kept.
QStringList copiesOnDisk() {
    return QDir(recovery::folder()).entryList({u"*.obnova"_s}, QDir::Files);
}

// Reads the cell through EditRole, so a test sees the text exactly as it was typed, including text
// that is not a valid amount.
QString cellText(AccountWindow *w, int row, int column) {
    auto *view = w->findChild<QTableView *>(u"grdFaktury"_s);
    return view->model()->index(row, column).data(Qt::EditRole).toString();
}

// Edits as a user makes them: the debtor's name typed, an invoice's amount overtyped with a
// text that is no amount.
void edit(AccountWindow *w, const QString &debtorTail) {
    auto *debtor = w->findChild<QLineEdit *>(u"txtDluznikNazev"_s);
    // Focusing the field and moving the cursor to its end makes the typed tail append to the name
    // already there. For example, "Dlužník a.s." followed by " A" becomes "Dlužník a.s. A".
    debtor->setFocus();
    debtor->end(false);
    QTest::keyClicks(debtor, debtorTail);
    auto *view = w->findChild<QTableView *>(u"grdFaktury"_s);
    // A window with no invoices gets only the name edit. Row 0, column 3 is the amount cell that
    // the tests later read back as "12,345".
    if (view->model()->rowCount() > 0) {
        view->model()->setData(view->model()->index(0, 3), u"12,345"_s, Qt::EditRole);
    }
}

// The account file the tests edit, copied where a test may change it.
QString accountFile(const QString &name) {
    const QString path = korvato::test::tempDir() + u'/' + name;
    // QFile::copy does not overwrite an existing file, so an older copy from an earlier run is
    // removed first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QStringLiteral(KORVATO_CLI_DIR "/ucet.korvato"), path));
    // Owner read and write are set so the tests can save over the copied file whatever permissions
    // the source carries.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Every test in this fixture starts with an empty recovery folder and an empty message-box record.
class RecoveryTest : public ::testing::Test {
public:
    void SetUp() override {
        QDir(recovery::folder()).removeRecursively();
        platform::MessageBox::clearRecord();
    }
    void TearDown() override {
        // Discard answers are queued so that closing windows still holding changes does not stop
        // at the save question.
        for (int i = 0; i < 10; ++i) {
            platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
        }
        korvato::test::closeAllWindows();
        korvato::test::setModalWindowsAllowed(false);
        // Waiting for pending writes means no late copy from this test lands in the folder the
        // next test empties.
        recovery::Keeper::setDelayForTesting(2000);
        recovery::Keeper::waitForWrites();
    }
};

// Not a test of its own: the program that RecoveryTest.KilledProgramsEditsComeBackUnsaved
// starts, edits and kills.
TEST(RecoveryChild, EditsUntilKilled) {
    // The variable is set only by the parent test, so in a normal run this test is skipped.
    const QByteArray state = qgetenv("KORVATO_RECOVERY_CHILD");
    if (state.isEmpty()) GTEST_SKIP() << "runs as a program another test kills";
    // The parent's XDG_STATE_HOME is passed on and set here, so both processes run with the same
    // state home.
    qputenv("XDG_STATE_HOME", state);
    AccountWindow *w = AccountWindow::open(nullptr, qEnvironmentVariable("KORVATO_RECOVERY_FILE"));
    ASSERT_NE(w, nullptr);
    edit(w, u" v likvidaci"_s);
    // With the delay the program has: the copy is there within a few seconds of the last edit.
    ASSERT_TRUE(waitUntil([] { return !copiesOnDisk().isEmpty(); }, 5000));
    // "copy kept" is printed only after the writes finish. The flush matters because a piped
    // stdout is buffered. The minute's wait keeps the program alive, with its edits unsaved, until
    // the parent kills it.
    recovery::Keeper::waitForWrites();
    std::puts("copy kept");
    std::fflush(stdout);
    QTest::qWait(60'000);
}

TEST_F(RecoveryTest, KilledProgramsEditsComeBackUnsaved) {
    const QString path = accountFile(u"zabity.korvato"_s);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KORVATO_RECOVERY_CHILD"_s, qEnvironmentVariable("XDG_STATE_HOME"));
    env.insert(u"KORVATO_RECOVERY_FILE"_s, path);
    child.setProcessEnvironment(env);
    // Starts this same test program, filtered down to the child test.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=RecoveryChild.EditsUntilKilled"_s});
    QByteArray said;
    // Output can arrive in pieces, so it is gathered in said. The wait also ends if the child
    // exits without ever printing the line.
    ASSERT_TRUE(waitUntil(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("copy kept") || child.state() == QProcess::NotRunning;
        },
        60'000));
    ASSERT_TRUE(said.contains("copy kept")) << said.toStdString();
    child.kill();  // SIGKILL: nothing of the program's own runs after it
    ASSERT_TRUE(child.waitForFinished(10'000));

    // The killed program never saved, so exactly one copy is expected, and its file on disk still
    // matches what the copy recorded.
    QList<recovery::Found> found = recovery::findLeftCopies();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].file, recovery::Found::File::Unchanged);
    EXPECT_TRUE(recovery::describe(found[0]).startsWith(
        u"zabity.korvato – Dlužník a.s. v likvidaci\nzměněno "_s))
        << recovery::describe(found[0]).toStdString();
    // While one start has it on offer, another does not offer it too.
    EXPECT_TRUE(recovery::findLeftCopies().isEmpty());

    // The recovered window reopens the copy against its original file and starts out modified,
    // with the title marked [*].
    AccountWindow *w = AccountWindow::openRecovered(nullptr, found[0]);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(w->windowTitle().startsWith(u"zabity.korvato[*]"_s));
    EXPECT_EQ(w->filePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(w->findChild<QLineEdit *>(u"txtDluznikNazev"_s)->text(),
              u"Dlužník a.s. v likvidaci"_s);
    EXPECT_EQ(cellText(w, 0, 3), u"12,345"_s);  // the invalid text, as it was typed
    EXPECT_EQ(cellText(w, 1, 0), u"FV-2024-022"_s);
    // With an invalid amount in a cell, the window yields no account.
    EXPECT_FALSE(w->account().has_value());
    // The window keeps the copy until its changes are given up.
    EXPECT_EQ(copiesOnDisk().size(), 1);
    // The copy goes only once the changes are given up through the Discard answer. After that, no
    // later start finds it.
    platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(copiesOnDisk().isEmpty());
    EXPECT_TRUE(recovery::findLeftCopies().isEmpty());
}

TEST_F(RecoveryTest, CopyFollowsEditsAndGoesWithSavingUndoingOrGivingUp) {
    // A 10 ms delay lets the kept copy follow each edit quickly.
    recovery::Keeper::setDelayForTesting(10);
    const QString path = accountFile(u"ulozeny.korvato"_s);
    AccountWindow *w = AccountWindow::open(nullptr, path);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(copiesOnDisk().isEmpty());  // nothing unsaved, nothing kept

    // Waits for pending writes, then returns the debtor name held in the single copy (field 4).
    // Any other state comes back as text in parentheses, so waitUntil keeps comparing until the
    // name matches.
    auto keptDebtor = [] {
        recovery::Keeper::waitForWrites();
        const QStringList copies = copiesOnDisk();
        if (copies.size() != 1) return u"(%1 copies)"_s.arg(copies.size());
        QFile file(recovery::folder() + u'/' + copies[0]);
        if (!file.open(QIODevice::ReadOnly)) return u"(unreadable)"_s;
        const std::optional<recovery::WindowCopy> copy = recovery::readCopy(file.readAll());
        return copy ? copy->fields.value(4) : u"(not a copy)"_s;
    };
    edit(w, u" A"_s);
    ASSERT_TRUE(waitUntil([&] { return keptDebtor() == u"Dlužník a.s. A"_s; }));
    QTest::keyClicks(w->findChild<QLineEdit *>(u"txtDluznikNazev"_s), u"B"_s);
    ASSERT_TRUE(waitUntil([&] { return keptDebtor() == u"Dlužník a.s. AB"_s; }));

    // Saving needs valid cells: the amount goes back first.
    auto *view = w->findChild<QTableView *>(u"grdFaktury"_s);
    // "12 100,00" replaces the invalid "12,345" so that the save can succeed.
    view->model()->setData(view->model()->index(0, 3), u"12 100,00"_s, Qt::EditRole);
    ASSERT_TRUE(w->saveTo(path));
    EXPECT_TRUE(copiesOnDisk().isEmpty());

    // Undone back to what is saved: nothing unsaved is left to keep.
    edit(w, u"C"_s);
    ASSERT_TRUE(waitUntil([&] { return keptDebtor() == u"Dlužník a.s. ABC"_s; }));
    while (w->isWindowModified()) QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(copiesOnDisk().isEmpty());

    // Closed with "Neukládat".
    edit(w, u"D"_s);
    ASSERT_TRUE(waitUntil([&] { return !copiesOnDisk().isEmpty(); }));
    platform::MessageBox::queueSaveAnswerForTesting(platform::SaveAnswer::Discard);
    EXPECT_TRUE(w->close());
    // The check waits until any write still pending has finished.
    recovery::Keeper::waitForWrites();
    EXPECT_TRUE(copiesOnDisk().isEmpty());
}

TEST_F(RecoveryTest, SeveralLeftCopiesAreOfferedWithWhatBecameOfTheirFiles) {
    QDir().mkpath(recovery::folder());
    // Every copy gets the same fixed time, so each shown entry ends with "změněno 13.12.2026 v
    // 9:05". Fields are padded to seven because readCopy rejects a copy with fewer, as the "fields
    // missing" case shows.
    auto leave = [](const QString &name, recovery::WindowCopy copy) {
        copy.taken = QDateTime(QDate(2026, 12, 13), QTime(9, 5));
        copy.asOf = QDate(2026, 12, 13);
        while (copy.fields.size() < 7) copy.fields.append(QString());
        QFile file(recovery::folder() + u'/' + name + u".obnova"_s);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(recovery::writeCopy(copy));
    };
    const QString unchanged = accountFile(u"beze-zmeny.korvato"_s);
    const QString changed = accountFile(u"zmeneny.korvato"_s);
    const QFileInfo changedInfo(changed);
    leave(u"a"_s, {.file = unchanged,
                   .fileModified = QFileInfo(unchanged).lastModified(),
                   .fileSize = QFileInfo(unchanged).size(),
                   .fields = {{}, {}, {}, {}, u"Beta"_s},
                   .invoices = {{u"FB-1"_s, {}, u"1.2.2026"_s, u"100"_s, u"1"_s, u"% denně"_s}}});
    // The modification time matches, but the recorded size is one byte larger than the file. That
    // is enough for the file to count as changed.
    leave(u"b"_s, {.file = changed,
                   .fileModified = changedInfo.lastModified(),
                   .fileSize = changedInfo.size() + 1});
    // This points at a file that is never created, so its entry reports the file as gone.
    leave(u"c"_s, {.file = korvato::test::tempDir() + u"/smazany.korvato"_s, .fileSize = 10});
    // A copy with no file is offered as "Nový účet".
    leave(u"d"_s, {.fields = {{}, {}, {}, {}, u"Alfa"_s}});
    leave(u"e"_s, {.fields = {{}, {}, {}, {}, u"Drženo"_s}});
    // The JSON is cut off midway. The offer drops this file rather than listing it.
    QFile garbage(recovery::folder() + u"/f.obnova"_s);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("{\"korvato_obnova\": 1, \"pole\": [");
    garbage.close();
    // "e" is kept by a program still running.
    QLockFile held(recovery::folder() + u"/e.lock"_s);
    ASSERT_TRUE(held.tryLock(0));

    korvato::test::setModalWindowsAllowed(true);
    QList<AccountWindow *> opened;
    // The callback opens a window for each copy the user chooses to open.
    recovery::offerLeftCopies(nullptr, [&](recovery::Found &found) {
        opened.append(AccountWindow::openRecovered(nullptr, found));
    });
    auto *dialog = qobject_cast<recovery::RecoveryDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto *list = dialog->findChild<QListWidget *>(u"lstObnova"_s);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown.append(list->item(i)->text());
    // The list order is not part of what is tested, so both sides are sorted.
    shown.sort();
    const QString at = u"\nzměněno 13.12.2026 v 9:05"_s;
    EXPECT_EQ(shown, (QStringList{
                         u"Nový účet – Alfa"_s + at, u"beze-zmeny.korvato – Beta"_s + at,
                         u"smazany.korvato"_s + at + u"; soubor už na disku není"_s,
                         u"zmeneny.korvato"_s + at + u"; soubor se od té doby na disku změnil"_s}));
    EXPECT_FALSE(QFile::exists(garbage.fileName()));  // half a copy is none

    // The one whose file is gone is given up; the rest are opened.
    list->clearSelection();
    // Only the "smazany" entry is selected. Clicking cmdZahodit deletes c.obnova and removes its
    // entry, leaving three.
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setSelected(list->item(i)->text().startsWith(u"smazany"_s));
    }
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdZahodit"_s), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(recovery::folder() + u"/c.obnova"_s));
    EXPECT_EQ(list->count(), 3);
    list->selectAll();
    // Opening all the remaining entries closes the dialog and calls the callback once for each.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOtevrit"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_EQ(opened.size(), 3);
    QStringList titles;
    for (AccountWindow *w : opened) {
        EXPECT_TRUE(w->isWindowModified());
        titles.append(w->windowTitle().section(u"[*]"_s, 0, 0));
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{u"Nový účet"_s, u"beze-zmeny.korvato"_s, u"zmeneny.korvato"_s}));
    // The copy of a new account has no file; the others' windows belong to theirs.
    for (AccountWindow *w : opened) {
        // Only the unchanged file's window is checked cell by cell. Its first invoice and its file
        // path come from copy "a".
        if (w->windowTitle().startsWith(u"beze-zmeny"_s)) {
            EXPECT_EQ(cellText(w, 0, 0), u"FB-1"_s);
            EXPECT_EQ(w->filePath(), unchanged);
        }
    }
    EXPECT_TRUE(QFile::exists(recovery::folder() + u"/e.obnova"_s));
}

// A whole copy survives a write and read round trip. Each case lacks one part or breaks the
// format, and must fail with a non-empty error.
TEST(RecoveryCopy, OnlyAWholeCopyIsRead) {
    const recovery::WindowCopy whole{.fields = {u"a"_s, {}, {}, {}, {}, {}, {}},
                                     .asOf = QDate(2026, 1, 2)};
    ASSERT_TRUE(recovery::readCopy(recovery::writeCopy(whole)).has_value());
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not JSON", "obnova"},
        {"another format", R"({"korvato_obnova": 2, "pole": ["","","","","","",""]})"},
        {"fields missing", R"({"korvato_obnova": 1, "ke_dni": "2026-01-02", "pole": [""],
                               "faktury": [], "uhrady": []})"},
        {"a row not texts", R"({"korvato_obnova": 1, "ke_dni": "2026-01-02",
                                "pole": ["","","","","","",""], "faktury": [[1]], "uhrady": []})"},
        {"no day", R"({"korvato_obnova": 1, "pole": ["","","","","","",""],
                       "faktury": [], "uhrady": []})"},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE names the case in any failure message.
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(recovery::readCopy(c.bytes, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
