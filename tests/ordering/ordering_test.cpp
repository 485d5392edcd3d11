#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "ordering/orderform.h"
#include "ordering/wizard.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "tests/support/guitest.h"

using namespace Qt::StringLiterals;
using korvato::test::type;
using korvato::test::waitUntil;

namespace {

const QString kNbsp = QString(QChar(0x00a0));

// The open (shown) top-level window of that name, or nullptr.
QWidget *openWindow(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) return w;
    }
    return nullptr;
}

int openWindowCount(const QString &name) {
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) ++count;
    }
    return count;
}

template <class T = QWidget>
T *child(QWidget *window, const QString &name) {
    if (!window) throw std::runtime_error("no window to look for " + name.toStdString());
    T *w = window->findChild<T *>(name);
    if (!w) throw std::runtime_error("no control " + name.toStdString());
    return w;
}

QString text(QWidget *window, const QString &name) {
    return child<QLineEdit>(window, name)->text();
}

void click(QWidget *window, const QString &name) {
    QTest::mouseClick(child(window, name), Qt::LeftButton);
}

QWidget *openActiveWizard() {
    Wizard::open(nullptr);
    QWidget *wizard = openWindow(u"wizard"_s);
    if (!wizard) throw std::runtime_error("the wizard did not open");
    wizard->activateWindow();
    waitUntil([&] { return wizard->isActiveWindow(); });
    return wizard;
}

// The page on show, counted from 0; -1 unless exactly one is visible.
int pageOnShow(QWidget *wizard) {
    int shown = -1;
    for (int i = 0; i < 4; ++i) {
        if (child(wizard, u"frStep_%1"_s.arg(i))->isVisible()) {
            if (shown != -1) return -1;
            shown = i;
        }
    }
    return shown;
}

void goToPage(QWidget *wizard, int page) {
    while (pageOnShow(wizard) < page) click(wizard, u"cmdNext"_s);
}

QString focusName(QWidget *window) {
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

// A printer that refuses every page, as the desktop's does when there is no default printer.
class RefusingPrinter final : public platform::Printer {
public:
    std::unique_ptr<platform::TextDocument> beginText(const QString &) override { return nullptr; }
    bool printWidget(QWidget &, const QString &) override {
        ++calls;
        return false;
    }
    int calls = 0;
};

class Ordering : public ::testing::Test {
protected:
    void SetUp() override {
        korvato::test::closeAllWindows();
        platform::MessageBox::clearRecord();
        platform::Clock::setFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    }
    void TearDown() override {
        platform::MessageBox::setOnShowForTesting({});
        platform::setDefaultPrinterForTesting(nullptr);
        platform::Clock::setFixedForTesting(QDateTime());
        korvato::test::closeAllWindows();
    }
};

// The whole way from the welcome page to the printed page, as a buyer goes it.
TEST_F(Ordering, WholeOrderPrintsTheForm) {
    QWidget *wizard = openActiveWizard();
    EXPECT_EQ(wizard->windowTitle(), u"Průvodce objednávkou"_s);
    EXPECT_EQ(focusName(wizard), u"cmdCancel"_s);
    EXPECT_EQ(pageOnShow(wizard), 0);

    click(wizard, u"cmdNext"_s);
    ASSERT_EQ(pageOnShow(wizard), 1);
    QTest::mouseClick(child(wizard, u"Text1"_s), Qt::LeftButton);
    type(child(wizard, u"Text1"_s), u"Pila Vrchlabí s.r.o."_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Tab);
    type(wizard->focusWidget(), u"Horní 5"_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Tab);
    type(wizard->focusWidget(), u"Žďár nad Sázavou"_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Tab);
    type(wizard->focusWidget(), u"591 01"_s);
    EXPECT_EQ(focusName(wizard), u"Text4"_s);
    // Enter in a field presses "Následující".
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pageOnShow(wizard), 2);

    QTest::mouseClick(child(wizard, u"Text5"_s), Qt::LeftButton);
    type(child(wizard, u"Text5"_s), u"Řehoř Čermák"_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Tab);
    type(wizard->focusWidget(), u"+420 777 123 456"_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Tab);
    type(wizard->focusWidget(), u"87654321"_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Tab);
    type(wizard->focusWidget(), u"CZ87654321"_s);
    // Back and forth with the access keys; the texts stay as typed.
    // An access key presses its button the way a click does, a moment later.
    QTest::keyClick(wizard->focusWidget(), Qt::Key_P, Qt::AltModifier);
    waitUntil([&] { return pageOnShow(wizard) == 1; });
    ASSERT_EQ(pageOnShow(wizard), 1);
    EXPECT_EQ(text(wizard, u"Text3"_s), u"Žďár nad Sázavou"_s);
    QTest::keyClick(wizard->focusWidget(), Qt::Key_N, Qt::AltModifier);
    waitUntil([&] { return pageOnShow(wizard) == 2; });
    QTest::keyClick(wizard->focusWidget(), Qt::Key_N, Qt::AltModifier);
    waitUntil([&] { return pageOnShow(wizard) == 3; });
    ASSERT_EQ(pageOnShow(wizard), 3);
    EXPECT_EQ(child<QLabel>(wizard, u"lblStepNumber_3"_s)->text(), u"Krok 4/4"_s);

    // The prices appear with the first change of the quantity.
    EXPECT_EQ(text(wizard, u"txtCenaZaKus"_s), QString());
    EXPECT_EQ(text(wizard, u"txtCenaCelkem"_s), QString());
    QTest::mouseClick(child(wizard, u"txtPocetKusu"_s), Qt::LeftButton);
    type(child(wizard, u"txtPocetKusu"_s), u"3"_s);
    EXPECT_EQ(text(wizard, u"txtCenaZaKus"_s), u"343,00 Kč"_s);
    EXPECT_EQ(text(wizard, u"txtCenaCelkem"_s), u"1"_s + kNbsp + u"029,00 Kč"_s);
    click(wizard, u"Option2"_s);
    EXPECT_TRUE(child<QRadioButton>(wizard, u"Option2"_s)->isChecked());
    EXPECT_FALSE(child<QRadioButton>(wizard, u"Option1"_s)->isChecked());
    // On the last page "Následující" is disabled, so Enter in a field does nothing.
    QTest::keyClick(child(wizard, u"txtPocetKusu"_s), Qt::Key_Return);
    EXPECT_EQ(pageOnShow(wizard), 3);
    EXPECT_EQ(openWindow(u"Objednavka"_s), nullptr);

    click(wizard, u"cmdFinish"_s);
    QWidget *form = openWindow(u"Objednavka"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Objednávka programu"_s);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(pageOnShow(wizard), 3);
    // clang-format off
    const struct {
        const char *field;
        QString expected;
    } copied[] = {
        {"Text1", u"Pila Vrchlabí s.r.o."_s},   {"Text2", u"Horní 5"_s},
        {"Text3", u"Žďár nad Sázavou"_s},       {"Text4", u"591 01"_s},
        {"Text5", u"Řehoř Čermák"_s},           {"Text6", u"+420 777 123 456"_s},
        {"Text7", u"87654321"_s},               {"Text8", u"CZ87654321"_s},
        {"txtPocetKusu", u"3"_s},                {"txtCenaZaKus", u"343,00 Kč"_s},
        {"txtCenaCelkem", u"1"_s + kNbsp + u"029,00 Kč"_s},
        {"Text9", u"Faktura"_s},                 {"Text18", u"+109,00 Kč"_s},
        {"Text13", u"Vendrel veř. obch. spol."_s}, {"Text12", u"Ukázková 12"_s},
        {"Text11", u"Praha 1"_s},                {"Text10", u"110 00"_s},
        {"Text17", u"Jan Vendrel"_s},            {"Text16", u"+420 555 010 203"_s},
        {"Text15", u"12345679"_s},               {"Text14", u"CZ12345679"_s},
    };
    // clang-format on
    for (const auto &row : copied) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(text(form, QString::fromLatin1(row.field)), row.expected);
    }
    EXPECT_EQ(child<QLabel>(form, u"Label5"_s)->text(), u"05.03.2024"_s);

    // A correction in the form is printed as typed.
    form->activateWindow();
    waitUntil([&] { return form->isActiveWindow(); });
    EXPECT_EQ(focusName(form), u"Text4"_s);
    QLineEdit *contact = child<QLineEdit>(form, u"Text5"_s);
    QTest::mouseClick(contact, Qt::LeftButton);
    QTest::keyClick(contact, Qt::Key_Home);
    type(contact, u"Ing. "_s);
    EXPECT_EQ(contact->text(), u"Ing. Řehoř Čermák"_s);

    const QString pdf = korvato::test::tempDir() + u"/order.pdf"_s;
    QFile::remove(pdf);
    const auto printer = platform::makePdfPrinter(pdf);
    platform::setDefaultPrinterForTesting(printer.get());
    QPointer<QWidget> wizardAlive = wizard;
    QPointer<QWidget> formAlive = form;
    click(form, u"Command1"_s);
    EXPECT_TRUE(waitUntil([&] { return !wizardAlive && !formAlive; }))
        << "both windows close after printing";
    EXPECT_EQ(openWindow(u"wizard"_s), nullptr);
    EXPECT_EQ(openWindow(u"Objednavka"_s), nullptr);
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());

    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    QString paper = QString::fromUtf8(pdftotext.readAllStandardOutput());
    paper.replace(kNbsp, u" "_s);
    // clang-format off
    const QString printed[] = {
        u"Objednávka programu Korvato"_s, u"Pila Vrchlabí s.r.o."_s, u"Horní 5"_s,
        u"Žďár nad Sázavou"_s, u"591 01"_s, u"Ing. Řehoř Čermák"_s, u"+420 777 123 456"_s,
        u"CZ87654321"_s, u"Vendrel veř. obch. spol."_s, u"Ukázková 12"_s, u"Praha 1"_s,
        u"110 00"_s, u"Jan Vendrel"_s, u"+420 555 010 203"_s, u"CZ12345679"_s,
        u"343,00 Kč"_s, u"1 029,00 Kč"_s, u"Faktura"_s, u"+109,00 Kč"_s, u"05.03.2024"_s,
        u"Razítko a podpis"_s, u"Poštovné + média"_s,
    };
    // clang-format on
    for (const QString &expected : printed) {
        EXPECT_TRUE(paper.contains(expected)) << expected.toStdString() << "\n"
                                              << paper.toStdString();
    }
    EXPECT_FALSE(paper.contains(u"Tisk objednávky"_s));
    EXPECT_FALSE(paper.contains(u"Storno"_s));

    // The page stands on white: almost nothing is left of the window's grey.
    QProcess pdftoppm;
    const QString imageBase = korvato::test::tempDir() + u"/order-page"_s;
    pdftoppm.start(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, u"-singlefile"_s, pdf, imageBase});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    const QImage page(imageBase + u".png"_s);
    ASSERT_FALSE(page.isNull());
    const QColor grey = QApplication::palette().color(QPalette::Window);
    ASSERT_NE(grey, QColor(Qt::white));
    // The form covers the top left of the page, about 13 x 14 cm of 21 x 29.7 cm.
    const QRect formArea(0, 0, page.width() / 2, page.height() / 3);
    int greyPixels = 0;
    for (int y = formArea.top(); y <= formArea.bottom(); ++y) {
        for (int x = formArea.left(); x <= formArea.right(); ++x) {
            if (page.pixelColor(x, y) == grey) ++greyPixels;
        }
    }
    EXPECT_LT(greyPixels, formArea.width() * formArea.height() / 100);
}

// The price rule under Czech regional settings: only the exact text "1" is the single-copy
// price, the rest is read in the regional number format and silently totals 0 when it is none.
TEST_F(Ordering, PriceRule) {
    const QString nbsp = kNbsp;
    // clang-format off
    const struct {
        const char *name;
        QString typed;
        QString perCopy;
        QString total;
    } cases[] = {
        {"one",            u"1"_s,    u"381,00 Kč"_s, u"381,00 Kč"_s},
        {"blank before 1", u" 1"_s,   u"343,00 Kč"_s, u"343,00 Kč"_s},
        {"blank after 1",  u"1 "_s,   u"343,00 Kč"_s, u"343,00 Kč"_s},
        {"leading zero",   u"01"_s,   u"343,00 Kč"_s, u"343,00 Kč"_s},
        {"1,0",            u"1,0"_s,  u"343,00 Kč"_s, u"343,00 Kč"_s},
        {"two",            u"2"_s,    u"343,00 Kč"_s, u"686,00 Kč"_s},
        {"ten, grouped",   u"10"_s,   u"343,00 Kč"_s, u"3"_s + nbsp + u"430,00 Kč"_s},
        {"2,5",            u"2,5"_s,  u"343,00 Kč"_s, u"857,50 Kč"_s},
        {"negative",       u"-2"_s,   u"343,00 Kč"_s, u"-686,00 Kč"_s},
        {"empty",          u""_s,     u"343,00 Kč"_s, u"0,00 Kč"_s},
        {"letters",        u"abc"_s,  u"343,00 Kč"_s, u"0,00 Kč"_s},
        {"dot decimal",    u"2.5"_s,  u"343,00 Kč"_s, u"0,00 Kč"_s},
        {"beyond a double", u"1"_s + QString(400, u'0'), u"343,00 Kč"_s, u"0,00 Kč"_s},
        {"total beyond a double", u"1"_s + QString(306, u'0'), u"343,00 Kč"_s, u"mimo rozsah"_s},
    };
    // clang-format on
    QWidget *wizard = openActiveWizard();
    goToPage(wizard, 3);
    QLineEdit *quantity = child<QLineEdit>(wizard, u"txtPocetKusu"_s);
    QTest::mouseClick(quantity, Qt::LeftButton);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Start each row from "9" so that the row's own text is a change.
        QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
        type(quantity, u"9"_s);
        QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
        if (row.typed.isEmpty()) {
            QTest::keyClick(quantity, Qt::Key_Delete);
        } else {
            type(quantity, row.typed);
        }
        ASSERT_EQ(quantity->text(), row.typed);
        EXPECT_EQ(text(wizard, u"txtCenaZaKus"_s), row.perCopy);
        EXPECT_EQ(text(wizard, u"txtCenaCelkem"_s), row.total);
    }

    // Text typed over a price stays until the quantity changes again.
    QLineEdit *total = child<QLineEdit>(wizard, u"txtCenaCelkem"_s);
    QTest::mouseClick(total, Qt::LeftButton);
    QTest::keyClick(total, Qt::Key_A, Qt::ControlModifier);
    type(total, u"dohodou"_s);
    EXPECT_EQ(total->text(), u"dohodou"_s);
    QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
    type(quantity, u"2"_s);
    EXPECT_EQ(total->text(), u"686,00 Kč"_s);
}

// One wizard, one order form; "Storno" closes only the form, a second "Hotovo" only brings the
// open form forward.
TEST_F(Ordering, SingleInstances) {
    QWidget *wizard = openActiveWizard();
    goToPage(wizard, 2);
    type(child(wizard, u"Text5"_s), u"Eva"_s);
    Wizard::open(nullptr);
    EXPECT_EQ(openWindowCount(u"wizard"_s), 1);
    EXPECT_EQ(openWindow(u"wizard"_s), wizard);
    EXPECT_EQ(pageOnShow(wizard), 2) << "opening again resets nothing";
    EXPECT_EQ(text(wizard, u"Text5"_s), u"Eva"_s);

    goToPage(wizard, 3);
    type(child(wizard, u"txtPocetKusu"_s), u"2"_s);
    click(wizard, u"cmdFinish"_s);
    QWidget *form = openWindow(u"Objednavka"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(child<QLabel>(form, u"Label5"_s)->text(), u"05.03.2024"_s);

    // Changes in the wizard do not reach the open form, not even with a second "Hotovo";
    // nor does midnight change its date.
    platform::Clock::setFixedForTesting(QDateTime(QDate(2024, 3, 6), QTime(0, 1)));
    type(child(wizard, u"txtPocetKusu"_s), u"0"_s);
    click(wizard, u"Option2"_s);
    click(wizard, u"cmdFinish"_s);
    EXPECT_EQ(openWindowCount(u"Objednavka"_s), 1);
    EXPECT_EQ(openWindow(u"Objednavka"_s), form);
    EXPECT_EQ(text(form, u"txtPocetKusu"_s), u"2"_s);
    EXPECT_EQ(text(form, u"txtCenaCelkem"_s), u"686,00 Kč"_s);
    EXPECT_EQ(text(form, u"Text9"_s), u"Dobírka"_s);
    EXPECT_EQ(child<QLabel>(form, u"Label5"_s)->text(), u"05.03.2024"_s);

    click(form, u"Command2"_s);
    EXPECT_EQ(openWindow(u"Objednavka"_s), nullptr);
    EXPECT_EQ(openWindow(u"wizard"_s), wizard);
    EXPECT_EQ(pageOnShow(wizard), 3);
    EXPECT_EQ(text(wizard, u"txtPocetKusu"_s), u"20"_s);

    // The next "Hotovo" loads a fresh form with the wizard's current texts and today's date.
    click(wizard, u"cmdFinish"_s);
    QWidget *fresh = openWindow(u"Objednavka"_s);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(openWindowCount(u"Objednavka"_s), 1);
    EXPECT_EQ(text(fresh, u"Text5"_s), u"Eva"_s);
    EXPECT_EQ(text(fresh, u"txtPocetKusu"_s), u"20"_s);
    EXPECT_EQ(text(fresh, u"txtCenaCelkem"_s), u"6"_s + kNbsp + u"860,00 Kč"_s);
    EXPECT_EQ(text(fresh, u"Text9"_s), u"Faktura"_s);
    EXPECT_EQ(child<QLabel>(fresh, u"Label5"_s)->text(), u"06.03.2024"_s);

    // The close box is "Storno" too.
    fresh->close();
    EXPECT_EQ(openWindow(u"Objednavka"_s), nullptr);
    EXPECT_EQ(openWindow(u"wizard"_s), wizard);
}

// However the wizard is closed, it opens again afresh on the welcome page.
TEST_F(Ordering, ClosedWizardReopensOnTheWelcomePage) {
    const struct {
        const char *name;
        bool fillFirst;
        std::function<void(QWidget *)> close;
    } ways[] = {
        {"Zrušit", true, [](QWidget *w) { click(w, u"cmdCancel"_s); }},
        {"Escape in a field", true,
         [](QWidget *w) { QTest::keyClick(child(w, u"txtPocetKusu"_s), Qt::Key_Escape); }},
        {"close box", true, [](QWidget *w) { w->close(); }},
        // Right after opening "Zrušit" has the focus, so Enter closes the wizard.
        {"Enter on opening", false,
         [](QWidget *w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QWidget *wizard = openActiveWizard();
        if (way.fillFirst) {
            goToPage(wizard, 1);
            type(child(wizard, u"Text1"_s), u"Firma"_s);
            goToPage(wizard, 3);
            type(child(wizard, u"txtPocetKusu"_s), u"4"_s);
            click(wizard, u"Option2"_s);
            QTest::mouseClick(child(wizard, u"txtPocetKusu"_s), Qt::LeftButton);
        }
        QPointer<QWidget> old = wizard;
        way.close(wizard);
        EXPECT_EQ(openWindow(u"wizard"_s), nullptr);
        EXPECT_TRUE(waitUntil([&] { return !old; })) << "a closed wizard is unloaded";

        wizard = openActiveWizard();
        EXPECT_EQ(pageOnShow(wizard), 0);
        EXPECT_TRUE(child(wizard, u"lblStepNumber_0"_s)->isVisible());
        EXPECT_EQ(child<QLabel>(wizard, u"lblStepNumber_0"_s)->text(), u"Krok 1/4"_s);
        EXPECT_FALSE(child(wizard, u"cmdPrev"_s)->isEnabled());
        EXPECT_TRUE(child(wizard, u"cmdNext"_s)->isEnabled());
        EXPECT_FALSE(child(wizard, u"cmdFinish"_s)->isEnabled());
        EXPECT_EQ(focusName(wizard), u"cmdCancel"_s);
        for (QLineEdit *field : wizard->findChildren<QLineEdit *>()) {
            EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
        }
        EXPECT_TRUE(child<QRadioButton>(wizard, u"Option1"_s)->isChecked());
        wizard->close();
        waitUntil([&] { return !openWindow(u"wizard"_s); });
    }
}

// The steps of UpdateNavButtons, walked forward and back.
TEST_F(Ordering, NavigationButtonsFollowThePage) {
    const struct {
        const char *button;
        int page;
        bool prev, next, finish;
    } steps[] = {
        {"cmdNext", 1, true, true, false}, {"cmdNext", 2, true, true, false},
        {"cmdNext", 3, true, false, true}, {"cmdPrev", 2, true, true, false},
        {"cmdPrev", 1, true, true, false}, {"cmdPrev", 0, false, true, false},
    };
    QWidget *wizard = openActiveWizard();
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.button) + " to page " + std::to_string(step.page));
        click(wizard, QString::fromLatin1(step.button));
        EXPECT_EQ(pageOnShow(wizard), step.page);
        EXPECT_EQ(child(wizard, u"cmdPrev"_s)->isEnabled(), step.prev);
        EXPECT_EQ(child(wizard, u"cmdNext"_s)->isEnabled(), step.next);
        EXPECT_EQ(child(wizard, u"cmdFinish"_s)->isEnabled(), step.finish);
        EXPECT_EQ(child<QLabel>(wizard, u"lblStepNumber_%1"_s.arg(step.page))->text(),
                  u"Krok %1/4"_s.arg(step.page + 1));
    }
}

// Tab passes the buttons, then the fields of the page on show; hidden and disabled controls are
// skipped.
TEST_F(Ordering, TabOrder) {
    // clang-format off
    const struct {
        const char *name;
        int page;  // -1: the order form
        QStringList order;
    } cases[] = {
        {"welcome page", 0, {u"cmdCancel"_s, u"cmdNext"_s}},
        {"buyer's address", 1,
         {u"cmdCancel"_s, u"cmdNext"_s, u"cmdPrev"_s, u"Text1"_s, u"Text2"_s, u"Text3"_s, u"Text4"_s}},
        {"buyer's contact", 2,
         {u"cmdCancel"_s, u"cmdNext"_s, u"cmdPrev"_s, u"Text5"_s, u"Text6"_s, u"Text7"_s, u"Text8"_s}},
        {"order page, fields bottom up", 3,
         {u"cmdCancel"_s, u"cmdPrev"_s, u"cmdFinish"_s, u"txtCenaCelkem"_s, u"txtCenaZaKus"_s,
          u"txtPocetKusu"_s, u"Option1"_s}},
        {"order form", -1,
         {u"Text4"_s, u"Text3"_s, u"Text2"_s, u"Text1"_s, u"Text8"_s, u"Text7"_s, u"Text6"_s,
          u"Text5"_s, u"txtPocetKusu"_s, u"Text9"_s, u"Text10"_s, u"Text11"_s, u"Text12"_s,
          u"Text13"_s, u"Text14"_s, u"Text15"_s, u"Text16"_s, u"Text17"_s, u"txtCenaZaKus"_s,
          u"txtCenaCelkem"_s, u"Command1"_s, u"Command2"_s, u"Text18"_s}},
    };
    // clang-format on
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget *wizard = openActiveWizard();
        QWidget *window = wizard;
        if (row.page < 0) {
            goToPage(wizard, 3);
            click(wizard, u"cmdFinish"_s);
            window = openWindow(u"Objednavka"_s);
            ASSERT_NE(window, nullptr);
            window->activateWindow();
            ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        } else {
            goToPage(wizard, row.page);
            child(wizard, u"cmdCancel"_s)->setFocus(Qt::TabFocusReason);
        }
        QStringList seen{focusName(window)};
        for (qsizetype i = 0; i < row.order.size(); ++i) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            seen.append(focusName(window));
        }
        QStringList expected = row.order;
        expected.append(row.order.first());  // round the circle
        EXPECT_EQ(seen, expected);
        korvato::test::closeAllWindows();
    }
}

// When printing fails the user is told, and both windows close after OK as after a print;
// the same holds when the wizard was closed before.
TEST_F(Ordering, PrintFailureIsToldAndBothWindowsClose) {
    for (const bool closeWizardFirst : {false, true}) {
        SCOPED_TRACE(closeWizardFirst ? "wizard closed before printing" : "wizard open");
        platform::MessageBox::clearRecord();
        RefusingPrinter printer;
        platform::setDefaultPrinterForTesting(&printer);
        QWidget *wizard = openActiveWizard();
        goToPage(wizard, 3);
        click(wizard, u"cmdFinish"_s);
        QPointer<QWidget> form = openWindow(u"Objednavka"_s);
        ASSERT_NE(form, nullptr);
        QPointer<QWidget> wizardAlive = wizard;
        if (closeWizardFirst) {
            click(wizard, u"cmdCancel"_s);
            ASSERT_TRUE(waitUntil([&] { return !wizardAlive; }));
            ASSERT_TRUE(form && form->isVisible()) << "the form has no owner";
        }

        bool formOpenAtMessage = false;
        platform::MessageBox::setOnShowForTesting([&](const platform::ShownMessage &) {
            formOpenAtMessage = form != nullptr && openWindow(u"Objednavka"_s) == nullptr;
        });
        click(form, u"Command1"_s);
        EXPECT_EQ(printer.calls, 1);
        ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
        const platform::ShownMessage &message = platform::MessageBox::shownMessages().first();
        EXPECT_EQ(message.title, u"Korvato"_s);
        EXPECT_EQ(message.text, u"Objednávka nemůže být vytištěna, zvolte jiný způsob."_s);
        EXPECT_EQ(message.icon, platform::MessageIcon::None);
        EXPECT_TRUE(formOpenAtMessage) << "the message comes while the form is hidden, not closed";
        EXPECT_TRUE(waitUntil([&] { return !form && !wizardAlive; }));
        EXPECT_EQ(openWindow(u"wizard"_s), nullptr);
        EXPECT_EQ(openWindow(u"Objednavka"_s), nullptr);
        platform::MessageBox::setOnShowForTesting({});
    }
}

// Printing closes the wizard that is open at that moment, which need not be the one whose
// "Hotovo" opened the form.
TEST_F(Ordering, PrintingClosesTheWizardOpenNow) {
    class AcceptingPrinter final : public platform::Printer {
    public:
        std::unique_ptr<platform::TextDocument> beginText(const QString &) override {
            return nullptr;
        }
        bool printWidget(QWidget &, const QString &) override { return true; }
    } printer;
    platform::setDefaultPrinterForTesting(&printer);

    QPointer<QWidget> first = openActiveWizard();
    goToPage(first, 3);
    click(first, u"cmdFinish"_s);
    QPointer<QWidget> form = openWindow(u"Objednavka"_s);
    ASSERT_NE(form, nullptr);
    click(first, u"cmdCancel"_s);
    ASSERT_TRUE(waitUntil([&] { return !first; }));

    QPointer<QWidget> second = openActiveWizard();
    goToPage(second, 3);
    click(second, u"cmdFinish"_s);
    EXPECT_EQ(openWindow(u"Objednavka"_s), form) << "the open form only comes forward";

    click(form, u"Command1"_s);
    EXPECT_TRUE(waitUntil([&] { return !form && !second; }));
    EXPECT_EQ(openWindow(u"wizard"_s), nullptr);
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

// Every caption fits its box in the fonts the windows use, and the step panels lie on top of
// each other.
TEST_F(Ordering, TextsFitTheirBoxes) {
    QWidget *wizard = openActiveWizard();
    goToPage(wizard, 3);
    click(wizard, u"cmdFinish"_s);
    QWidget *form = openWindow(u"Objednavka"_s);
    ASSERT_NE(form, nullptr);

    const QRect firstPanel = child(wizard, u"frStep_0"_s)->geometry();
    EXPECT_EQ(firstPanel, QRect(168, 0, 233, 153));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(child(wizard, u"frStep_%1"_s.arg(i))->geometry(), firstPanel) << i;
    }
    EXPECT_EQ(wizard->size(), QSize(434, 213));
    EXPECT_EQ(form->size(), QSize(490, 521));

    for (QWidget *window : {wizard, form}) {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() +
                         "\"");
            const QFontMetrics fm(label->font());
            const QRect box = label->contentsRect();
            if (label->wordWrap()) {
                const QRect needed =
                    fm.boundingRect(box, Qt::TextWordWrap | label->alignment(), label->text());
                EXPECT_LE(needed.height(), box.height());
            } else {
                EXPECT_LE(fm.horizontalAdvance(label->text()), box.width());
                EXPECT_LE(fm.height(), box.height());
            }
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            QString caption = button->text();
            caption.remove(u'&');
            const int indicator = qobject_cast<QRadioButton *>(button) ? 20 : 8;
            EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(caption) + indicator,
                      button->width());
        }
    }
}

}  // namespace
