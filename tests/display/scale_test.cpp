// Every window at the display scale and font DPI this process runs with (ctest runs one process
// for each row of the table, QT_SCALE_FACTOR and QT_FONT_DPI set): no text clipped, no two
// controls on top of each other, the frames' lines drawn under their captions, the toolbar
// pictures drawn for the pixels they take. A failure names the window, the control and its text.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "accountwindow/accountwindow.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/ratesupdatedialog.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/splash.h"
#include "letter/letterdialog.h"
#include "mainwindow/mainwindow.h"
#include "ordering/orderform.h"
#include "ordering/wizard.h"
#include "overviewwindow/intakedialog.h"
#include "overviewwindow/letterbatchdialog.h"
#include "overviewwindow/overviewwindow.h"
#include "platform/accountsettings.h"
#include "platform/clock.h"
#include "platform/helpviewer.h"
#include "tests/support/guitest.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;

namespace {

// How a control is called in a failure: its name and its text.
std::string describe(const QWidget *widget, const QString &text = {}) {
    QString name = widget->objectName().isEmpty()
                       ? QString::fromLatin1(widget->metaObject()->className())
                       : widget->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text + QLatin1Char('"');
    return name.toStdString();
}

std::string rect(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

QList<QWidget *> shownChildren(const QWidget *parent) {
    QList<QWidget *> shown;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && child->isVisible()) shown.append(child);
    }
    return shown;
}

// Qt's composite controls lay out their own parts.
bool composite(const QWidget *widget) {
    return qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget) ||
           qobject_cast<const QTabWidget *>(widget) || qobject_cast<const QSplitter *>(widget) ||
           qobject_cast<const QAbstractButton *>(widget);
}

// A label's text in its font, in what is left of its box by its frame, margin and indent.
void expectLabelFits(const QLabel *label) {
    const QString text = label->text();
    if (text.isEmpty() || label->textFormat() == Qt::RichText) return;
    const QFontMetrics metrics(label->font());
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) indent = metrics.horizontalAdvance(u'x') / 2;
    if (indent > 0) {
        if (label->alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (label->alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    }
    // A caption that gives its field an access key shows the key underlined, not the "&".
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) |
                      (label->buddy() ? Qt::TextShowMnemonic : 0);
    const QRect needed = metrics.boundingRect(room, flags, text);
    EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
        << describe(label, text) << " needs " << needed.width() << "x" << needed.height()
        << " and has " << room.width() << "x" << room.height();
}

// A button's text where the style draws it: inside the push button's frame, or beside the
// option's circle.
void expectButtonFits(const QAbstractButton *button) {
    const QString text = button->text();
    if (text.isEmpty() || qobject_cast<const QToolButton *>(button)) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const bool radio = qobject_cast<const QRadioButton *>(button) != nullptr;
    const QStyle::SubElement where =
        radio ? QStyle::SE_RadioButtonContents
              : (qobject_cast<const QPushButton *>(button) ? QStyle::SE_PushButtonContents
                                                           : QStyle::SE_CheckBoxContents);
    const QRect room = button->style()->subElementRect(where, &option, button);
    const QRect needed = QFontMetrics(button->font())
                             .boundingRect(room, Qt::AlignCenter | Qt::TextShowMnemonic, text);
    EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
        << describe(button, text) << " needs " << needed.width() << "x" << needed.height()
        << " and has " << room.width() << "x" << room.height();
}

// A text field shows `text` whole, without scrolling it sideways (what QLineEdit leaves for
// the text: its contents less the text margins and a margin of 2 on each side, and a pixel
// for the cursor).
void expectFieldShows(const QLineEdit *edit, const QString &text, const std::string &what) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    const int room = contents.width() - 2 * 2;
    const int needed = QFontMetrics(edit->font()).horizontalAdvance(text) + 1;
    EXPECT_LE(needed, room) << what << " \"" << text.toStdString() << "\" in " << describe(edit);
}

// Where a control draws, in its parent: a label its text or picture (the layouts let a caption's
// box run under the field beside it, and the box is transparent), an option its circle and its
// text, any other control its whole box.
QRect paintedRect(const QWidget *widget) {
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->frameShape() != QFrame::NoFrame || label->text().isEmpty())
            return label->geometry();
        const QRect text =
            QFontMetrics(label->font())
                .boundingRect(label->contentsRect(),
                              int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) |
                                  (label->buddy() ? Qt::TextShowMnemonic : 0),
                              label->text());
        return text.translated(label->pos());
    }
    if (auto *option = qobject_cast<const QRadioButton *>(widget)) {
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        const QRect indicator =
            option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
        const QRect contents =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        const QRect text =
            QFontMetrics(option->font())
                .boundingRect(contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              option->text());
        return indicator.united(text).translated(option->pos());
    }
    return widget->geometry();
}

// Every shown control of `window` and below: texts that fit, children inside their parents
// and clear of each other.
void expectWhole(QWidget *window) {
    const std::function<void(QWidget *)> check = [&check](QWidget *parent) {
        if (auto *label = qobject_cast<QLabel *>(parent)) expectLabelFits(label);
        if (auto *button = qobject_cast<QAbstractButton *>(parent)) expectButtonFits(button);
        if (composite(parent)) return;
        const QList<QWidget *> children = shownChildren(parent);
        for (qsizetype i = 0; i < children.size(); ++i) {
            QWidget *a = children[i];
            const QRect aPainted = paintedRect(a);
            EXPECT_TRUE(parent->rect().contains(aPainted))
                << describe(a) << " at " << rect(aPainted) << " is cut off by " << describe(parent)
                << " " << rect(parent->rect());
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                QWidget *b = children[j];
                const QRect bPainted = paintedRect(b);
                EXPECT_FALSE(aPainted.intersects(bPainted))
                    << describe(a) << " " << rect(aPainted) << " overlaps " << describe(b) << " "
                    << rect(bPainted);
            }
            check(a);
        }
        // A frame's caption over its top edge: inside the frame, clear of what it holds, and
        // its lines below it, where they stay drawn.
        if (auto *frame = qobject_cast<widgets::CaptionFrame *>(parent)) {
            const QRect caption = frame->captionRect();
            if (caption.isEmpty()) return;
            EXPECT_TRUE(frame->rect().contains(caption))
                << "the caption of " << describe(frame, frame->title());
            for (QWidget *child : children) {
                EXPECT_FALSE(caption.intersects(paintedRect(child)))
                    << "the caption of " << describe(frame, frame->title()) << " " << rect(caption)
                    << " covers " << describe(child) << " " << rect(paintedRect(child));
            }
        }
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    check(window);
}

class DisplayScale : public ::testing::Test {
protected:
    void SetUp() override {
        const QScreen *screen = QGuiApplication::primaryScreen();
        RecordProperty("scale", QString::number(screen->devicePixelRatio()).toStdString());
        RecordProperty("logicalDpi", QString::number(screen->logicalDotsPerInchY()).toStdString());
        platform::Clock::setFixedForTesting(QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
    }
    void TearDown() override {
        korvato::test::setModalWindowsAllowed(false);
        korvato::test::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Clock::setFixedForTesting(QDateTime());
    }
};

TEST_F(DisplayScale, MainWindow) {
    auto *window = new MainWindow;
    window->show();
    expectWhole(window);

    // The longest texts the fields and the results hold.
    auto *combo = window->findChild<QComboBox *>(u"Combo1"_s);
    for (int i = 0; i < combo->count(); ++i) {
        expectFieldShows(combo->lineEdit(), combo->itemText(i), "the unit");
    }
    for (const QString &name : {u"DTPicker1"_s, u"DTPicker2"_s}) {
        auto *picker = window->findChild<QAbstractSpinBox *>(name);
        expectFieldShows(picker->findChild<QLineEdit *>(), picker->text(), "the date");
    }
    for (const char *hint : {"Vendrel software Korvato 2.0.3", "Desetinné číslo oddělte tečkou!",
                             "Vyberte datum klepnutím na šipku"}) {
        auto *panel = window->findChild<QLabel *>(u"stbBottomHint"_s);
        panel->setText(QString::fromUtf8(hint));
        expectLabelFits(panel);
    }
    for (const char *name : {"Label1", "Label9", "Label10"}) {
        auto *result = window->findChild<QLabel *>(QString::fromLatin1(name));
        result->setText(u"99\u00a0999\u00a0999,99"_s);
        expectLabelFits(result);
    }

    // The toolbar's pictures have as many pixels as their place on the screen takes: drawn for
    // it, not a smaller picture blown up.
    auto *toolbar = window->findChild<QToolBar *>(u"tbToolbar"_s);
    const qreal ratio = window->devicePixelRatioF();
    for (QToolButton *button : toolbar->findChildren<QToolButton *>()) {
        if (!button->isVisible()) continue;
        const QSize wanted = button->iconSize() * ratio;
        const QList<QSize> sizes = button->icon().availableSizes();
        if (sizes.isEmpty()) continue;  // a scalable picture from the desktop's theme
        int largest = 0;
        for (const QSize &size : sizes) largest = std::max(largest, size.width());
        EXPECT_GE(largest, wanted.width() - 1)
            << describe(button, button->accessibleName()) << ": the largest picture is " << largest
            << " pixels for " << wanted.width();
    }
}

TEST_F(DisplayScale, AccountWindow) {
    auto *window = accountwindow::AccountWindow::open(nullptr);
    ASSERT_NE(window, nullptr);
    // The largest figures the totals hold.
    for (const char *name : {"lblJistina", "lblUrok", "lblNaklady", "lblCelkem", "lblPreplatek"}) {
        window->findChild<QLabel *>(QString::fromLatin1(name))
            ->setText(u"999\u00a0999\u00a0999\u00a0999,99 Kč"_s);
    }
    QApplication::processEvents();
    expectWhole(window);
    expectFieldShows(window->findChild<QAbstractSpinBox *>(u"dtpKeDni"_s)->findChild<QLineEdit *>(),
                     u"30.12.2025"_s, "the date");
}

TEST_F(DisplayScale, OverviewWindow) {
    const QString folder = korvato::test::tempDir() + u"/Pohledávky"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(platform::AccountSettings::setOverviewFolder(folder));
    auto *window = overviewwindow::OverviewWindow::open(nullptr);
    ASSERT_TRUE(korvato::test::waitUntil([window] { return !window->computing(); }, 20'000));
    // The longest totals.
    window->findChild<QLabel *>(u"lblCelkem"_s)
        ->setText(
            u"Celkem: jistina 999\u00a0999\u00a0999,99 Kč, úrok 999\u00a0999\u00a0999,99 Kč, "
            u"náklady 999\u00a0999\u00a0999,99 Kč, k úhradě 999\u00a0999\u00a0999,99 Kč"_s);
    // A text set deep in the window asks each layout above it in turn.
    for (int level = 0; level < 4; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    expectWhole(window);
    expectFieldShows(window->findChild<QAbstractSpinBox *>(u"dtpKeDni"_s)->findChild<QLineEdit *>(),
                     u"30.12.2025"_s, "the date");
}

TEST_F(DisplayScale, LetterDialog) {
    // An account without the creditor's bank account, computed to a day after the fixed today:
    // the dialog asks for the creditor's details and says, in one of its longest notes, why it
    // makes no letter dated today.
    korvato::account::Account account;
    account.creditor = {"Alfa s.r.o.", "Dlouhá 12, 602 00 Brno", "25596641", "", {}};
    account.asOf =
        korvato::Date{std::chrono::year{2025}, std::chrono::December, std::chrono::day{30}};
    korvato::account::Invoice invoice;
    invoice.number = "FV-2025-0001";
    invoice.dueDate = account.asOf;
    invoice.amount = 99'999'999'999'999;
    account.invoices = {invoice};
    korvato::account::Statement statement;
    statement.invoices.resize(1);
    statement.invoices[0].principalRemaining = invoice.amount;
    statement.totals.principal = statement.totals.total = invoice.amount;
    letter::LetterDialog dialog(account, statement);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    expectWhole(&dialog);
}

TEST_F(DisplayScale, LetterBatchDialog) {
    // Debtors of the overview, two of them selected, one owing the most an amount holds: the
    // dialog's longest notes, and a long folder.
    korvato::overview::Overview overview;
    overview.asOf =
        korvato::Date{std::chrono::year{2025}, std::chrono::December, std::chrono::day{30}};
    overview.rows.resize(3);
    overview.rows[0].remaining.total = 99'999'999'999'999;
    overview.rows[1].problem = "soubor nelze přečíst";
    const std::size_t selected[] = {0, 1};
    overviewwindow::LetterBatchDialog dialog(
        overview, selected, u"/home/uzivatel/Dokumenty/Pohledávky dlužníků/Výzvy"_s);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    expectWhole(&dialog);
}

TEST_F(DisplayScale, IntakeDialogs) {
    // Payments of a statement for the folder's accounts, with the longest notes and a reason,
    // asked before and told after.
    const QStringList headers = {u"Účet"_s, u"Dlužník"_s, u"Den"_s,        u"Částka"_s,
                                 u"VS"_s,   u"Faktura"_s, u"Co se stane"_s};
    const QList<QStringList> rows = {
        {u"alfa.korvato"_s, u"Alfa s.r.o."_s, u"31.12.2025"_s, u"99\u00a0999\u00a0999,99"_s,
         u"2024117"_s, u"FV-2024-117"_s, u"přidá se"_s},
        {{},
         {},
         u"30.12.2025"_s,
         u"1\u00a0000,00"_s,
         u"2024118"_s,
         {},
         u"nejednoznačné: alfa.korvato, beta-s-velmi-dlouhym-jmenem-souboru.korvato"_s}};
    for (const auto kind : {overviewwindow::IntakeDialog::Kind::Confirm,
                            overviewwindow::IntakeDialog::Kind::Summary}) {
        overviewwindow::IntakeDialog dialog(
            kind, u"Načíst výpis z banky"_s,
            {u"Účet pohledávky.korvato nelze přečíst: řádek 4, sloupec 3: čeká se čárka nebo "
             u"uzavírací závorka }"_s},
            headers, rows, u"Přidá se 1 úhrada do 1 účtu; 1 položka se vynechá."_s, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        expectWhole(&dialog);
    }
}

TEST_F(DisplayScale, SettingsDialog) {
    SettingsDialog::open(nullptr);
    QWidget *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"frmNastaveni"_s && w->isVisible()) dialog = w;
    }
    ASSERT_NE(dialog, nullptr);
    expectWhole(dialog);
}

TEST_F(DisplayScale, AboutWindow) {
    korvato::test::setModalWindowsAllowed(true);
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        ASSERT_TRUE(
            korvato::test::waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget *about = QApplication::activeModalWidget();
        expectWhole(about);
        checked = true;
        about->close();
    });
    QWidget owner;
    AboutDialog::exec(&owner);
    korvato::test::setModalWindowsAllowed(false);
    EXPECT_TRUE(checked);
}

TEST_F(DisplayScale, RatesUpdateWindows) {
    // The download window waits on a socket of this test that takes the connection and never
    // answers, so that it stays up to be looked at; deleted, it ends without a word.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    qputenv(platform::kCnbBaseUrlVariable,
            QByteArray("http://127.0.0.1:") + QByteArray::number(ntohs(address.sin_port)) + "/");
    platform::setRatesDownloadLibraryForTesting(QStringLiteral(KORVATO_RATESDOWNLOAD_LIBRARY));
    QWidget owner;
    // Both dialogs are modal: on a slow run they must outlast the watchdog that closes modal
    // windows nobody answers.
    korvato::test::setModalWindowsAllowed(true);
    auto *download = new RatesDownloadDialog(&owner, 60000);
    download->show();
    auto *status = download->findChild<QLabel *>(u"lblStav"_s);
    status->setText(u"Stahuji soubor 2 ze 2: vyvoj_diskontni_historie.txt"_s);
    expectWhole(download);
    delete download;
    auto *files = new RatesFromFilesDialog(
        &owner, {{u"/x/vyvoj_repo_historie.txt"_s, {}}, {u"/x/vyvoj_diskontni_historie.txt"_s, {}}},
        QDate(2026, 6, 30));
    files->show();
    expectWhole(files);
    delete files;
    korvato::test::setModalWindowsAllowed(false);
    qunsetenv(platform::kCnbBaseUrlVariable);
    close(listener);
}

TEST_F(DisplayScale, StartupScreen) {
    // Slow enough that it stays up for the look, and both texts of its request to wait.
    auto *splash = new Splash({}, 1000.0);
    splash->show();
    expectWhole(splash);
    auto *wait = splash->findChild<QLabel *>(u"Label1"_s);
    wait->setText(u"Pokračujte prosím...."_s);
    widgets::fitToText(wait);
    expectWhole(splash);
}

TEST_F(DisplayScale, WizardPages) {
    Wizard::open(nullptr);
    QWidget *wizard = Wizard::openWizard();
    ASSERT_NE(wizard, nullptr);
    auto *next = wizard->findChild<QPushButton *>(u"cmdNext"_s);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(QStringLiteral("page %1").arg(page).toStdString());
        if (page > 1) QTest::mouseClick(next, Qt::LeftButton);
        expectWhole(wizard);
    }
    // The price fields with the widest prices they show.
    QTest::keyClicks(wizard->findChild<QLineEdit *>(u"txtPocetKusu"_s), u"1000"_s);
    for (const QString &name : {u"txtCenaZaKus"_s, u"txtCenaCelkem"_s}) {
        auto *field = wizard->findChild<QLineEdit *>(name);
        expectFieldShows(field, field->text(), "the price");
    }
}

TEST_F(DisplayScale, OrderForm) {
    OrderTexts texts;
    texts.buyer = {
        u"Pila Vrchlabí s.r.o."_s, u"Horní 5"_s,          u"Žďár nad Sázavou"_s, u"591 01"_s,
        u"Řehoř Čermák"_s,         u"+420 555 123 456"_s, u"12345679"_s,         u"CZ12345679"_s};
    texts.pocetKusu = u"1000"_s;
    texts.cenaZaKus = u"343,00 Kč"_s;
    texts.cenaCelkem = u"343\u00a0000,00 Kč"_s;
    OrderForm::open(texts);
    QWidget *form = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"Objednavka"_s && w->isVisible()) form = w;
    }
    ASSERT_NE(form, nullptr);
    expectWhole(form);
    for (QLineEdit *field : form->findChildren<QLineEdit *>()) {
        expectFieldShows(field, field->text(), "the field's text");
    }
}

TEST_F(DisplayScale, HelpViewer) {
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    platform::showHelp(platform::HelpCommand::Contents);
    QWidget *viewer = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"frmNapoveda"_s && w->isVisible()) viewer = w;
    }
    ASSERT_NE(viewer, nullptr);
    expectWhole(viewer);
    platform::setHelpFileForTesting(QString());
}

}  // namespace
