#pragma once

#include <QDate>
#include <QDateEdit>

// A date field with typed entry and a drop-down month calendar, showing the regional short
// date with a four-digit year. Tab leaves the field at once instead of walking through day,
// month and year first: the keyboard order of the window goes field by field.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDate m_dateWhenCalendarOpened;
};
