#include "widgets/datefield.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "core/calc/datetext.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/regional.h"

namespace widgets {

using platform::toQDate;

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
    // A field without its drop-down has no calendar to watch.
    QCalendarWidget *calendar = calendarPopup() ? calendarWidget() : nullptr;
    if (!calendar) return;
    m_calendarWatched = true;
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
    if (!m_typing && !command &&
        (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        // Qt's field would empty the place and later fill it by guesswork; here the place is
        // emptied for typing, and left empty it is refused.
        beginTyping();
        m_typed[m_place] = QString();
        showTyping();
        event->accept();
        return;
    }
    if (m_typing) {
        if (!command && isSeparator(typed)) {
            typeSeparator();
            event->accept();
            return;
        }
        // Blanks, as Czech text puts them after the dots, and any other character change
        // nothing; a date is made of digits.
        if (!command && !typed.isEmpty() && typed.front().isPrint()) {
            event->accept();
            return;
        }
        switch (event->key()) {
            // Shift alone: a Czech keyboard gives the digits of its top row with it.
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
            case Qt::Key_Super_L:
            case Qt::Key_Super_R:
            case Qt::Key_CapsLock:
            case Qt::Key_NumLock:
            case Qt::Key_Mode_switch: event->accept(); return;
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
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
        if (event->type() == QEvent::ChildPolished) {
            // The context menu Qt's field makes for its text line, about to be shown: its paste
            // must read a date as Ctrl+V does, not insert text that Qt would fit to a date of
            // its own. Qt names the item by its text alone, in its translations' language.
            if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child())) {
                const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
                for (QAction *action : menu->actions()) {
                    if (!action->text().startsWith(pasteText)) continue;
                    disconnect(action, &QAction::triggered, lineEdit(), nullptr);
                    connect(action, &QAction::triggered, this, &DateField::paste);
                }
            }
        }
        if (event->type() == QEvent::MouseButtonPress) finishTyping();
        // X's middle-button paste of the selected text, read the same way.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            const QClipboard *clipboard = QGuiApplication::clipboard();
            if (clipboard && clipboard->supportsSelection()) {
                takeText(clipboard->text(QClipboard::Selection));
            }
            return true;
        }
        // Text dropped on the field, likewise.
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData() && drop->mimeData()->hasText()) {
                takeText(drop->mimeData()->text());
                drop->acceptProposedAction();
            }
            return true;
        }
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
    // From a place with nothing typed in it, back into the place before.
    if ((!m_typed[m_place] || m_typed[m_place]->isEmpty()) && m_place > 0) --m_place;
    // A place erased stays empty, shown so, rather than showing the field's date again.
    m_typed[m_place].emplace(m_typed[m_place].value_or(m_shown[m_place]));
    m_typed[m_place]->chop(1);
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
    // Qt's field is neither told nor asked: it would read the text at once, and its validator
    // would show 31.06. as 30.06.
    QLineEdit *edit = lineEdit();
    const QSignalBlocker blocker(edit);
    const QValidator *validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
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
    const QClipboard *clipboard = QGuiApplication::clipboard();
    takeText(clipboard ? clipboard->text() : QString());
}

void DateField::takeText(const QString &text) {
    // A pasted or dropped date replaces whatever was being typed.
    m_typing = false;
    m_movedOnByItself = false;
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

void fitWidestDate(QDateEdit *field) {
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("30.12.2025")) +
                           48);
}

}  // namespace widgets
