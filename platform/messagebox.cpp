#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

struct Record {
    bool testMode = false;
    QList<ShownMessage> messages;
    int beeps = 0;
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
}

}  // namespace platform
