// An empty QMainWindow and nothing else: the yardstick the benchmark measures the program's
// peak memory against, built in the same tree and started the same way.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(411, 360);
    window.show();
    return QApplication::exec();
}
