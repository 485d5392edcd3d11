#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <optional>

#include "mainwindow/mainwindow.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/numlock.h"
#include "platform/printer.h"
#include "platform/settingsstore.h"
#include "tests/output/recorders.h"
#include "tests/support/guitest.h"

// Readable failure messages for the texts the tests compare.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace korvato::test {

// Opens the main window as the startup screen does, on a fixed day (Sunday 31.01.1999, 10:00)
// with a recording printer, and closes every window afterwards.
class MainWindowTest : public ::testing::Test {
public:
    static inline const QDate kToday{1999, 1, 31};

    void SetUp() override {
        platform::Clock::setFixedForTesting(QDateTime(kToday, QTime(10, 0)));
        QFile::remove(platform::SettingsStore::filePath());
        platform::MessageBox::clearRecord();
        platform::setDefaultPrinterForTesting(&printer);
        platform::setNumLockReaderForTesting([] { return std::optional<bool>(); });
    }

    void TearDown() override {
        closeWindows();
        platform::setDefaultPrinterForTesting(nullptr);
        platform::setNumLockReaderForTesting({});
        platform::setProgramStarterForTesting({});
        platform::MessageBox::setOnShowForTesting({});
        platform::Clock::setFixedForTesting(QDateTime());
    }

    // `stored` is written to the settings store first; nullopt leaves the store empty.
    MainWindow &open(const std::optional<QString> &stored = std::nullopt) {
        if (stored) {
            EXPECT_TRUE(platform::SettingsStore::setPripocitat(*stored));
        }
        window = new MainWindow;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // Closes every window and lets the deleted ones go, so that the next open starts afresh.
    void closeWindows() {
        closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget>
    T *find(const QString &name) const {
        T *widget = window ? window->findChild<T *>(name) : nullptr;
        EXPECT_NE(widget, nullptr) << "no " << name.toStdString();
        return widget;
    }

    // What the user reads in a field or a label.
    QString text(const QString &name) const {
        QWidget *widget = find(name);
        if (auto *label = qobject_cast<QLabel *>(widget)) return label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) return edit->text();
        if (auto *combo = qobject_cast<QComboBox *>(widget)) return combo->currentText();
        if (auto *date = qobject_cast<QDateEdit *>(widget)) return date->text();
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return {};
    }

    QString hint() const { return text(QStringLiteral("stbBottomHint")); }

    // Clicks into a text field (which selects nothing) and replays `keys` on it.
    void type(const QString &name, const QTestEventList &keys) {
        auto *field = find<QLineEdit>(name);
        QTest::mouseClick(field, Qt::LeftButton, {},
                          QPoint(field->width() - 4, field->height() / 2));
        QTestEventList(keys).simulate(field);
    }
    void type(const QString &name, const QString &keys) {
        QTestEventList events;
        events.addKeyClicks(keys);
        type(name, events);
    }

    // Selects the whole unit text and types over it.
    void typeUnit(const QString &unit) {
        QLineEdit *edit = find<QComboBox>(QStringLiteral("Combo1"))->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        korvato::test::type(edit, unit);
    }

    // Opens the unit list with the arrow and clicks its entry `row`.
    void pickUnit(int row) {
        auto *combo = find<QComboBox>(QStringLiteral("Combo1"));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxArrow, combo);
        QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(waitUntil([list] { return list->isVisible(); })) << "the list did not open";
        // The list ignores a release that follows its opening within a double-click time, so
        // that the opening click cannot choose an entry by accident; a user is slower.
        bool ready = false;
        QTimer::singleShot(QApplication::doubleClickInterval() + 50, [&ready] { ready = true; });
        ASSERT_TRUE(waitUntil([&ready] { return ready; }));
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(waitUntil([list] { return !list->isVisible(); }));
    }

    // Clicks the day of a date field, which selects it, and types the date over it.
    void typeDate(const QString &name, const QString &date) {
        auto *picker = find<QDateEdit>(name);
        auto *edit = picker->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
        QTest::keyClicks(picker, date);  // the field has the focus, not its inner text line
    }

    RecordingPrinter printer;
    QPointer<MainWindow> window;
};

}  // namespace korvato::test
