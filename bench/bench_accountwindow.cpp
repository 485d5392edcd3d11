// Figures for the account window, offscreen, as ratios within one run: a large account (10 000
// invoices, 30 000 payments) against a small one (10 invoices, 30 payments) or an empty one.
//
//  - one edit: an invoice's amount typed into its cell's editor, from the Enter that commits it
//    until the new total is painted and no update of the window is pending;
//  - opening: the file read, the window built, shown and painted; and the file's reading alone;
//  - peak memory: each account opened in a process of its own (VmHWM); and the same of the
//    receivables overview's window with a folder of 1 000 accounts against an empty folder.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "accountwindow/accountwindow.h"
#include "bench/overviewfolder.h"
#include "bench/windowaccount.h"
#include "core/account/accountfile.h"
#include "overviewwindow/overviewwindow.h"
#include "platform/accountreading.h"
#include "platform/accountsettings.h"
#include "platform/heap.h"
#include "platform/helpviewer.h"
#include "platform/messagebox.h"
#include "platform/regional.h"
#include "platform/settingsstore.h"

namespace {

namespace ka = korvato::account;

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double micros(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1000.0; }

// The window's large account of `invoices` invoices (or a small or empty one) as a file.
QString writeAccount(const QString &dir, int invoices) {
    const ka::Account account = makeWindowAccount(invoices);
    const QString path = dir + QStringLiteral("/ucet-%1.korvato").arg(invoices);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(QByteArray::fromStdString(ka::writeAccountFile(account)));
    return path;
}

accountwindow::AccountWindow *openShown(const QString &path) {
    auto *window = accountwindow::AccountWindow::open(nullptr, path);
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    QApplication::processEvents();
    return window;
}

// What a closed window leaves to do is done before the next sample starts.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The two accounts' samples taken in turns, so that the load of a shared machine weighs on
// both alike; the medians of each.
std::pair<double, double> openTimes(const QString &first, const QString &second) {
    std::vector<double> samples[2];
    for (int i = 0; i < 22; ++i) {
        QElapsedTimer timer;
        timer.start();
        accountwindow::AccountWindow *window = openShown(i % 2 ? second : first);
        samples[i % 2].push_back(micros(timer));
        delete window;
        settle();
    }
    return {median(samples[0]), median(samples[1])};
}

// Notes when the total has been painted with a text other than the one it showed before the
// edit: that paint is what the user sees.
class PaintWatch : public QObject {
public:
    PaintWatch(QLabel *label, QString before) : m_label(label), m_before(std::move(before)) {
        label->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_label && event->type() == QEvent::Paint && m_label->text() != m_before) {
            m_painted = true;
        }
        return false;
    }

private:
    QLabel *m_label;
    QString m_before;
    bool m_painted = false;
};

// The amount cell edited: the first invoice's, or the first payment's; the two amounts it takes
// in turns, the first the one it holds.
struct EditedCell {
    const char *table;
    int column;
    const char *amounts[2];
};
constexpr EditedCell kInvoiceAmount{"grdFaktury", 3, {"1 000,00", "1 000,01"}};
constexpr EditedCell kPaymentAmount{"grdUhrady", 1, {"200,00", "200,01"}};

// One account's window, one amount cell of its first row edited again and again.
class Editing {
public:
    Editing(const QString &path, EditedCell cell) : m_window(openShown(path)), m_cell(cell) {
        if (!m_window) return;
        m_view = m_window->findChild<QTableView *>(QString::fromLatin1(cell.table));
        m_total = m_window->findChild<QLabel *>(QStringLiteral("lblCelkem"));
    }
    ~Editing() { delete m_window; }
    bool ok() const { return m_window != nullptr; }

    // One edit, or -1 when it did not show.
    double edit() {
        const QModelIndex cell = m_view->model()->index(0, m_cell.column);
        // As the user does it: the cell's editor opened and the new amount typed into it; the
        // figures change with every edit.
        m_view->setFocus();
        m_view->setCurrentIndex(cell);
        m_view->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(m_view->indexWidget(cell));
        if (!editor) return -1;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(m_cell.amounts[m_odd ? 0 : 1]));
        m_odd = !m_odd;
        QApplication::processEvents();
        PaintWatch watch(m_total, m_total->text());
        QElapsedTimer timer;
        timer.start();
        // From the key press until the new total is on the screen and nothing waits to be
        // painted: the delegate commits Enter's edit through a queued call.
        QTest::keyClick(editor, Qt::Key_Return);
        while (!watch.painted() && timer.elapsed() < 60'000) QApplication::processEvents();
        QApplication::processEvents();
        return watch.painted() ? micros(timer) : -1;
    }

private:
    accountwindow::AccountWindow *m_window = nullptr;
    EditedCell m_cell;
    QTableView *m_view = nullptr;
    QLabel *m_total = nullptr;
    bool m_odd = false;
};

// The two accounts' edits in turns of seven, one window open at a time (a second window would
// be repainted as the focus moves between them); the medians of each.
std::pair<double, double> editTimes(const QString &first, const QString &second, EditedCell cell) {
    std::vector<double> samples[2];
    for (int round = 0; round < 6; ++round) {
        {
            Editing editing(round % 2 ? second : first, cell);
            if (!editing.ok()) return {-1, -1};
            for (int i = 0; i < 7; ++i) {
                const double sample = editing.edit();
                if (sample < 0) return {-1, -1};
                samples[round % 2].push_back(sample);
            }
        }
        settle();
    }
    return {median(samples[0]), median(samples[1])};
}

long peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char **argv) {
    // As the program's own main does first: the memory measured is the program's.
    platform::keepFreedMemory();
    platform::useQuickAccountFileReading(KORVATO_ACCOUNTREADING_LIBRARY);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::MessageBox::setTestMode(true);
    QTemporaryDir temp;
    platform::SettingsStore::setFilePathForTesting(temp.path() + QStringLiteral("/Korvato.conf"));

    // A child process: open one account and print the peak memory.
    if (argc == 3 && QByteArray(argv[1]) == "memory") {
        accountwindow::AccountWindow *window = openShown(QString::fromLocal8Bit(argv[2]));
        if (!window) return 1;
        std::printf("%ld\n", peakKiB());
        return 0;
    }

    // A child process: the overview of a folder computed and shown, and its peak memory.
    if (argc == 3 && QByteArray(argv[1]) == "overview-memory") {
        platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
        if (!platform::AccountSettings::setOverviewFolder(QString::fromLocal8Bit(argv[2]))) {
            return 1;
        }
        auto *window = overviewwindow::OverviewWindow::open(nullptr);
        if (!QTest::qWaitForWindowExposed(window)) return 1;
        QElapsedTimer waited;
        waited.start();
        while (window->computing() || !window->overview()) {
            if (waited.elapsed() > 600'000) return 1;
            QTest::qWait(5);
        }
        QApplication::processEvents();
        std::printf("%ld %zu\n", peakKiB(), window->overview()->rows.size());
        return 0;
    }

    const QString empty = writeAccount(temp.path(), 0);
    const QString small = writeAccount(temp.path(), 10);
    const QString large = writeAccount(temp.path(), 10'000);

    const auto [editSmall, editLarge] = editTimes(small, large, kInvoiceAmount);
    std::printf("one edit to the painted total, 10 invoices      %10.0f us\n", editSmall);
    std::printf("one edit to the painted total, 10 000 invoices  %10.0f us  ratio %.1fx\n",
                editLarge, editLarge / editSmall);
    // A payment's amount: the payments are read and sorted again.
    const auto [paymentSmall, paymentLarge] = editTimes(small, large, kPaymentAmount);
    std::printf("  a payment's amount instead, 10 invoices       %10.0f us\n", paymentSmall);
    std::printf("  a payment's amount instead, 10 000 invoices   %10.0f us  ratio %.1fx\n",
                paymentLarge, paymentLarge / paymentSmall);
    // "edit" alone: the edits' figures only, for a profiler to look at them without the rest.
    if (argc == 2 && QByteArray(argv[1]) == "edit") return 0;

    const auto [openEmpty, openLarge] = openTimes(empty, large);
    std::printf("opening, empty account                          %10.0f us\n", openEmpty);
    std::printf("opening, 10 000 invoices                        %10.0f us  ratio %.1fx\n",
                openLarge, openLarge / openEmpty);
    // Of that, the file's bytes read into an account, without the window: what the JSON parser
    // costs, with the room after the bytes that the window leaves for it.
    {
        QFile file(large);
        if (!file.open(QIODevice::ReadOnly)) return 1;
        QByteArray bytes = file.readAll();
        const auto size = static_cast<std::size_t>(bytes.size());
        bytes.append(QByteArray(ka::kAccountFileReadingRoom, '\0'));
        std::vector<double> samples;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            const ka::AccountFileResult read = ka::readAccountFile(
                std::string_view(bytes.constData(), size), ka::kAccountFileReadingRoom);
            samples.push_back(micros(timer));
            if (!read.ok()) return 1;
        }
        std::printf("  of which the file read alone (%.1f MB)         %10.0f us\n",
                    static_cast<double>(size) / 1e6, median(samples));
    }

    auto peak = [&](const QString &path) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("memory"), path});
        child.waitForFinished(600'000);
        return child.readAllStandardOutput().trimmed().toDouble();
    };
    const double memoryEmpty = peak(empty);
    const double memoryLarge = peak(large);
    std::printf("peak memory, empty account                      %10.1f MiB\n", memoryEmpty / 1024);
    std::printf("peak memory, 10 000 invoices                    %10.1f MiB  ratio %.2fx\n",
                memoryLarge / 1024, memoryLarge / memoryEmpty);

    // The overview's window, an empty folder against 1 000 accounts of 10 invoices and 30
    // payments each.
    const QString emptyFolder = temp.path() + QStringLiteral("/prazdna");
    const QString fullFolder = temp.path() + QStringLiteral("/ucty");
    if (!QDir().mkpath(emptyFolder) || !QDir().mkpath(fullFolder)) return 1;
    bench::writeOverviewFolder(fullFolder.toStdString());
    auto overviewPeak = [&](const QString &folder, std::size_t rows) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("overview-memory"), folder});
        child.waitForFinished(600'000);
        const QList<QByteArray> answer = child.readAllStandardOutput().trimmed().split(' ');
        if (answer.size() != 2 || answer[1].toULongLong() != rows) return -1.0;
        return answer[0].toDouble();
    };
    const double overviewEmpty = overviewPeak(emptyFolder, 0);
    const double overviewFull = overviewPeak(fullFolder, bench::kFiles);
    if (overviewEmpty <= 0 || overviewFull <= 0) {
        std::fprintf(stderr, "the overview's window did not show its folder\n");
        return 1;
    }
    std::printf("peak memory, overview of an empty folder        %10.1f MiB\n",
                overviewEmpty / 1024);
    std::printf(
        "peak memory, overview of 1 000 accounts         %10.1f MiB  ratio %.2fx "
        "(at most 1.5x)\n",
        overviewFull / 1024, overviewFull / overviewEmpty);
    return 0;
}
