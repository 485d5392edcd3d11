#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { None, Information, Warning, Critical };

// The answers to the question asked before unsaved work would be lost.
enum class SaveAnswer { Save, Discard, Cancel };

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

    // Asks whether to save unsaved work first: "Uložit", "Neukládat" and "Storno" (also Esc and
    // the close box). Under test it is recorded like a message and answered by the next answer
    // a test queued, or Cancel when none is queued, so nothing is lost by a test's oversight.
    static SaveAnswer askToSave(QWidget *parent, const QString &title, const QStringList &lines);

    static QString joinLines(const QStringList &lines) {
        return lines.join(QStringLiteral("\r\n"));
    }

    // Test support.
    static void setTestMode(bool on);
    static bool testMode();
    static void setOnShowForTesting(std::function<void(const ShownMessage &)> callback);
    static const QList<ShownMessage> &shownMessages();
    static int beepCount();
    static void clearRecord();  // the queued answers too
    static void queueSaveAnswerForTesting(SaveAnswer answer);
};

}  // namespace platform
