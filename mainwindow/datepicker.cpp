#include "mainwindow/datepicker.h"

#include <QCalendarWidget>
#include <QEvent>

#include "platform/regional.h"

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent) {
    setDisplayFormat(platform::shortDateFormat());
    setCalendarPopup(true);
    QCalendarWidget *calendar = calendarWidget();
    // The calendar writes a clicked date into the field before it says "clicked", so whether
    // the click changed anything is only known from the date the calendar opened with.
    calendar->window()->installEventFilter(this);
    connect(calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        if (date == m_dateWhenCalendarOpened) emit sameDateClicked();
    });
}

bool DatePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

bool DatePicker::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show) m_dateWhenCalendarOpened = date();
    return QDateEdit::eventFilter(watched, event);
}
