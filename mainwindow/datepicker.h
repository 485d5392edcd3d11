#pragma once

#include <QDate>
#include <QDateEdit>

// A date field with typed entry and a drop-down month calendar, showing the regional short
// date with a four-digit year. Tab leaves the field at once instead of walking through day,
// month and year first: the keyboard order of the window goes field by field. A click selects
// the day, month or year under the pointer, so that typing overwrites it; Qt's own field would
// place a cursor there and then refuse every digit typed into the full section. A date typed
// with its separators, "19.11.1998", lands as typed: Qt moves on to the month by itself after
// the second digit of the day, and the "." typed next would otherwise skip the month too.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

signals:
    // The user clicked, in the calendar, the date the field already holds. A click on another
    // date changes the date, and dateChanged reports that instead.
    void sameDateClicked();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchCalendar();
    bool isSeparator(const QString &typed) const;

    QDate m_dateWhenCalendarOpened;
    // The last digit typed filled its section, and the field moved on to the next by itself.
    bool m_movedOnByItself = false;
    bool m_calendarWatched = false;
};
