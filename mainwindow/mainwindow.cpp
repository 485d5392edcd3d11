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

#include "accountwindow/accountwindow.h"
#include "core/calc/daycount.h"
#include "core/calc/penalty.h"
#include "core/law/statutoryrate.h"
#include "core/product/seller.h"
#include "core/product/version.h"
#include "output/report.h"
#include "platform/appicon.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/numlock.h"
#include "platform/printer.h"
#include "platform/qtext.h"
#include "platform/regional.h"
#include "platform/settingsstore.h"
#include "platform/statutoryrates.h"
#include "platform/twips.h"
#include "widgets/datefield.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using widgets::button;
using widgets::edit;
using widgets::fittedLabel;
using widgets::frame;
using widgets::horizontalLine;

namespace {

// What the unit field shows while no unit is chosen, and what a screen reader calls it.
const QString kChooseUnit = u"Vyberte sazbu"_s;
const QString kUnitName = u"Jednotka sazby"_s;
// The hints that a pointer over the two fields shows, and typing into them too.
const QString kAmountHint = u"Haléře oddělte tečkou!"_s;
const QString kRateHint = u"Desetinné číslo oddělte tečkou!"_s;

std::chrono::year_month_day toYearMonthDay(const QDate &date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

// The three results: a single-line border and a fixed size, whatever the text. A screen reader
// reads each with the caption that stands beside it.
QLabel *resultLabel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QLabel *caption) {
    auto *label = new widgets::ValueLabel(caption->text().trimmed(), parent);
    label->setObjectName(name);
    label->setGeometry(platform::twipsRect(left, top, width, height));
    label->setFixedSize(label->size());
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setIndent(2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

widgets::DateField *datePicker(QWidget *parent, const QString &name, int left, int top, int width,
                               int height) {
    auto *picker = new widgets::DateField(parent);
    picker->setObjectName(name);
    picker->setGeometry(platform::twipsRect(left, top, width, height));
    return picker;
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

// The unit: an editable list whose text is matched character for character.
QComboBox *unitField(QWidget *parent, const QString &name, int left, int top, int width,
                     int height) {
    auto *combo = new widgets::ComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(platform::twipsRect(left, top, width, height));
    auto *style = new UnitFieldStyle;
    style->setParent(combo);
    combo->setStyle(style);
    combo->setEditable(true);
    // Qt's completion would turn "% Ročně" into "% ročně" behind the user's back, and a typed
    // text must never join the list.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditText(kChooseUnit);
    // No caption stands beside it; the unit it shows is its value. The typing goes into its
    // text field, which a screen reader meets as well.
    combo->setAccessibleName(kUnitName);
    combo->lineEdit()->setAccessibleName(kUnitName);
    return combo;
}

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setObjectName(u"frmZadání"_s);
    setWindowTitle(u"Korvato"_s);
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
    widgets::centreOnScreen(*this);
    load();
    m_dueDate->setFocus();
}

void MainWindow::buildLayout() {
    // The client area below the menu bar. The toolbar and the status bar are drawn inside it
    // at fixed places, so hiding either leaves its strip empty and no frame moves.
    m_client = new QWidget(this);
    m_client->setObjectName(u"client"_s);
    m_client->setFixedSize(platform::twipsSize(6030, 4785));
    m_client->setFont(platform::sansFont(8.25));
    setCentralWidget(m_client);
    constexpr auto accent = widgets::CaptionFrame::CaptionColour::Accent;

    // clang-format off
    // control                                              left   top  width height text
    QWidget *dates = frame(m_client, u"Frame1"_s,             240,  480, 5535, 1455, u"Zadání data"_s, accent);
    horizontalLine(dates, u"Line1"_s,                         120,  240, 1200);
    QLabel *label2 = fittedLabel(dates, u"Label2"_s,          240,  360, u"Zadejte datum splatnosti faktury"_s);
    QLabel *label3 = fittedLabel(dates, u"Label3"_s,          240,  720, u"Zadejte datum, ke kterému počítáte penále"_s);
    QLabel *label4 = fittedLabel(dates, u"Label4"_s,          240, 1080, u"Trvání dluhu ve dnech "_s);
    m_dueDate = datePicker(dates, u"DTPicker1"_s,            3480,  240, 1575,  315);
    m_endDate = datePicker(dates, u"DTPicker2"_s,            3480,  600, 1575,  315);
    m_dayCount = resultLabel(dates, u"Label1"_s,             3480,  960, 1575,  315, label4);

    QWidget *inputs = frame(m_client, u"Frame2"_s,            240, 2040, 5535, 1095, u"Zadání dlužné částky a sazby"_s, accent);
    horizontalLine(inputs, u"Line2"_s,                        120,  240, 2640);
    QLabel *label5 = fittedLabel(inputs, u"Label5"_s,         240,  360, u"Dlužná částka"_s);
    QLabel *label6 = fittedLabel(inputs, u"Label6"_s,         240,  720, u"Úroková sazba "_s);
    m_amount = edit(inputs, u"Text3"_s,                      3480,  240, 1575,  315);
    m_unit = unitField(inputs, u"Combo1"_s,                  1680,  600, 1575,  315);
    m_rate = edit(inputs, u"Text4"_s,                        3480,  600, 1575,  315);

    QWidget *results = frame(m_client, u"Frame3"_s,           240, 3240, 5535, 1095, u"Výsledek"_s, accent);
    horizontalLine(results, u"Line3"_s,                       120,  240,  900);
    m_recalculate = button(results, u"Command4"_s,           1680,  120,  375,  315, {});
    QLabel *label7 = fittedLabel(results, u"Label7"_s,        240,  360, u"Penále za zadané období"_s);
    QLabel *label8 = fittedLabel(results, u"Label8"_s,        240,  720, u"Penále za zadané období + dlužná částka"_s);
    m_penalty = resultLabel(results, u"Label9"_s,            3480,  240, 1575,  315, label7);
    m_total = resultLabel(results, u"Label10"_s,             3480,  600, 1575,  315, label8);

    // control              tooltip
    const QString pickerTip = u"Datum vyberte klepnutím na šipku, nebo přepište ručně"_s;
    m_dueDate->setToolTip(pickerTip);
    m_endDate->setToolTip(pickerTip);
    m_dayCount->setToolTip(u"Zde se zobrazí počet dnů trvání dluhu"_s);
    m_amount->setToolTip(u"Jako oddělovače pro haléře použijte tečku !"_s);
    m_unit->setToolTip(u"Vyberte si z nabídky sazbu"_s);
    m_rate->setToolTip(u"Zde zadejte sazbu jako číslo, desetinné číslo oddělte tečkou"_s);
    m_recalculate->setToolTip(u"Po stisknutí program vypočte penále"_s);
    m_penalty->setToolTip(u"Zde se zobrazí penále za zadané období"_s);
    m_total->setToolTip(u"Zde se zobrazí penále spolu s dlužnou částkou"_s);
    // clang-format on
    m_recalculate->hide();  // never shown; every change of an input recalculates anyway

    // A screen reader names each input by the caption beside it.
    // caption   control
    widgets::captionFor(label2, m_dueDate);
    widgets::captionFor(label3, m_endDate);
    widgets::captionFor(label5, m_amount);
    widgets::captionFor(label6, m_rate);

    // The keyboard reaches the unit before the amount and the rate, although it stands below
    // the amount.
    setTabOrder(m_dueDate, m_endDate);
    setTabOrder(m_endDate, m_unit);
    setTabOrder(m_unit, m_amount);
    setTabOrder(m_amount, m_rate);

    // control     event                         handler
    connect(m_dueDate, &QDateEdit::dateChanged, this, &MainWindow::onDateChanged);
    connect(m_endDate, &QDateEdit::dateChanged, this, &MainWindow::onDateChanged);
    connect(m_dueDate, &widgets::DateField::sameDateClicked, this, &MainWindow::onDateChanged);
    connect(m_endDate, &widgets::DateField::sameDateClicked, this, &MainWindow::onDateChanged);
    // A refused date says why in the hint panel; the field shows its date again.
    connect(m_dueDate, &widgets::DateField::dateRejected, this, &MainWindow::setHint);
    connect(m_endDate, &widgets::DateField::dateRejected, this, &MainWindow::setHint);
    // Typing in the unit field and choosing from its list both recalculate; choosing the unit
    // already shown does too, which is why this listens to activated, not to a change of index.
    connect(m_unit->lineEdit(), &QLineEdit::textEdited, this, &MainWindow::vypocet);
    connect(m_unit, &QComboBox::activated, this, &MainWindow::vypocet);
    // textChanged, not textEdited: the clearing of the input relies on a text set by the
    // program running the same handling as a typed one.
    connect(m_amount, &QLineEdit::textChanged, this, &MainWindow::onAmountChanged);
    connect(m_rate, &QLineEdit::textChanged, this, &MainWindow::onRateChanged);
    connect(m_recalculate, &QPushButton::clicked, this, &MainWindow::vypocet);
}

void MainWindow::buildStatusBar() {
    m_statusBar = new QStatusBar(m_client);
    m_statusBar->setObjectName(u"stbBottom"_s);
    m_statusBar->setGeometry(platform::twipsRect(0, 4455, 6030, 330));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setToolTip(u"Stavový řádek programu"_s);
    m_statusBar->setAccessibleName(u"Stavový řádek"_s);
    // A move over the status bar is no move over the bare window.
    m_statusBar->setAttribute(Qt::WA_NoMousePropagation);

    // clang-format off
    //   panel                 width (twips)  held as          read as
    const struct { const char *name; int width; QLabel **panel; QString caption; } panels[] = {
        {"stbBottomDate",      1000,          &m_datePanel,    u"Datum"_s},
        {"stbBottomTime",      1000,          &m_timePanel,    u"Čas"_s},
        {"stbBottomHint",      3078,          &m_hintPanel,    u"Rada"_s},
        {"stbBottomNum",        600,          &m_numLockPanel, u"Num Lock"_s},
    };
    // clang-format on
    for (const auto &panel : panels) {
        auto *label = new widgets::ValueLabel(panel.caption, m_statusBar);
        label->setObjectName(QString::fromLatin1(panel.name));
        label->setFixedWidth(platform::px(panel.width));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setIndent(2);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_statusBar->addWidget(label);
        *panel.panel = label;
    }
    m_hintPanel->setText(platform::toQString(korvato::seller::kSoftwareHouse) + u" Korvato "_s +
                         platform::toQString(korvato::kVersion));
    m_numLockPanel->setText(u"NUM"_s);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(u"clockTimer"_s);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::refreshClock);
    m_clockTimer->start(1000);
    refreshClock();
    // Num Lock can change in any window, so its state is asked for rather than waited for.
    m_numLockTimer = new QTimer(this);
    m_numLockTimer->setObjectName(u"numLockTimer"_s);
    connect(m_numLockTimer, &QTimer::timeout, this, &MainWindow::refreshNumLock);
    m_numLockTimer->start(250);
    refreshNumLock();
}

void MainWindow::refreshClock() {
    const QDateTime now = platform::Clock::now();
    m_datePanel->setText(platform::formatShortDate(now.date()));
    m_timePanel->setText(platform::regionalLocale().toString(now.time(), QLocale::ShortFormat));
}

void MainWindow::refreshNumLock() {
    // Greyed while Num Lock is off, and where its state cannot be read at all. The panel always
    // shows "NUM", so a screen reader is told the state in words.
    const bool on = platform::numLockState().value_or(false);
    m_numLockPanel->setEnabled(on);
    const QString spoken = on ? u"Num Lock: zapnuto"_s : u"Num Lock: vypnuto"_s;
    if (m_numLockPanel->accessibleName() != spoken) m_numLockPanel->setAccessibleName(spoken);
}

void MainWindow::setUpHints() {
    const auto hint = [this](QWidget *widget, const QString &text) {
        // What a mouse user reads in the status bar, a screen reader reads as the description.
        widget->setAccessibleDescription(text);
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
    m_hints.insert(m_client, u"Korvato "_s + platform::toQString(korvato::kVersion));
    hint(m_dueDate, u"Vyberte datum klepnutím na šipku"_s);
    hint(m_endDate, u"Vyberte datum klepnutím na šipku"_s);
    hint(m_amount, kAmountHint);
    hint(m_rate, kRateHint);
    hint(m_dayCount, u"Trvání dluhu ve dnech"_s);
    hint(m_penalty, u"Vypočtené Penále"_s);
    hint(m_total, u"Penále s dlužnou částkou"_s);

    // Text fields claim Ctrl+C (and would claim others) for themselves; the window's
    // shortcuts must win while a field has the focus.
    for (QWidget *field : QWidgetList{m_dueDate, m_endDate, m_unit, m_amount, m_rate}) {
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
        default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setHint(const QString &hint) {
    m_hintPanel->setText(hint);
    // Only the statutory rate's hint has more to say than fits the panel.
    m_hintPanel->setToolTip(QString());
}

void MainWindow::load() {
    // An unreadable store gives no offset, which counts as none.
    if (const auto stored = platform::SettingsStore::pripocitat()) {
        m_storedOffset = stored->toStdString();
    }
    // Each date set here is a change of date: the day count is there from the start, and a
    // stored offset that is no number is reported at once.
    m_dueDate->setDate(platform::Clock::today());
    m_endDate->setDate(platform::Clock::today());
    // The help file needs no registering here: the help viewer finds it beside the program.
    for (const korvato::RateUnit unit : korvato::kRateUnitsInListOrder) {
        m_unit->addItem(platform::toQString(korvato::rateUnitText(unit)));
    }
    // Filling an empty list selects its first entry; nothing is to be selected yet.
    m_unit->setCurrentIndex(-1);
    m_unit->setEditText(kChooseUnit);
}

void MainWindow::vypocet() {
    const std::string dayCount = m_dayCount->text().toStdString();
    const std::string amount = m_amount->text().toStdString();
    const std::string rate = m_rate->text().toStdString();
    const std::string unit = m_unit->currentText().toStdString();
    const std::string penalty = m_penalty->text().toStdString();
    const korvato::CalculationResult result =
        korvato::vypocet({dayCount, amount, rate, unit, penalty}, platform::numberFormat());
    if (result.penalty) m_penalty->setText(QString::fromStdString(*result.penalty));
    m_total->setText(QString::fromStdString(result.total));
}

void MainWindow::vypocetDnu() {
    const korvato::DayCountResult result =
        korvato::vypocetDnu(toYearMonthDay(m_dueDate->date()), toYearMonthDay(m_endDate->date()),
                            m_storedOffset, platform::numberFormat());
    if (result.text) {
        m_dayCount->setText(QString::fromStdString(*result.text));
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
    setHint(kAmountHint);
}

void MainWindow::onRateChanged() {
    vypocet();
    setHint(kRateHint);
}

void MainWindow::fillStatutoryRate() {
    const platform::StatutoryRateAnswer answer = platform::statutoryRateFor(m_dueDate->date());
    const QString title = platform::toQString(korvato::kStatutoryRateMessageTitle);
    if (!answer.userFileErrorLines.isEmpty()) {
        platform::MessageBox::beep();
        platform::MessageBox::show(this, title, answer.userFileErrorLines,
                                   platform::MessageIcon::Warning);
    }
    if (!answer.known) {
        platform::MessageBox::beep();
        platform::MessageBox::show(this, title, answer.messageLines,
                                   platform::MessageIcon::Information);
        return;
    }
    // The unit and the rate are set as a user sets them, through the events that recalculate:
    // the unit as if chosen from the list (even when it is shown already), then the rate.
    const int perYear = m_unit->findText(
        platform::toQString(korvato::rateUnitText(korvato::RateUnit::PercentPerYear)),
        Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_unit->setCurrentIndex(perYear);
    emit m_unit->activated(perYear);
    m_rate->setText(answer.rateText);
    setHint(answer.hint);
    m_hintPanel->setToolTip(answer.toolTip);
}

output::ResultTexts MainWindow::resultTexts() const {
    return {platform::formatShortDate(m_dueDate->date()),
            platform::formatShortDate(m_endDate->date()), m_amount->text(), m_penalty->text(),
            m_total->text()};
}

output::PrintResult MainWindow::tisk() {
    return output::tisk(platform::defaultPrinter(), resultTexts());
}

bool MainWindow::kopirovat(output::SummaryVariant variant) {
    return output::kopirovat(
        platform::systemClipboard(), [this] { return resultTexts(); }, variant);
}

void MainWindow::clearInput() {
    // Emptying a text field that held text is a change of it: its recalculation and hint run
    // before the next step. The results are emptied last, so they stay empty.
    m_amount->setText(QString());
    m_rate->setText(QString());
    m_penalty->setText(QString());
    m_total->setText(QString());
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
    // and nothing would be left for the user to work in anyway. An account with unsaved changes
    // is asked about first, each in turn; a "Storno" keeps the program running.
    for (auto *account : accountwindow::AccountWindow::openWindows()) {
        if (!account->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    QCoreApplication::quit();
}
