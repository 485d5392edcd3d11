#include "mainwindow/datepicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/regional.h"

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent) {
    setDisplayFormat(platform::shortDateFormat());
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
}

void DatePicker::watchCalendar() {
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

void DatePicker::mousePressEvent(QMouseEvent *event) {
    watchCalendar();
    QDateEdit::mousePressEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

bool DatePicker::isSeparator(const QString &typed) const {
    if (typed.size() != 1 || typed.front().isLetterOrNumber()) return false;
    return displayFormat().contains(typed.front());
}

void DatePicker::keyPressEvent(QKeyEvent *event) {
    watchCalendar();
    if (m_movedOnByItself && isSeparator(event->text())) {
        // The move this separator asks for has already happened.
        m_movedOnByItself = false;
        event->accept();
        return;
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    const QString typed = event->text();
    m_movedOnByItself = typed.size() == 1 && typed.front().isDigit() && currentSection() != before;
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event) {
    if (watched == lineEdit()) {
        // After the press has placed the cursor; a drag that selected text keeps its choice.
        if (event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText()) {
            setSelectedSection(currentSection());
        }
    } else if (event->type() == QEvent::Show) {
        m_dateWhenCalendarOpened = date();
    }
    return QDateEdit::eventFilter(watched, event);
}
