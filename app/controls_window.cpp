// The kinds of Qt controls Korvato's main window is made of, and nothing of Korvato: a menu bar
// with four menus and their shortcuts, a toolbar of eight picture buttons, three group boxes,
// two date fields with a calendar to drop down, an editable combo box, two text fields, three
// bordered labels and a status bar of four panels, in the default font. bench/figures.py runs
// it beside the text window, to show how much of the program's start and memory is Qt's own
// price for such a window.
//
// Built with KORVATO_LAYOUT_FONTS (korvato_controls_window_fonts), the client area takes the
// fonts of Korvato's layouts: Liberation Sans 8.25 pt for the controls and bold for the frames'
// captions, as Korvato maps "MS Sans Serif"; the menus and the status bar keep the desktop's.
// The difference between the two is what Qt needs for those fonts.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char *title : {"&Soubor", "Úpr&avy", "&Zobrazit", "&Nápověda"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        for (int i = 1; i <= 5; ++i) {
            menu->addAction(QStringLiteral("Příkaz %1").arg(i), QKeySequence(Qt::CTRL | Qt::Key_1));
        }
    }
    auto *toolbar = window.addToolBar(QStringLiteral("Panel nástrojů"));
    for (int i = 0; i < 8; ++i) {
        QPixmap picture(16, 16);
        picture.fill(QColor::fromHsv(i * 45, 200, 200));
        toolbar->addAction(QIcon(picture), QString());
    }

    auto *client = new QWidget;
    window.setCentralWidget(client);
    const char *frames[] = {"Zadání data", "Zadání dlužné částky a sazby", "Výsledek"};
#ifdef KORVATO_LAYOUT_FONTS
    QFont layoutFont(QStringLiteral("Liberation Sans"));
    layoutFont.setPointSizeF(8.25);
    client->setFont(layoutFont);
    QFont captionFont = layoutFont;
    captionFont.setBold(true);
#endif
    for (int i = 0; i < 3; ++i) {
        auto *frame = new QGroupBox(QString::fromUtf8(frames[i]), client);
        frame->setGeometry(16, 8 + 84 * i, 369, 76);
#ifdef KORVATO_LAYOUT_FONTS
        frame->setFont(captionFont);
#endif
        for (int row = 0; row < 2; ++row) {
            auto *caption = new QLabel(QStringLiteral("Popis řádku %1").arg(row + 1), frame);
            caption->move(16, 24 + 24 * row);
#ifdef KORVATO_LAYOUT_FONTS
            caption->setFont(layoutFont);
#endif
        }
    }
    for (int i = 0; i < 2; ++i) {
        auto *date = new QDateEdit(QDate::currentDate(), client);
        date->setCalendarPopup(true);
        date->setGeometry(232, 24 + 24 * i, 105, 21);
    }
    auto *unit = new QComboBox(client);
    unit->setEditable(true);
    unit->setGeometry(112, 132, 105, 21);
    for (const char *text :
         {"% denně", "% ročně", "‰ denně", "‰ ročně", "částka Kč denně", "částka Kč ročně"}) {
        unit->addItem(QString::fromUtf8(text));
    }
    unit->setEditText(QStringLiteral("Vyberte sazbu"));
    for (int i = 0; i < 2; ++i) (new QLineEdit(client))->setGeometry(232, 108 + 24 * i, 105, 21);
    for (int i = 0; i < 3; ++i) {
        auto *result = new QLabel(client);
        result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        result->setGeometry(232, 196 + 24 * i, 105, 21);
    }
    for (const char *text : {"13.12.2026", "12:00", "Vendrel software Korvato 2.0.3", "NUM"}) {
        window.statusBar()->addWidget(new QLabel(QString::fromUtf8(text)));
    }
    window.resize(411, 360);
    window.show();
    return QApplication::exec();
}
