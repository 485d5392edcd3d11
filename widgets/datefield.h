#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>
#include <array>
#include <optional>

// The date field of every window: typed entry and a drop-down month calendar, showing the
// regional short date with a four-digit year.
//
// A whole date typed over the one shown is that date, whatever was shown: the field keeps what
// is typed as text, place by place, and reads the date only when the typing is complete (the
// last place filled, Enter, or the focus leaving), so a day the shown month lacks is never cut
// to fit it. Qt's own field checks each place as it fills and would make 31.12. typed over a
// June date into 30.12. Leading zeros may be left out; a separator moves to the next place, and
// one typed right after the field moved on by itself is taken as that move. While typing, the
// field's date, and so every result built from it, stays the last date that was one.
//
// An impossible date (31.04., 29.02.2023, month 13) is refused: a beep, dateRejected with a
// short Czech reason, and the field's date shown again; never a message box, the user is
// typing. Ctrl+V and Shift+Insert paste a date in Czech ("31.12.2021", " 31. 12. 2021 ") or ISO
// ("2021-12-31") form, and so do the context menu's "Vložit", the middle button and a drop;
// any other text pasted is refused the same way.
//
// Backspace and Delete erase the typing digit by digit, a place left empty is refused, and Esc
// gives up the typing. Keys that only change a keyboard's level (Shift, which a Czech keyboard
// needs for its digits) and letters change nothing; any other key (Enter, the arrows, the
// calendar's key) first takes what was typed.
//
// Tab leaves the field at once instead of walking through day, month and year first: the
// keyboard order of a window goes field by field, and no other key leaves it. Reached by Tab
// or Shift+Tab, the field selects its first place, where a whole date typed begins; a click
// selects the day, month or year under the pointer, so that typing overwrites it. The arrow
// keys step the place they are in, as Qt's field does.
namespace widgets {

class DateField : public QDateEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

signals:
    // The user clicked, in the calendar, the date the field already holds. A click on another
    // date changes the date, and dateChanged reports that instead.
    void sameDateClicked();
    // A typed or pasted date was refused, for `reason`; the field's date is unchanged.
    void dateRejected(const QString &reason);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kPlaces = 3;

    void watchCalendar();
    bool isSeparator(const QString &typed) const;
    bool isPaste(const QKeyEvent *event) const;

    void beginTyping();
    void typeDigit(QChar digit);
    void typeSeparator();
    void eraseDigit();
    void showTyping();
    // Reads what was typed as a date and takes it, or refuses it. Nothing when not typing.
    void finishTyping();
    void cancelTyping();
    void paste();
    // A date pasted or dropped as text: taken, or refused.
    void takeText(const QString &text);
    void refuse(const QString &reason);

    int maxDigits(int place) const;
    // The text of `place` as shown, or as typed so far.
    QString placeText(int place) const;

    QDate m_dateWhenCalendarOpened;
    bool m_calendarWatched = false;

    // The places in the order the format shows them (day, month, year in Czech), and the
    // literal texts around them: before the first, between, and after the last.
    std::array<Section, kPlaces> m_places{DaySection, MonthSection, YearSection};
    std::array<QString, kPlaces + 1> m_literals;

    // A typed entry under way: the digits typed into each place so far (none: the place still
    // shows the field's date), and the place that takes the next digit.
    bool m_typing = false;
    std::array<std::optional<QString>, kPlaces> m_typed;
    std::array<QString, kPlaces> m_shown;
    int m_place = 0;
    // The last digit filled its place, and the entry moved on to the next by itself.
    bool m_movedOnByItself = false;
};

// Gives a field that stands alone in its row room for the widest date beside the calendar's
// arrow, at every display scale and text size.
void fitWidestDate(QDateEdit *field);

}  // namespace widgets
