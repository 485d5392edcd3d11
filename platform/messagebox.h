#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { None, Information, Warning, Critical };

struct ShownMessage {
    QString title;
    QString text;  // the lines joined by CR LF
    MessageIcon icon = MessageIcon::None;
};

// Every message box and beep of the program goes through here. A message box is modal with an
// OK button only. Under test, nothing is shown: each message and beep is recorded, and a test
// can look at the windows at the moment a message appears.
class MessageBox {
public:
    static void beep();
    static void show(QWidget *parent, const QString &title, const QStringList &lines,
                     MessageIcon icon = MessageIcon::None);

    static QString joinLines(const QStringList &lines) {
        return lines.join(QStringLiteral("\r\n"));
    }

    // Test support.
    static void setTestMode(bool on);
    static bool testMode();
    static void setOnShowForTesting(std::function<void(const ShownMessage &)> callback);
    static const QList<ShownMessage> &shownMessages();
    static int beepCount();
    static void clearRecord();
};

}  // namespace platform
