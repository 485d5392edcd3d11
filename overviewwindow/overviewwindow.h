#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <thread>

#include "accountwindow/accountprint.h"
#include "core/overview/overview.h"

class QAction;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSortFilterProxyModel;
class QTableView;

namespace platform {
class Printer;
}

namespace widgets {
class DateField;
}

namespace overviewwindow {

class AgingChart;
class DebtorsModel;

// "frmPrehled": every debtor of one folder of account files, each account computed to one
// "Ke dni": what is left to pay, since when, and the unpaid principal by its age. The accounts
// are computed off the window's thread, on every core; the window follows the folder, so a
// saved account shows its new figures.
class OverviewWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit OverviewWindow(QWidget *owner = nullptr);
    ~OverviewWindow() override;

    // The overview over `owner`, one for the program: raised where it is open already.
    static OverviewWindow *open(QWidget *owner);

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    // Whether a computation is under way.
    bool computing() const { return m_computing; }
    const korvato::overview::Overview *overview() const;

signals:
    // Each computation's end, shown or not.
    void computed();

protected:
    // ISDOC invoices and bank statements dropped on the window go into the folder's accounts.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    // Computes the folder anew to the day shown; one under way gives way to it.
    void refresh();
    void showOverview(std::shared_ptr<const korvato::overview::Overview> overview, QString problem);
    void showAging();
    void openSelected();
    void chooseFolder();
    void exportCsv();
    // The debtors the table shows, on paper, into a PDF and in the preview.
    bool printable();
    bool printOn(platform::Printer &printer);
    accountwindow::OutgoingDocument outgoing();
    void printOnPrinter();
    void saveAsPdf();
    void showPreview();
    void writeLetters();
    // Invoices, then statements, brought into the folder's accounts (intakedialog.h).
    void bringIn(const QStringList &invoices, const QStringList &statements);

    QString m_folder;
    DebtorsModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_table = nullptr;
    widgets::DateField *m_asOf = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_agingCaption = nullptr;
    QLabel *m_agingText = nullptr;
    AgingChart *m_chart = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_letters = nullptr;  // "Výzvy k úhradě...", while an overview is shown
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_refreshSoon;   // changes in the folder come in bursts: one computation for each
    QTimer m_showProgress;  // the progress bar, for a computation longer than a moment
    std::jthread m_worker;
    quint64 m_generation = 0;  // of the computation whose result is awaited
    bool m_computing = false;
};

}  // namespace overviewwindow
