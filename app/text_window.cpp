// The smallest Qt Widgets program that shows text: a QMainWindow with one label of Czech text.
// The yardstick bench/figures.py measures the program's start and peak memory against, built
// in the same tree and started the same way. Showing text is what makes a Qt program start
// fontconfig, load a font and shape the letters, so a window without text would leave all
// that out of the comparison.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Výpočet penále z faktury po splatnosti")));
    // The size of the main window.
    window.resize(411, 360);
    window.show();
    return QApplication::exec();
}
