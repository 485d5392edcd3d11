#pragma once

#include <QDialog>

// "Nastavení ": the choice whether the due date counts as the first day of delay. Each of the
// two buttons stores its setting at once and closes the dialog; the main window reads the
// setting only when it starts, and the dialog says so.
class SettingsDialog : public QDialog {
public:
    // Shows the one settings dialog, owned by `owner` and not modal. Only creating it beeps;
    // when it is open already, it is brought forward.
    static void open(QWidget *owner);

private:
    explicit SettingsDialog(QWidget *owner);
    // Stores `pripocitat` ("0" or "1") and tells the user what became of it.
    void useSetting(const QString &pripocitat);
};
