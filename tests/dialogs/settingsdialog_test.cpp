#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <functional>

#include "dialogs/settingsdialog.h"
#include "platform/messagebox.h"
#include "platform/settingsstore.h"
#include "platform/twips.h"
#include "tests/support/guitest.h"
#include "widgets/kit.h"

using platform::MessageBox;
using platform::MessageIcon;
using platform::SettingsStore;

namespace {

const QString kTakesEffectLater =
    QStringLiteral("Změna v nastavení programu se projeví\r\naž při příštím startu programu");

QList<QDialog *> openSettingsDialogs() {
    QList<QDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmNastaveni") && w->isVisible()) {
            found.append(qobject_cast<QDialog *>(w));
        }
    }
    return found;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            korvato::test::tempDir() + "/settings-" +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_dir).removeRecursively();
        useStore(m_dir + "/Korvato/Korvato.conf");
        MessageBox::clearRecord();
        MessageBox::setOnShowForTesting({});
        m_owner.setObjectName(QStringLiteral("owner"));
        m_owner.show();
    }
    void TearDown() override {
        MessageBox::setOnShowForTesting({});
        korvato::test::closeAllWindows();
        korvato::test::waitUntil([] { return openSettingsDialogs().isEmpty(); });
        QFile::setPermissions(m_dir + "/Korvato",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(m_dir).removeRecursively();
    }

    void useStore(const QString &file) {
        m_file = file;
        SettingsStore::setFilePathForTesting(file);
    }
    // What the store's file holds, read without the program's own store code.
    QString stored() const {
        if (!QFile::exists(m_file)) return QStringLiteral("<no file>");
        return QSettings(m_file, QSettings::IniFormat)
            .value("Settings/Pripocitat", "<none>")
            .toString();
    }
    QDialog *openDialog() {
        SettingsDialog::open(&m_owner);
        const auto dialogs = openSettingsDialogs();
        return dialogs.size() == 1 ? dialogs.first() : nullptr;
    }

    QString m_dir;
    QString m_file;
    QWidget m_owner;
};

TEST_F(SettingsDialogTest, LooksAsLaidOut) {
    QDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Nastavení "));
    EXPECT_EQ(dialog->size(), platform::twipsSize(5250, 4140));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog->windowIcon().isNull());

    const struct {
        const char *name;
        const char *parent;
        QRect twips;
        const char *text;
        // clang-format off
    } controls[] = {
        {"Frame1", "frmNastaveni", {120, 120, 4935, 1815}, "Nastavení č. 1"},
        {"Label1", "Frame1", {240, 240, 4455, 855}, "Toto nastavení počítá rozdíl mezi jednotlivými datumy takto : Datum splatnosti je 1.1.1999, Datum ke kterému počítáte penále je 2.1.1999 počet dnů prodlení = 1, tzn. že datum splatnosti se nepočítá jako první den prodlení"},
        {"Command1", "Frame1", {960, 1200, 2895, 495}, "Použít nastavení č. &1"},
        {"Frame2", "frmNastaveni", {120, 2160, 4935, 1815}, "Nastavení č. 2"},
        {"Label2", "Frame2", {240, 240, 4455, 855}, "Toto nastavení počítá rozdíl mezi jednotlivými datumy takto : Datum splatnosti je 1.1.1999, Datum ke kterému počítáte penále je 2.1.1999 počet dnů prodlení = 2, tzn. že datum splatnosti se počítá jako první den prodlení"},
        {"Command2", "Frame2", {960, 1200, 2895, 495}, "Použít nastavení č. &2"},
    };
    // clang-format on
    const QColor highlight = dialog->palette().color(QPalette::Highlight);
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        auto *widget = dialog->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        const QRect &t = c.twips;
        EXPECT_EQ(widget->geometry(), platform::twipsRect(t.x(), t.y(), t.width(), t.height()));
        const QString text = QString::fromUtf8(c.text);
        if (auto *frame = dynamic_cast<widgets::CaptionFrame *>(widget)) {
            EXPECT_EQ(frame->title(), text);
            EXPECT_TRUE(frame->captionFont().bold());
            EXPECT_EQ(frame->captionColour(), highlight);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            EXPECT_EQ(label->text(), text);
            EXPECT_FALSE(label->font().bold());
            EXPECT_NE(label->palette().color(QPalette::WindowText), highlight);
            // The wrapped text must fit the label in the font it is drawn in.
            const QRect needed =
                QFontMetrics(label->font())
                    .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.height(), label->height());
            EXPECT_LE(needed.width(), label->width());
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            EXPECT_EQ(button->text(), text);
            EXPECT_FALSE(button->font().bold());
            const QString shown = QString(text).remove(u'&');
            EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(shown), button->width());
        }
    }

    // The first button has the focus; Tab goes to the second.
    ASSERT_TRUE(dialog->focusWidget());
    EXPECT_EQ(dialog->focusWidget()->objectName(), QStringLiteral("Command1"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialog->focusWidget()->objectName(), QStringLiteral("Command2"));
}

TEST_F(SettingsDialogTest, EachButtonStoresItsSettingThenConfirmsAndCloses) {
    auto click = [](const char *name) {
        return [name](QDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>(QString::fromLatin1(name)),
                              Qt::LeftButton);
        };
    };
    auto keys = [](std::vector<int> sequence) {
        return [sequence](QDialog *d) {
            for (const int key : sequence) QTest::keyClick(d->focusWidget(), Qt::Key(key));
        };
    };
    const struct {
        const char *name;
        const char *before;  // nullptr: nothing stored yet
        std::function<void(QDialog *)> press;
        const char *expected;
        // clang-format off
    } rows[] = {
        {"click_first", nullptr, click("Command1"), "0"},
        {"click_second", "0", click("Command2"), "1"},
        {"enter_presses_focused_first", "1", keys({Qt::Key_Return}), "0"},
        {"tab_then_enter_presses_second", "0", keys({Qt::Key_Tab, Qt::Key_Return}), "1"},
        {"space_presses_focused_first", nullptr, keys({Qt::Key_Space}), "0"},
        {"same_setting_again", "0", click("Command1"), "0"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(m_file);
        if (row.before) {
            ASSERT_TRUE(SettingsStore::setPripocitat(QString::fromLatin1(row.before)));
        }
        MessageBox::clearRecord();
        QPointer<QDialog> dialog = openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(MessageBox::beepCount(), 1);

        // When the message appears, the setting is stored already and the beep came first.
        QString storedWhenShown;
        int beepsWhenShown = -1;
        MessageBox::setOnShowForTesting([&](const platform::ShownMessage &) {
            storedWhenShown = stored();
            beepsWhenShown = MessageBox::beepCount();
        });
        row.press(dialog);
        MessageBox::setOnShowForTesting({});

        EXPECT_EQ(stored(), QString::fromLatin1(row.expected));
        EXPECT_EQ(storedWhenShown, QString::fromLatin1(row.expected));
        EXPECT_EQ(beepsWhenShown, 2);
        ASSERT_EQ(MessageBox::shownMessages().size(), 1);
        const auto &message = MessageBox::shownMessages().first();
        EXPECT_EQ(message.title, QStringLiteral("Korvato"));
        EXPECT_EQ(message.text, kTakesEffectLater);
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_TRUE(korvato::test::waitUntil([&] { return dialog.isNull(); }))
            << "the dialog is closed and discarded";
    }
}

TEST_F(SettingsDialogTest, OneModelessDialogOneBeepAndTheCloseBoxWritesNothing) {
    QPointer<QDialog> first = openDialog();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), &m_owner);
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(m_owner.isEnabled());

    QDialog *second = openDialog();
    EXPECT_EQ(second, first.data());
    EXPECT_EQ(openSettingsDialogs().size(), 1);
    EXPECT_EQ(MessageBox::beepCount(), 1);

    // Esc does nothing.
    QTest::keyClick(first->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(first->isVisible());

    first->close();
    EXPECT_TRUE(korvato::test::waitUntil([&] { return first.isNull(); }));
    EXPECT_FALSE(QFile::exists(m_file));
    EXPECT_TRUE(MessageBox::shownMessages().isEmpty());
    EXPECT_EQ(MessageBox::beepCount(), 1);

    // Closed, it is created afresh, and beeps again.
    QPointer<QDialog> third = openDialog();
    ASSERT_TRUE(third);
    EXPECT_EQ(MessageBox::beepCount(), 2);

    // Reopened while the closed one still waits to be deleted: a fresh dialog again, which
    // stays once the old one is gone.
    third->close();
    ASSERT_FALSE(third.isNull());
    SettingsDialog::open(&m_owner);
    EXPECT_EQ(MessageBox::beepCount(), 3);
    EXPECT_TRUE(korvato::test::waitUntil([&] { return third.isNull(); }));
    EXPECT_EQ(openSettingsDialogs().size(), 1);
}

TEST_F(SettingsDialogTest, AStoreThatCannotBeWrittenIsReported) {
    const struct {
        const char *name;
        bool needsNonRoot;
        std::function<void(const QString &folder)> block;
    } rows[] = {
        {"file_in_place_of_the_folder", false,
         [](const QString &folder) {
             QDir().mkpath(QFileInfo(folder).path());
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"read_only_folder", true,
         [](const QString &folder) {
             QDir().mkpath(folder);
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsNonRoot && getuid() == 0) continue;  // root writes into read-only folders
        const QString folder = m_dir + "/" + row.name + "/Korvato";
        useStore(folder + "/Korvato.conf");
        row.block(folder);
        MessageBox::clearRecord();
        QPointer<QDialog> dialog = openDialog();
        ASSERT_TRUE(dialog);

        QTest::mouseClick(dialog->findChild<QPushButton *>("Command1"), Qt::LeftButton);

        ASSERT_EQ(MessageBox::shownMessages().size(), 1);
        const auto &message = MessageBox::shownMessages().first();
        EXPECT_EQ(message.title, QStringLiteral("Korvato"));
        EXPECT_EQ(message.icon, MessageIcon::Warning);
        EXPECT_EQ(message.text, QStringLiteral("Nastavení se nepodařilo uložit.\r\n"
                                               "Soubor s nastavením nelze zapsat:\r\n") +
                                    QDir::toNativeSeparators(m_file));
        EXPECT_EQ(MessageBox::beepCount(), 2);
        EXPECT_FALSE(QFileInfo(m_file).isFile());
        // The choice was not made, so the dialog stays for another try.
        EXPECT_TRUE(dialog && dialog->isVisible());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dialog->close();
        korvato::test::waitUntil([&] { return dialog.isNull(); });
    }
}

}  // namespace
