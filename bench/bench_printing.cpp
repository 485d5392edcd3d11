// The first print's extra wait now that printing is a library loaded when first used: how long
// loading it takes (dlopen with every symbol bound, Qt Print Support and its own libraries with
// it), and the first PDF page after it. Both happen once in a process, so each run is a
// process of its own: the program starts itself `rounds` times (20 by default) with --once,
// offscreen, and prints the median, lowest and highest.
//   bench_printing [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/printer.h"
#include "platform/printinglibrary.h"

namespace {

// One run: the microseconds of the load and of the first PDF page, on one line.
int once() {
    QTemporaryDir temp;
    platform::setPrintingLibraryForTesting(QStringLiteral(KORVATO_PRINTING_LIBRARY));
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!platform::loadPrintingModule(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double load = timer.nsecsElapsed() / 1000.0;

    timer.restart();
    platform::PdfPrinter pdf(temp.path() + QStringLiteral("/first.pdf"));
    const auto document = pdf.beginText(QStringLiteral("Korvato"));
    const bool printed = document && document->setFontName(QStringLiteral("Times New Roman CE")) &&
                         document->setFontSize(12) &&
                         document->print(QStringLiteral("Úrok z prodlení : 225,00")) &&
                         document->lineEnd() && document->endDocument();
    if (!printed) {
        std::fprintf(stderr, "%s\n", qPrintable(pdf.errorString()));
        return 1;
    }
    std::printf("%.1f %.1f\n", load, timer.nsecsElapsed() / 1000.0);
    return 0;
}

void report(const char *what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    std::printf("%-40s %4zu runs  median %9.1f  lowest %9.1f  highest %9.1f us\n", what,
                samples.size(), samples[samples.size() / 2], samples.front(), samples.back());
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--once"))) return once();

    const int rounds = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 20;
    std::vector<double> loads;
    std::vector<double> pages;
    for (int i = 0; i < rounds; ++i) {
        QProcess run;
        run.start(QApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!run.waitForFinished(60000) || run.exitCode() != 0) {
            std::fprintf(stderr, "a run failed: %s\n", run.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> figures = run.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2) return 1;
        loads.push_back(figures[0].toDouble());
        pages.push_back(figures[1].toDouble());
    }
    report("loading the printing library", loads);
    report("the first PDF page after it", pages);
    return 0;
}
