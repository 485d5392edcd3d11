// The letter's dialog: what it asks and what it makes of the answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "letter/letterdialog.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "tests/widgets/dateentry.h"

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using korvato::account::Account;
using korvato::account::Statement;

korvato::Date day(int y, unsigned m, unsigned d) {
    return korvato::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// One invoice of 1 000,00 Kč with 10,00 Kč of interest left, figures as the account gave them.
Account account(std::string bankAccount, std::string ownSymbol) {
    Account a;
    a.creditor = {"Alfa s.r.o.", "Dlouhá 12, 602 00 Brno", "25596641", std::move(bankAccount), {}};
    a.debtor = {"Beta a. s.", "Krátká 3, 110 00 Praha 1", "", "", {}};
    a.asOf = day(2024, 3, 1);
    korvato::account::Invoice invoice;
    invoice.number = "2024001";
    invoice.dueDate = day(2024, 1, 31);
    invoice.amount = 100'000;
    invoice.variableSymbol = std::move(ownSymbol);
    a.invoices = {invoice};
    return a;
}

Statement statement() {
    Statement s;
    korvato::account::InvoiceStatement i;
    i.principalRemaining = 100'000;
    i.interestRemaining = 1'000;
    s.invoices = {i};
    s.totals = {100'000, 1'000, 0, 101'000};
    return s;
}

struct DialogCase {
    const char *name;
    std::string bankAccount;
    std::string ownSymbol;
    bool creditorAsked;
    bool symbolFixed;
    QString state;
};

TEST(LetterDialog, AsksWhatTheAccountLacks) {
    platform::Clock::setFixedForTesting(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    const DialogCase cases[] = {
        {"complete", "19-2000145399/0800", "2024001", false, true,
         u"Výzva ponese QR platbu na 1 010,00 Kč s VS 2024001."_s},
        {"no symbol", "19-2000145399/0800", "", false, false,
         u"Výzva ponese QR platbu na 1 010,00 Kč bez variabilního symbolu."_s},
        {"no account", "", "", true, false,
         u"Věřitel nemá zadaný bankovní účet, proto výzva nemá QR kód pro platbu ani platební "
         "údaje."_s},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        letter::LetterDialog dialog(account(c.bankAccount, c.ownSymbol), statement());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.findChild<QGroupBox *>(u"frVeritel"_s)->isVisible(), c.creditorAsked);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"txtVs"_s)->isReadOnly(), c.symbolFixed);
        EXPECT_EQ(dialog.findChild<QLabel *>(u"lblStav"_s)->text(), c.state);
        // 4. 3. 2024 and the 7 days it proposes.
        EXPECT_EQ(dialog.findChild<QLabel *>(u"lblSplatnost"_s)->text(), u"do 11.03.2024"_s);
    }
    platform::Clock::setFixedForTesting(QDateTime());
}

TEST(LetterDialog, OptionsAsChosen) {
    platform::Clock::setFixedForTesting(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    letter::LetterDialog dialog(account("", ""), statement());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QRadioButton *>(u"optPredzalobni"_s)->setChecked(true);
    dialog.findChild<QSpinBox *>(u"txtLhuta"_s)->setValue(6);
    // Six days are too few for a předžalobní výzva: the dialog says so and makes no letter.
    QString problem;
    EXPECT_FALSE(dialog.letter(problem));
    EXPECT_TRUE(problem.startsWith(u"Předžalobní výzva musí dát dlužníkovi alespoň 7 dní"_s));
    EXPECT_EQ(dialog.findChild<QLabel *>(u"lblStav"_s)->text(), problem);

    dialog.findChild<QSpinBox *>(u"txtLhuta"_s)->setValue(10);
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtMisto"_s), u"Brno"_s);
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtVs"_s), u"77"_s);
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtVeritelUcet"_s), u"19-2000145399/0800"_s);
    EXPECT_EQ(dialog.findChild<QLabel *>(u"lblSplatnost"_s)->text(), u"do 14.03.2024"_s);
    const std::optional<korvato::letter::Letter> made = dialog.letter(problem);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, "Předžalobní výzva");
    EXPECT_EQ(made->placeAndDate, "Brno 4. 3. 2024");
    EXPECT_EQ(made->payBy, day(2024, 3, 14));
    EXPECT_EQ(made->spayd,
              "SPD*1.0*ACC:CZ6508000000192000145399*AM:1010.00*CC:CZK*X-VS:77*MSG:Faktura "
              "2024001*");
    EXPECT_EQ(dialog.creditor().bankAccount, "19-2000145399/0800");
    platform::Clock::setFixedForTesting(QDateTime());
}

// A letter dated before "ke dni" would claim interest for days still to come: the dialog says
// why, and its PDF button says it again instead of asking where to save; dated on "ke dni" or
// later the letter is made.
TEST(LetterDialog, NoLetterDatedBeforeKeDni) {
    platform::Clock::setFixedForTesting(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    const QString made = u"Výzva ponese QR platbu na 1 010,00 Kč s VS 2024001."_s;
    const struct {
        const char *name;
        QDate date;
        QString state;
        bool asked;  // where to save the PDF
    } cases[] = {
        {"the day before ke dni", QDate(2024, 2, 29),
         u"Výzva nemůže mít datum 29. 2. 2024: účet je spočítán ke dni 1. 3. 2024 a výzva by "
         "žádala úrok i za dny, které ještě nenastaly."_s,
         false},
        {"on ke dni", QDate(2024, 3, 1), made, true},
        {"after ke dni", QDate(2024, 3, 2), made, true},
    };
    letter::LetterDialog dialog(account("19-2000145399/0800", "2024001"), statement());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::MessageBox::clearRecord();
        bool asked = false;
        platform::setSaveFileAnswerForTesting([&asked](const platform::SaveFileQuestion &) {
            asked = true;
            return QString();  // the user thinks better of it
        });
        dialog.findChild<QDateEdit *>(u"dtDatum"_s)->setDate(c.date);
        EXPECT_EQ(dialog.findChild<QLabel *>(u"lblStav"_s)->text(), c.state);
        QTest::mouseClick(dialog.findChild<QAbstractButton *>(u"cmdPdf"_s), Qt::LeftButton);
        EXPECT_EQ(asked, c.asked);
        // Refused, the reason again in a message box, with a beep.
        const auto &shown = platform::MessageBox::shownMessages();
        EXPECT_EQ(shown.size(), c.asked ? 0 : 1);
        if (!c.asked && !shown.isEmpty()) {
            EXPECT_EQ(shown.front().text, c.state);
        }
        EXPECT_EQ(platform::MessageBox::beepCount(), c.asked ? 0 : 1);
    }
    platform::setSaveFileAnswerForTesting({});
    platform::Clock::setFixedForTesting(QDateTime());
}

// Every access key of the dialog moves to or presses one control: a key two controls claim only
// moves the focus between them, and never presses a button.
TEST(LetterDialog, EachAccessKeyIsOneControls) {
    letter::LetterDialog dialog(account("", ""), statement());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.findChild<QGroupBox *>(u"frVeritel"_s)->isVisible());
    QMap<QString, QStringList> claims;  // Alt+letter → the captions that claim it
    auto claim = [&claims](const QString &caption) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty()) claims[key.toString(QKeySequence::PortableText)].append(caption);
    };
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->buddy() && label->isVisibleTo(&dialog)) claim(label->text());
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&dialog)) claim(button->text());
    }
    for (const QStringList &captions : claims) {
        EXPECT_EQ(captions.size(), 1) << captions.join(u", "_s).toStdString();
    }
    EXPECT_GE(claims.size(), 9);  // the two kinds, four fields, the check box, two buttons
}

}  // namespace

// The letter's day is the kit's date field: it takes typed and pasted dates as every window's
// does, and the letter has the date the field holds.
TEST(LetterDialog, TheDateIsTheDateTypedOrPasted) {
    using korvato::test::Start;
    platform::Clock::setFixedForTesting(QDateTime(QDate(2024, 4, 30), QTime(9, 0)));
    letter::LetterDialog dialog(account("", ""), statement());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto *date = dialog.findChild<QDateEdit *>(u"dtDatum"_s);
    korvato::test::enterDates(date, korvato::test::typedAndPastedDates());
    korvato::test::enterDates(date, {{"31 May over 30 April", "30.04.2024", Start::ClickDay,
                                      "31052024", "31.05.2024", ""}});
    EXPECT_EQ(dialog.options().date, day(2024, 5, 31));
    platform::Clock::setFixedForTesting(QDateTime());
}
