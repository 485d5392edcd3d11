#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

struct Record {
    bool testMode = false;
    QList<ShownMessage> messages;
    int beeps = 0;
    QList<SaveAnswer> saveAnswers;
    std::function<void(const ShownMessage &)> onShow;
};

Record &record() {
    static Record r;
    return r;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void MessageBox::beep() {
    if (record().testMode) {
        ++record().beeps;
        return;
    }
    QApplication::beep();
}

void MessageBox::show(QWidget *parent, const QString &title, const QStringList &lines,
                      MessageIcon icon) {
    const ShownMessage message{title, joinLines(lines), icon};
    if (record().testMode) {
        record().messages.append(message);
        if (record().onShow) record().onShow(message);
        return;
    }
    // The lines are shown one per line; the text keeps the CR LF the program joins them with.
    QMessageBox box(qtIcon(icon), title, message.text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

SaveAnswer MessageBox::askToSave(QWidget *parent, const QString &title, const QStringList &lines) {
    const ShownMessage message{title, joinLines(lines), MessageIcon::Warning};
    if (record().testMode) {
        record().messages.append(message);
        if (record().onShow) record().onShow(message);
        return record().saveAnswers.isEmpty() ? SaveAnswer::Cancel
                                              : record().saveAnswers.takeFirst();
    }
    QMessageBox box(QMessageBox::Warning, title, message.text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *save = box.addButton(QStringLiteral("&Uložit"), QMessageBox::AcceptRole);
    QPushButton *discard =
        box.addButton(QStringLiteral("&Neukládat"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Storno"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return SaveAnswer::Save;
    if (box.clickedButton() == discard) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

void MessageBox::queueSaveAnswerForTesting(SaveAnswer answer) {
    record().saveAnswers.append(answer);
}

void MessageBox::setTestMode(bool on) { record().testMode = on; }
bool MessageBox::testMode() { return record().testMode; }
void MessageBox::setOnShowForTesting(std::function<void(const ShownMessage &)> callback) {
    record().onShow = std::move(callback);
}
const QList<ShownMessage> &MessageBox::shownMessages() { return record().messages; }
int MessageBox::beepCount() { return record().beeps; }
void MessageBox::clearRecord() {
    record().messages.clear();
    record().beeps = 0;
    record().saveAnswers.clear();
}

}  // namespace platform
