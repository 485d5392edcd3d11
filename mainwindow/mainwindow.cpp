#include "mainwindow/mainwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <chrono>

#include "core/daycount.h"
#include "core/penalty.h"
#include "mainwindow/captionframe.h"
#include "mainwindow/datepicker.h"
#include "output/report.h"
#include "platform/appicon.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/numlock.h"
#include "platform/printer.h"
#include "platform/regional.h"
#include "platform/settingsstore.h"
#include "platform/twips.h"
#include "platform/qtext.h"

using platform::twipsRect;

namespace {

std::chrono::year_month_day toYearMonthDay(const QDate &date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

QLabel *captionLabel(QWidget *parent, const QString &text, int left, int top) {
    auto *label = new QLabel(text, parent);
    label->move(platform::twipsPoint(left, top));
    label->adjustSize();  // the caption labels size themselves to their text
    return label;
}

// The three results: a single-line border and a fixed size, whatever the text.
QLabel *resultLabel(QWidget *parent, const char *name, const QRect &place) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFixedSize(place.size());
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setIndent(2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The unit field is as wide as the layout says, and its longest units only just fit: its
// drop-down arrow gives up a few pixels so that "částka Kč denně" is not cut off.
class UnitFieldStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override {
        QRect place = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_ComboBox && part == SC_ComboBoxEditField)
            place.setRight(place.right() + kGiven);
        if (control == CC_ComboBox && part == SC_ComboBoxArrow)
            place.setLeft(place.left() + kGiven);
        return place;
    }

private:
    static constexpr int kGiven = 6;
};

// A line under a frame's caption, from (x1, y) to (x2, y) in twips.
void captionLine(QWidget *frame, const char *name, int x1, int y, int x2) {
    auto *line = new QFrame(frame);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setLineWidth(1);
    line->setGeometry(platform::px(x1), platform::px(y), platform::px(x2) - platform::px(x1) + 1,
                      1);
}

}  // namespace

const QStringList MainWindow::kCalculators{
    QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),     QStringLiteral("galculator"),
    QStringLiteral("qalculate-gtk"),    QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
const QStringList MainWindow::kTextEditors{
    QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
    QStringLiteral("mousepad"),          QStringLiteral("pluma"), QStringLiteral("featherpad")};

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmZadání"));
    setWindowTitle(QStringLiteral("Korvato"));
    setWindowIcon(platform::programIcon());
    // Unloading the window discards it, and with it the dialogs it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    buildLayout();
    buildToolbar();
    buildStatusBar();
    buildMenus();
    setUpHints();

    // The size lock: the client area and the menu bar, nothing more, nothing less. Dragging
    // the border changes nothing, and there is no maximize button. Placed before the load, so
    // that a message the load shows stands where the window will appear.
    setFixedSize(sizeHint());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    load();
    m_dtPicker1->setFocus();
}

void MainWindow::buildLayout() {
    // The client area below the menu bar. The toolbar and the status bar are drawn inside it
    // at fixed places, so hiding either leaves its strip empty and no frame moves.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(platform::twipsSize(6030, 4785));
    m_client->setFont(platform::sansFont(8.25));
    setCentralWidget(m_client);

    const QString pickerTip =
        QStringLiteral("Datum vyberte klepnutím na šipku, nebo přepište ručně");

    // clang-format off
    //                                       caption                          left   top  width height
    m_frame1 = new CaptionFrame(QStringLiteral("Zadání data"), m_client);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(twipsRect(240, 480, 5535, 1455));
    captionLine(m_frame1, "Line1", 120, 240, 1200);
    captionLabel(m_frame1, QStringLiteral("Zadejte datum splatnosti faktury"),        240,  360)->setObjectName(QStringLiteral("Label2"));
    captionLabel(m_frame1, QStringLiteral("Zadejte datum, ke kterému počítáte penále"), 240, 720)->setObjectName(QStringLiteral("Label3"));
    captionLabel(m_frame1, QStringLiteral("Trvání dluhu ve dnech "),                  240, 1080)->setObjectName(QStringLiteral("Label4"));
    m_dtPicker1 = new DatePicker(m_frame1);
    m_dtPicker1->setObjectName(QStringLiteral("DTPicker1"));
    m_dtPicker1->setGeometry(twipsRect(3480, 240, 1575, 315));
    m_dtPicker1->setToolTip(pickerTip);
    m_dtPicker2 = new DatePicker(m_frame1);
    m_dtPicker2->setObjectName(QStringLiteral("DTPicker2"));
    m_dtPicker2->setGeometry(twipsRect(3480, 600, 1575, 315));
    m_dtPicker2->setToolTip(pickerTip);
    m_label1 = resultLabel(m_frame1, "Label1",                                       twipsRect(3480, 960, 1575, 315));
    m_label1->setToolTip(QStringLiteral("Zde se zobrazí počet dnů trvání dluhu"));

    m_frame2 = new CaptionFrame(QStringLiteral("Zadání dlužné částky a sazby"), m_client);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(twipsRect(240, 2040, 5535, 1095));
    captionLine(m_frame2, "Line2", 120, 240, 2640);
    captionLabel(m_frame2, QStringLiteral("Dlužná částka"),                           240,  360)->setObjectName(QStringLiteral("Label5"));
    captionLabel(m_frame2, QStringLiteral("Úroková sazba "),                          240,  720)->setObjectName(QStringLiteral("Label6"));
    m_text3 = new QLineEdit(m_frame2);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_text3->setGeometry(twipsRect(3480, 240, 1575, 315));
    m_text3->setToolTip(QStringLiteral("Jako oddělovače pro haléře použijte tečku !"));
    m_combo1 = new QComboBox(m_frame2);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setGeometry(twipsRect(1680, 600, 1575, 315));
    auto *unitStyle = new UnitFieldStyle;
    unitStyle->setParent(m_combo1);
    m_combo1->setStyle(unitStyle);
    m_combo1->setEditable(true);
    // The unit is matched character for character: Qt's completion would turn "% Ročně" into
    // "% ročně" behind the user's back, and a typed text must never join the list.
    m_combo1->setCompleter(nullptr);
    m_combo1->setInsertPolicy(QComboBox::NoInsert);
    m_combo1->setEditText(QStringLiteral("Vyberte sazbu"));
    m_combo1->setToolTip(QStringLiteral("Vyberte si z nabídky sazbu"));
    m_text4 = new QLineEdit(m_frame2);
    m_text4->setObjectName(QStringLiteral("Text4"));
    m_text4->setGeometry(twipsRect(3480, 600, 1575, 315));
    m_text4->setToolTip(QStringLiteral("Zde zadejte sazbu jako číslo, desetinné číslo oddělte tečkou"));

    m_frame3 = new CaptionFrame(QStringLiteral("Výsledek"), m_client);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_frame3->setGeometry(twipsRect(240, 3240, 5535, 1095));
    captionLine(m_frame3, "Line3", 120, 240, 900);
    m_command4 = new QPushButton(m_frame3);
    m_command4->setObjectName(QStringLiteral("Command4"));
    m_command4->setGeometry(twipsRect(1680, 120, 375, 315));
    m_command4->setToolTip(QStringLiteral("Po stisknutí program vypočte penále"));
    m_command4->hide();  // never shown; every change of an input recalculates anyway
    captionLabel(m_frame3, QStringLiteral("Penále za zadané období"),                 240,  360)->setObjectName(QStringLiteral("Label7"));
    captionLabel(m_frame3, QStringLiteral("Penále za zadané období + dlužná částka"), 240,  720)->setObjectName(QStringLiteral("Label8"));
    m_label9 = resultLabel(m_frame3, "Label9",                                        twipsRect(3480, 240, 1575, 315));
    m_label9->setToolTip(QStringLiteral("Zde se zobrazí penále za zadané období"));
    m_label10 = resultLabel(m_frame3, "Label10",                                      twipsRect(3480, 600, 1575, 315));
    m_label10->setToolTip(QStringLiteral("Zde se zobrazí penále spolu s dlužnou částkou"));
    // clang-format on

    // The keyboard reaches the unit before the amount and the rate, although it stands below
    // the amount.
    setTabOrder(m_dtPicker1, m_dtPicker2);
    setTabOrder(m_dtPicker2, m_combo1);
    setTabOrder(m_combo1, m_text3);
    setTabOrder(m_text3, m_text4);

    connect(m_dtPicker1, &QDateEdit::dateChanged, this, &MainWindow::onDateChanged);
    connect(m_dtPicker2, &QDateEdit::dateChanged, this, &MainWindow::onDateChanged);
    connect(m_dtPicker1, &DatePicker::sameDateClicked, this, &MainWindow::onDateChanged);
    connect(m_dtPicker2, &DatePicker::sameDateClicked, this, &MainWindow::onDateChanged);
    // Typing in the unit field and choosing from its list both recalculate; choosing the unit
    // already shown does too, which is why this listens to activated, not to a change of index.
    connect(m_combo1->lineEdit(), &QLineEdit::textEdited, this, &MainWindow::vypocet);
    connect(m_combo1, &QComboBox::activated, this, &MainWindow::vypocet);
    // textChanged, not textEdited: the clearing of the input relies on a text set by the
    // program running the same handling as a typed one.
    connect(m_text3, &QLineEdit::textChanged, this, &MainWindow::onAmountChanged);
    connect(m_text4, &QLineEdit::textChanged, this, &MainWindow::onRateChanged);
    connect(m_command4, &QPushButton::clicked, this, &MainWindow::vypocet);
}

void MainWindow::buildStatusBar() {
    m_stbBottom = new QStatusBar(m_client);
    m_stbBottom->setObjectName(QStringLiteral("stbBottom"));
    m_stbBottom->setGeometry(twipsRect(0, 4455, 6030, 330));
    m_stbBottom->setSizeGripEnabled(false);
    m_stbBottom->setToolTip(QStringLiteral("Stavový řádek programu"));
    // A move over the status bar is no move over the bare window.
    m_stbBottom->setAttribute(Qt::WA_NoMousePropagation);

    // clang-format off
    //                     panel              width (twips)
    const struct { const char *name; int width; } panels[] = {
        {"stbBottomDate", 1000},
        {"stbBottomTime", 1000},
        {"stbBottomHint", 3078},
        {"stbBottomNum", 600},
    };
    // clang-format on
    for (const auto &panel : panels) {
        auto *label = new QLabel(m_stbBottom);
        label->setObjectName(QString::fromLatin1(panel.name));
        label->setFixedWidth(platform::px(panel.width));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setIndent(2);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_stbBottom->addWidget(label);
        m_panels.append(label);
    }
    m_panels[2]->setText(QStringLiteral("Vendrel software Korvato 2.0.3"));
    m_panels[3]->setText(QStringLiteral("NUM"));

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::refreshClock);
    m_clockTimer->start(1000);
    refreshClock();
    // Num Lock can change in any window, so its state is asked for rather than waited for.
    m_numLockTimer = new QTimer(this);
    m_numLockTimer->setObjectName(QStringLiteral("numLockTimer"));
    connect(m_numLockTimer, &QTimer::timeout, this, &MainWindow::refreshNumLock);
    m_numLockTimer->start(250);
    refreshNumLock();
}

void MainWindow::refreshClock() {
    const QDateTime now = platform::Clock::now();
    m_panels[0]->setText(platform::formatShortDate(now.date()));
    m_panels[1]->setText(platform::regionalLocale().toString(now.time(), QLocale::ShortFormat));
}

void MainWindow::refreshNumLock() {
    // Greyed while Num Lock is off, and where its state cannot be read at all.
    m_panels[3]->setEnabled(platform::numLockState().value_or(false));
}

void MainWindow::setUpHints() {
    const auto hint = [this](QWidget *widget, const QString &text) {
        // Compound fields (the date pickers) take the pointer in their inner parts as well.
        QList<QWidget *> parts = widget->findChildren<QWidget *>();
        parts.prepend(widget);
        for (QWidget *part : parts) {
            if (part->window() != widget->window()) continue;  // the calendar pops up apart
            m_hints.insert(part, text);
            part->setMouseTracking(true);
            part->installEventFilter(this);
        }
    };
    // The bare window: the client area where no control lies. Frames, caption labels and
    // lines have no mouse tracking, so moves over them are dropped there and leave the hint.
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    m_hints.insert(m_client, QStringLiteral("Korvato 2.0.3"));
    hint(m_dtPicker1, QStringLiteral("Vyberte datum klepnutím na šipku"));
    hint(m_dtPicker2, QStringLiteral("Vyberte datum klepnutím na šipku"));
    hint(m_text3, QStringLiteral("Haléře oddělte tečkou!"));
    hint(m_text4, QStringLiteral("Desetinné číslo oddělte tečkou!"));
    hint(m_label1, QStringLiteral("Trvání dluhu ve dnech"));
    hint(m_label9, QStringLiteral("Vypočtené Penále"));
    hint(m_label10, QStringLiteral("Penále s dlužnou částkou"));

    // Text fields claim Ctrl+C (and would claim others) for themselves; the window's
    // shortcuts must win while a field has the focus.
    for (QWidget *field : {static_cast<QWidget *>(m_dtPicker1), static_cast<QWidget *>(m_dtPicker2),
                           static_cast<QWidget *>(m_combo1), static_cast<QWidget *>(m_text3),
                           static_cast<QWidget *>(m_text4)}) {
        field->installEventFilter(this);
        for (QWidget *part : field->findChildren<QWidget *>()) part->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            if (const auto hint = m_hints.constFind(watched); hint != m_hints.constEnd()) {
                setHint(*hint);
            }
            break;
        case QEvent::ShortcutOverride: {
            // Left unaccepted, the key goes on to the window's shortcuts.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (m_shortcuts.contains(QKeySequence(key->keyCombination()))) return true;
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setHint(const QString &hint) {
    m_panels[2]->setText(hint);
}

void MainWindow::load() {
    // A store that cannot be read leaves the offset unknown.
    if (const auto stored = platform::SettingsStore::pripocitat()) {
        m_pripocitat = stored->toStdString();
    }
    // Each date set here is a change of date: the day count is there from the start, and a
    // stored offset that is no number is reported at once.
    m_dtPicker1->setDate(platform::Clock::today());
    m_dtPicker2->setDate(platform::Clock::today());
    // The help file needs no registering here: the help viewer finds it beside the program.
    for (const korvato::RateUnit unit : korvato::kRateUnitsInListOrder) {
        m_combo1->addItem(platform::toQString(korvato::rateUnitText(unit)));
    }
    // Filling an empty list selects its first entry; nothing is to be selected yet.
    m_combo1->setCurrentIndex(-1);
    m_combo1->setEditText(QStringLiteral("Vyberte sazbu"));
}

void MainWindow::vypocet() {
    const std::string dayCount = m_label1->text().toStdString();
    const std::string amount = m_text3->text().toStdString();
    const std::string rate = m_text4->text().toStdString();
    const std::string unit = m_combo1->currentText().toStdString();
    const std::string penalty = m_label9->text().toStdString();
    const korvato::CalculationResult result =
        korvato::vypocet({dayCount, amount, rate, unit, penalty}, platform::numberFormat());
    if (result.penalty) m_label9->setText(QString::fromStdString(*result.penalty));
    m_label10->setText(QString::fromStdString(result.total));
}

void MainWindow::vypocetDnu() {
    const korvato::DayCountResult result = korvato::vypocetDnu(
        toYearMonthDay(m_dtPicker1->date()), toYearMonthDay(m_dtPicker2->date()), m_pripocitat,
        platform::numberFormat());
    if (result.text) {
        m_label1->setText(QString::fromStdString(*result.text));
        return;
    }
    QStringList lines;
    for (const std::string &line : korvato::dayCountMessageLines(*result.error)) {
        lines.append(QString::fromStdString(line));
    }
    platform::MessageBox::beep();
    platform::MessageBox::show(this, platform::toQString(korvato::kDayCountMessageTitle), lines);
}

void MainWindow::onDateChanged() {
    // A failed day count keeps the old one, and the penalty follows that one.
    vypocetDnu();
    vypocet();
}

void MainWindow::onAmountChanged() {
    vypocet();
    setHint(QStringLiteral("Haléře oddělte tečkou!"));
}

void MainWindow::onRateChanged() {
    vypocet();
    setHint(QStringLiteral("Desetinné číslo oddělte tečkou!"));
}

output::ResultTexts MainWindow::resultTexts() const {
    return {platform::formatShortDate(m_dtPicker1->date()),
            platform::formatShortDate(m_dtPicker2->date()), m_text3->text(), m_label9->text(),
            m_label10->text()};
}

bool MainWindow::tisk() {
    return output::tisk(platform::defaultPrinter(), resultTexts());
}

bool MainWindow::kopirovat(output::SummaryVariant variant) {
    return output::kopirovat(
        platform::systemClipboard(), [this] { return resultTexts(); }, variant);
}

void MainWindow::clearInput() {
    // Emptying a text field that held text is a change of it: its recalculation and hint run
    // before the next step. The results are emptied last, so they stay empty.
    m_text3->setText(QString());
    m_text4->setText(QString());
    m_label9->setText(QString());
    m_label10->setText(QString());
}

void MainWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // A desktop that maximizes the window anyway (a keyboard shortcut, a double click on the
    // title bar) sees it spring back: the layout has one size only.
    if (event->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // The close box ends the program like "Konec": windows the main window owns go with it,
    // and nothing would be left for the user to work in anyway.
    event->accept();
    QCoreApplication::quit();
}
