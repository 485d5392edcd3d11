#pragma once

#include <QDialog>

// "O programu Korvato": the program's name, version, legal notices and two links to the seller,
// the web site and the e-mail address. Only its OK button and the close box close it.
class AboutDialog : public QDialog {
public:
    // Shows a fresh About window modally, centred on the screen, and returns when it is closed.
    static void exec(QWidget *owner);

private:
    explicit AboutDialog(QWidget *owner);
};
