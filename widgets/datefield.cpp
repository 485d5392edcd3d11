#include "widgets/datefield.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/datetext.h"
#include "platform/messagebox.h"
#include "platform/regional.h"

namespace widgets {

namespace {

QDate toQDate(const std::chrono::year_month_day &date) {
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}

}  // namespace

DateField::DateField(QWidget *parent) : QDateEdit(parent) {
    setDisplayFormat(platform::shortDateFormat());
    setCalendarPopup(true);
    // Every date the reader of typed dates accepts can be shown; Qt's field would otherwise
    // begin in 1752 and move an earlier date there.
    setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    lineEdit()->installEventFilter(this);

    // The places and the literals between them, read off the format ("dd.MM.yyyy": "", ".",
    // ".", ""), so that a typed entry is shown as the field shows a date.
    const QString format = displayFormat();
    int place = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c) ++end;
            if (place < kPlaces) {
                m_places[place] = c == u'd' ? DaySection : c == u'M' ? MonthSection : YearSection;
            }
            ++place;
            i = end;
        } else {
            if (c != u'\'' && place <= kPlaces) m_literals[place] += c;
            ++i;
        }
    }
}

void DateField::watchCalendar() {
    // The month calendar is made when it is first wanted, not with the window: most runs never
    // open it, and it is the heaviest part of the field.
    if (m_calendarWatched) return;
    m_calendarWatched = true;
    QCalendarWidget *calendar = calendarWidget();
    // The calendar writes a clicked date into the field before it says "clicked", so whether
    // the click changed anything is only known from the date the calendar opened with.
    calendar->window()->installEventFilter(this);
    connect(calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        if (date == m_dateWhenCalendarOpened) emit sameDateClicked();
    });
}

void DateField::mousePressEvent(QMouseEvent *event) {
    finishTyping();
    watchCalendar();
    QDateEdit::mousePressEvent(event);
}

void DateField::wheelEvent(QWheelEvent *event) {
    finishTyping();
    QDateEdit::wheelEvent(event);
}

void DateField::focusInEvent(QFocusEvent *event) {
    // Qt's field selects its last place when Shift+Tab reaches it, and a date typed there would
    // begin with the year.
    if (event->reason() == Qt::BacktabFocusReason) {
        QFocusEvent forward(event->type(), Qt::TabFocusReason);
        QDateEdit::focusInEvent(&forward);
        return;
    }
    QDateEdit::focusInEvent(event);
}

void DateField::focusOutEvent(QFocusEvent *event) {
    // Before Qt's field looks at the text: it must find a date there, not the typing.
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

bool DateField::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

bool DateField::isSeparator(const QString &typed) const {
    if (typed.size() != 1 || typed.front().isLetterOrNumber() || typed.front().isSpace()) {
        return false;
    }
    // Besides the format's own, the separators people type in dates; the comma is what the
    // Czech keypad's decimal key gives.
    return displayFormat().contains(typed.front()) ||
           QStringLiteral(".,/-").contains(typed.front());
}

bool DateField::isPaste(const QKeyEvent *event) const {
    return event->matches(QKeySequence::Paste) ||
           (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}

void DateField::keyPressEvent(QKeyEvent *event) {
    watchCalendar();
    if (isPaste(event)) {
        paste();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!command && typed.size() == 1 && typed.front() >= u'0' && typed.front() <= u'9') {
        if (!m_typing) beginTyping();
        typeDigit(typed.front());
        event->accept();
        return;
    }
    if (m_typing) {
        if (!command && isSeparator(typed)) {
            typeSeparator();
            event->accept();
            return;
        }
        // Blanks, as Czech text puts them after the dots, change nothing.
        if (!command && typed == QStringLiteral(" ")) {
            event->accept();
            return;
        }
        switch (event->key()) {
            case Qt::Key_Backspace:
                eraseDigit();
                event->accept();
                return;
            case Qt::Key_Escape:
                cancelTyping();
                event->accept();
                return;
            default:
                // Enter, the arrows and the rest act on the date the typing gives.
                finishTyping();
                break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

bool DateField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress) finishTyping();
        // After the press has placed the cursor; a drag that selected text keeps its choice.
        if (event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText()) {
            setSelectedSection(currentSection());
        }
    } else if (event->type() == QEvent::Show) {
        m_dateWhenCalendarOpened = date();
    }
    return QDateEdit::eventFilter(watched, event);
}

int DateField::maxDigits(int place) const { return m_places[place] == YearSection ? 4 : 2; }

QString DateField::placeText(int place) const {
    return m_typed[place] ? *m_typed[place] : m_shown[place];
}

void DateField::beginTyping() {
    m_typing = true;
    m_movedOnByItself = false;
    m_typed.fill(std::nullopt);
    m_place = 0;
    for (int i = 0; i < kPlaces; ++i) {
        m_shown[i] = sectionText(m_places[i]);
        if (m_places[i] == currentSection()) m_place = i;
    }
}

void DateField::typeDigit(QChar digit) {
    m_movedOnByItself = false;
    QString &digits = m_typed[m_place].emplace(m_typed[m_place].value_or(QString()));
    if (digits.size() >= maxDigits(m_place)) return;
    digits += digit;
    if (digits.size() == maxDigits(m_place)) {
        if (m_place == kPlaces - 1) {
            finishTyping();
            return;
        }
        ++m_place;
        m_movedOnByItself = true;
    }
    showTyping();
}

void DateField::typeSeparator() {
    if (m_movedOnByItself) {
        // The move this separator asks for has already happened.
        m_movedOnByItself = false;
        return;
    }
    const bool typedHere = m_typed[m_place] && !m_typed[m_place]->isEmpty();
    if (typedHere && m_place < kPlaces - 1) {
        ++m_place;
        showTyping();
    }
}

void DateField::eraseDigit() {
    m_movedOnByItself = false;
    if (!m_typed[m_place] && m_place > 0) --m_place;
    if (auto &digits = m_typed[m_place]) {
        digits->chop(1);
        // A place emptied shows the field's date again, as before it was typed into.
        if (digits->isEmpty()) digits.reset();
    }
    showTyping();
}

void DateField::showTyping() {
    QString text = m_literals[0];
    int selectFrom = 0;
    int selectLength = 0;
    for (int i = 0; i < kPlaces; ++i) {
        const QString part = placeText(i);
        if (i == m_place) {
            // The cursor after what was typed here, or the shown place selected, to be typed
            // over.
            selectFrom = int(text.size()) + (m_typed[i] ? int(part.size()) : 0);
            selectLength = m_typed[i] ? 0 : int(part.size());
        }
        text += part + m_literals[i + 1];
    }
    // Qt's field is not told: it would read the text at once and fit the day to the month.
    QLineEdit *edit = lineEdit();
    const QSignalBlocker blocker(edit);
    edit->setText(text);
    edit->setSelection(selectFrom, selectLength);
}

void DateField::finishTyping() {
    if (!m_typing) return;
    m_typing = false;
    m_movedOnByItself = false;
    QString day, month, year;
    for (int i = 0; i < kPlaces; ++i) {
        const QString part = placeText(i);
        if (m_places[i] == DaySection) day = part;
        if (m_places[i] == MonthSection) month = part;
        if (m_places[i] == YearSection) year = part;
    }
    const korvato::DateTextResult result =
        korvato::readDateParts(day.toStdString(), month.toStdString(), year.toStdString());
    const Section place = m_places[m_place];
    if (result.ok()) {
        setDate(toQDate(*result.date));
    } else {
        refuse(QString::fromStdString(result.reason));
    }
    setSelectedSection(place);
}

void DateField::cancelTyping() {
    m_typing = false;
    m_movedOnByItself = false;
    const Section place = m_places[m_place];
    setDate(date());  // shows the date again
    setSelectedSection(place);
}

void DateField::paste() {
    // A paste replaces whatever was being typed.
    m_typing = false;
    m_movedOnByItself = false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    const korvato::DateTextResult result = korvato::readDateText(text.toStdString());
    if (result.ok()) {
        setDate(toQDate(*result.date));
    } else {
        refuse(QString::fromStdString(result.reason));
    }
}

void DateField::refuse(const QString &reason) {
    platform::MessageBox::beep();
    setDate(date());  // shows the date again
    emit dateRejected(reason);
}

}  // namespace widgets
