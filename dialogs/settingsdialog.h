#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

// "Nastavení ": the choice whether the due date counts as the first day of delay. Each of the
// two buttons stores its setting at once and closes the dialog; the main window reads the
// setting only when it starts, and the dialog says so.
class SettingsDialog : public QDialog {
public:
    // Shows the one settings dialog, owned by `owner` and not modal. Only creating it beeps;
    // when it is open already, it is brought forward.
    static void open(QWidget *owner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit SettingsDialog(QWidget *owner);
    // Stores `pripocitat` ("0" or "1") and tells the user what became of it.
    void useSetting(const QString &pripocitat);

    QGroupBox *m_frame1 = nullptr;
    QLabel *m_label1 = nullptr;
    QPushButton *m_command1 = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_command2 = nullptr;
};
