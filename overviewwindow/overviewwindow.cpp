/*
 * Runs the window that lists the account files of a chosen folder with what each debtor owes on a
 * chosen day. A change of folder or day, F5, a change in the folder's contents, or files brought
 * in calls refresh. refresh computes the overview on a worker thread and posts the result back,
 * and each refresh takes a new generation number, so results and progress from an older one are
 * dropped. showOverview puts the result into DebtorsModel, which the table shows through a sorting
 * and filtering proxy, and fills the totals and the aging chart; the chart follows the table's
 * selection. Printing, PDF, preview, CSV export and demand letters all work from the current
 * overview and the table's rows.
 */
#include "overviewwindow/overviewwindow.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "accountwindow/accountprint.h"
#include "accountwindow/accountwindow.h"
#include "accountwindow/cells.h"
#include "accountwindow/filing.h"
#include "bankimport/statementimport.h"
#include "core/account/statementformat.h"
#include "core/overview/overviewformat.h"
#include "overviewwindow/debtorsmodel.h"
#include "overviewwindow/intakedialog.h"
#include "overviewwindow/letterbatchdialog.h"
#include "overviewwindow/overviewprint.h"
#include "overviewwindow/progressposter.h"
#include "platform/accountsettings.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/qtext.h"
#include "platform/statutoryrates.h"
#include "widgets/datefield.h"

using namespace Qt::StringLiterals;

namespace overviewwindow {

namespace ov = korvato::overview;

namespace {

const QString kTitle = u"Přehled dlužníků – Korvato"_s;
// The one open overview window. The QPointer turns null when the window, deleted on close, is
// gone, so open then makes a new one.
QPointer<OverviewWindow> g_open;

QString bandText(ov::AgeBand band) { return platform::toQString(ov::ageBandText(band)); }

// The aging as lines of text, the same figures the chart draws: for a screen reader and for
// copying.
QString agingLines(const ov::Aging &aging) {
    QStringList lines;
    for (std::size_t band = 0; band < ov::kAgeBandCount; ++band) {
        const auto which = static_cast<ov::AgeBand>(band);
        lines.append(bandText(which) + u": "_s + accountwindow::moneyText(aging[which]));
    }
    return lines.join(u'\n');
}

}  // namespace

// The unpaid principal by its age as bars, the overdue ones in the highlight colour.
class AgingChart : public QWidget {
public:
    explicit AgingChart(QWidget *parent) : QWidget(parent) {
        setObjectName(u"grafVekova"_s);
        setAccessibleName(u"Graf věkové struktury"_s);
        setMinimumSize(360, 150);
    }

    void setAging(const ov::Aging &aging, const QString &text) {
        m_aging = aging;
        setAccessibleDescription(text);
        setToolTip(text);
        update();
    }

protected:
    // Splits the width into one slot per band. Each bar takes two thirds of its slot and is
    // centred, with the band's name below a baseline, and the largest band fills the whole bar
    // height.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const QRect area = rect().adjusted(4, 4, -4, -4);
        const int labels = metrics.height() + 4;
        const int bars = area.height() - labels;
        korvato::account::Money highest = 0;
        for (const auto principal : m_aging.principal) highest = std::max(highest, principal);
        const int slot = area.width() / int(ov::kAgeBandCount);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.left(), area.top() + bars, area.right(), area.top() + bars);
        for (std::size_t band = 0; band < ov::kAgeBandCount; ++band) {
            const int x = area.left() + int(band) * slot;
            const korvato::account::Money principal = m_aging.principal[band];
            // The bar's height in whole pixels of the tallest; an amount above none shows.
            const int height = highest > 0 ? std::max(principal > 0 ? 1 : 0,
                                                      int((__int128(principal) * bars) / highest))
                                           : 0;
            const QRect bar(x + slot / 6, area.top() + bars - height, slot * 2 / 3, height);
            // The first band is drawn in the neutral Mid colour and the later ones in the
            // highlight.
            painter.fillRect(bar, band == 0 ? palette().color(QPalette::Mid)
                                            : palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(
                QRect(x, area.top() + bars + 2, slot, labels), Qt::AlignHCenter | Qt::AlignTop,
                metrics.elidedText(bandText(static_cast<ov::AgeBand>(band)), Qt::ElideRight, slot));
        }
    }

private:
    ov::Aging m_aging;
};

// The proxy sorts by DebtorsModel's SortRole rather than the displayed text. With key column -1 it
// filters on every column, ignoring case.
OverviewWindow::OverviewWindow(QWidget *owner) : QMainWindow(owner, Qt::Window) {
    setObjectName(u"frmPrehled"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    m_model = new DebtorsModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(DebtorsModel::SortRole);
    m_sorted->setFilterKeyColumn(-1);
    m_sorted->setFilterCaseSensitivity(Qt::CaseInsensitive);
    buildLayout();
    buildMenus();

    // A saved account is written beside its old file and renamed over it, which changes the
    // folder; the changes of one save, or of many files copied in, make one computation.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_refreshSoon.start(); });
    // The recomputation starts 300 ms after the last change, and each new change restarts the
    // timer.
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(300);
    connect(&m_refreshSoon, &QTimer::timeout, this, &OverviewWindow::refresh);
    // The progress bar appears only if a computation is still running 300 ms after it began;
    // showOverview stops this timer and hides the bar.
    m_showProgress.setSingleShot(true);
    m_showProgress.setInterval(300);
    connect(&m_showProgress, &QTimer::timeout, m_progress, &QWidget::show);
    // Last in the constructor: setFolder needs the watcher and the labels, and its refresh needs
    // the date field, the status label and the progress bar built above.
    setFolder(platform::AccountSettings::overviewFolder());
    setAcceptDrops(true);
    resize(1040, 680);
}

OverviewWindow::~OverviewWindow() {
    // The computation under way ends with the files it has begun; nothing it posts arrives
    // after the window is gone.
    m_worker.request_stop();
    // Joined in the destructor's body, so the worker, which reaches this window's members, ends
    // while all of them still exist.
    if (m_worker.joinable()) m_worker.join();
}

OverviewWindow *OverviewWindow::open(QWidget *owner) {
    if (!g_open) g_open = new OverviewWindow(owner);
    g_open->show();
    g_open->raise();
    g_open->activateWindow();
    return g_open;
}

void OverviewWindow::buildLayout() {
    auto *client = new QWidget(this);
    client->setObjectName(u"prehledKlient"_s);
    auto *layout = new QVBoxLayout(client);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(u"Složka:"_s, client));
    m_folderLabel = new QLabel(client);
    m_folderLabel->setObjectName(u"lblSlozka"_s);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderRow->addWidget(m_folderLabel, 1);
    auto *change = new QPushButton(u"&Změnit složku..."_s, client);
    change->setObjectName(u"cmdSlozka"_s);
    connect(change, &QPushButton::clicked, this, &OverviewWindow::chooseFolder);
    folderRow->addWidget(change);
    layout->addLayout(folderRow);

    auto *choiceRow = new QHBoxLayout;
    auto *asOfLabel = new QLabel(u"Ke &dni:"_s, client);
    m_asOf = new widgets::DateField(client);
    m_asOf->setObjectName(u"dtpKeDni"_s);
    m_asOf->setAccessibleName(u"Ke dni"_s);
    m_asOf->setDate(platform::Clock::today());
    widgets::fitWidestDate(m_asOf);
    asOfLabel->setBuddy(m_asOf);
    // A new day recomputes at once, without the folder's delay.
    connect(m_asOf, &QDateEdit::dateChanged, this, &OverviewWindow::refresh);
    choiceRow->addWidget(asOfLabel);
    choiceRow->addWidget(m_asOf);
    choiceRow->addSpacing(24);
    auto *filterLabel = new QLabel(u"&Hledat:"_s, client);
    m_filter = new QLineEdit(client);
    m_filter->setObjectName(u"txtHledat"_s);
    m_filter->setAccessibleName(u"Hledat"_s);
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(u"dlužník, IČO nebo soubor"_s);
    filterLabel->setBuddy(m_filter);
    // The filter text goes straight to the proxy as a plain substring, so filtering needs no
    // recomputation.
    connect(m_filter, &QLineEdit::textChanged, m_sorted,
            &QSortFilterProxyModel::setFilterFixedString);
    choiceRow->addWidget(filterLabel);
    choiceRow->addWidget(m_filter, 1);
    layout->addLayout(choiceRow);

    auto *tableLabel = new QLabel(u"D&lužníci:"_s, client);
    layout->addWidget(tableLabel);
    m_table = new QTableView(client);
    m_table->setObjectName(u"tblPrehled"_s);
    m_table->setAccessibleName(u"Dlužníci"_s);
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    // Debtors start sorted by their total, largest first.
    m_table->sortByColumn(DebtorsModel::kTotal, Qt::DescendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    tableLabel->setBuddy(m_table);
    // Activation opens the current row's account.
    connect(m_table, &QTableView::activated, this, &OverviewWindow::openSelected);
    // The aging group follows the selection: selected debtors only, or all when none is selected.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OverviewWindow::showAging);
    layout->addWidget(m_table, 1);

    m_totals = new QLabel(client);
    m_totals->setObjectName(u"lblCelkem"_s);
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_totals);

    auto *aging = new QGroupBox(u"Věková struktura neuhrazené jistiny"_s, client);
    aging->setObjectName(u"frVekova"_s);
    auto *agingLayout = new QHBoxLayout(aging);
    m_chart = new AgingChart(aging);
    agingLayout->addWidget(m_chart, 1);
    auto *agingFigures = new QVBoxLayout;
    m_agingCaption = new QLabel(aging);
    m_agingCaption->setObjectName(u"lblVekovaCeho"_s);
    m_agingText = new QLabel(aging);
    m_agingText->setObjectName(u"lblVekova"_s);
    m_agingText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    agingFigures->addWidget(m_agingCaption);
    agingFigures->addWidget(m_agingText);
    agingFigures->addStretch(1);
    agingLayout->addLayout(agingFigures);
    layout->addWidget(aging);
    setCentralWidget(client);

    m_status = new QLabel(this);
    m_status->setObjectName(u"lblStav"_s);
    statusBar()->addWidget(m_status, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"prgPrehled"_s);
    m_progress->setAccessibleName(u"Průběh výpočtu"_s);
    m_progress->setRange(0, 100);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
}

// command adds an action to the Soubor menu, names it and connects it to a lambda that takes no
// arguments from triggered.
void OverviewWindow::buildMenus() {
    QMenu *file = menuBar()->addMenu(u"&Soubor"_s);
    file->setObjectName(u"mnuPrehledSoubor"_s);
    auto command = [this, file](const char *name, const QString &caption,
                                const QKeySequence &shortcut, auto slot) {
        QAction *action = file->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    command("mnuPrehledOtevrit", u"&Otevřít účet"_s, QKeySequence(), [this] { openSelected(); });
    command("mnuPrehledSlozka", u"Změnit &složku..."_s, QKeySequence(), [this] { chooseFolder(); });
    command("mnuPrehledObnovit", u"&Přepočítat"_s, QKeySequence(Qt::Key_F5), [this] { refresh(); });
    command("mnuPrehledCsv", u"&Export CSV..."_s, QKeySequence(), [this] { exportCsv(); });
    command("mnuPrehledTisk", u"&Tisk..."_s, QKeySequence(Qt::CTRL | Qt::Key_P),
            [this] { printOnPrinter(); });
    command("mnuPrehledPdf", u"Uložit jako PD&F..."_s, QKeySequence(), [this] { saveAsPdf(); });
    command("mnuPrehledNahled", u"Náhle&d tisku..."_s, QKeySequence(), [this] { showPreview(); });
    m_letters = command("mnuPrehledVyzvy", u"&Výzvy k úhradě..."_s, QKeySequence(),
                        [this] { writeLetters(); });
    // Letters need a computed overview; showOverview enables or disables this command with each
    // result.
    m_letters->setEnabled(false);
    // ISDOC files are brought in as invoices and bank files as statements.
    command("mnuPrehledIsdoc", u"Načíst faktury &ISDOC..."_s, QKeySequence(), [this] {
        bringIn(platform::askOpenFileNames(
                    this, {u"Načíst faktury ISDOC"_s, u"Faktury ISDOC (*.isdoc *.isdocx)"_s}),
                {});
    });
    command("mnuPrehledVypis", u"Načíst výpis z ban&ky..."_s, QKeySequence(), [this] {
        bringIn({},
                platform::askOpenFileNames(
                    this, {u"Načíst výpis z banky"_s,
                           u"Výpisy z banky (*.xml *.gpc *.abo *.txt);;Všechny soubory (*)"_s}));
    });
    file->addSeparator();
    command("mnuPrehledZavrit", u"&Zavřít"_s, QKeySequence(Qt::CTRL | Qt::Key_W),
            [this] { close(); });
}

// Watches only the folder now shown, so the previous path is removed first. A path that is not a
// directory is shown and computed but not watched.
void OverviewWindow::setFolder(const QString &folder) {
    if (!m_watcher->directories().isEmpty()) m_watcher->removePaths(m_watcher->directories());
    m_folder = QDir::cleanPath(folder);
    m_folderLabel->setText(QDir::toNativeSeparators(m_folder));
    if (QFileInfo(m_folder).isDir()) m_watcher->addPath(m_folder);
    refresh();
}

const korvato::overview::Overview *OverviewWindow::overview() const { return m_model->overview(); }

// Stopping m_refreshSoon keeps a folder change that is already pending from computing once more.
void OverviewWindow::refresh() {
    m_refreshSoon.stop();
    // Marks this computation. Results and progress checked against m_generation are dropped once a
    // newer refresh has begun.
    const quint64 generation = ++m_generation;
    m_computing = true;
    m_status->setText(u"Počítám účty ke dni %1…"_s.arg(
        accountwindow::formatDate(platform::fromQDate(m_asOf->date()))));
    m_progress->setValue(0);
    m_showProgress.start();

    ov::OverviewRequest request;
    request.asOf = platform::fromQDate(m_asOf->date());
    // The computation keeps its own copy of the statutory rates, which the window's thread may
    // read anew meanwhile.
    const korvato::RateTable *rates = platform::statutoryRateTable();
    // Without a rate table, the request's rates stay null.
    auto table = rates ? std::make_shared<const korvato::RateTable>(*rates) : nullptr;
    const std::filesystem::path folder = m_folder.toStdString();
    // A computation under way gives way: it stops after its files under way, and what it
    // would post is not this generation's.
    m_worker = std::jthread([this, generation, folder, request,
                             table](std::stop_token stop) mutable {
        // Pointed at the copy the lambda holds, which lives as long as the thread.
        request.rates = table.get();
        const ov::FolderListing listing = ov::listAccountFiles(folder);
        // A folder that cannot be listed ends the computation with its problem text and no
        // overview.
        if (listing.problem) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, problem = platform::toQString(*listing.problem)] {
                    if (generation == m_generation) showOverview(nullptr, problem);
                },
                Qt::QueuedConnection);
            return;
        }
        std::optional<ov::Overview> computed = ov::computeOverview(
            listing.files, request, stop,
            progressPoster(m_progress, [this, generation] { return generation == m_generation; }));
        // An empty result posts nothing.
        if (!computed) return;
        // Shared, so the queued call and setOverview hand on the same overview without copying its
        // rows.
        auto shared = std::make_shared<const ov::Overview>(std::move(*computed));
        QMetaObject::invokeMethod(
            this,
            [this, generation, shared] {
                if (generation == m_generation) showOverview(shared, {});
            },
            Qt::QueuedConnection);
    });
}

// Runs on the window's thread, and only for the latest generation.
void OverviewWindow::showOverview(std::shared_ptr<const korvato::overview::Overview> overview,
                                  QString problem) {
    m_showProgress.stop();
    m_progress->hide();
    m_computing = false;
    // The debtors selected stay selected across the computation, found by their files.
    QStringList selected;
    // Read before setOverview replaces the rows the selection refers to.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        selected.append(index.data(DebtorsModel::PathRole).toString());
    }
    m_model->setOverview(overview);
    m_letters->setEnabled(overview != nullptr);
    if (!overview) {
        m_status->setText(problem);
        m_totals->clear();
        showAging();
        emit computed();
        return;
    }
    // Reselects through the proxy, so a debtor hidden by the filter is not reselected.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        const QModelIndex index = m_sorted->index(row, 0);
        if (selected.contains(index.data(DebtorsModel::PathRole).toString())) {
            m_table->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Every column as wide as its texts, but a long reason does not push the figures away: it
    // is cut, and read whole in its tooltip.
    m_table->resizeColumnsToContents();
    const int widest = m_table->fontMetrics().averageCharWidth() * 40;
    for (int column : {int(DebtorsModel::kDebtor), int(DebtorsModel::kFile)}) {
        m_table->setColumnWidth(column, std::min(m_table->columnWidth(column), widest));
    }
    // Counts the files whose rows carry a problem instead of figures.
    const std::size_t unusable =
        std::size_t(std::count_if(overview->rows.begin(), overview->rows.end(),
                                  [](const ov::Row &row) { return !row.ok(); }));
    QString totals = u"Celkem: jistina %1, úrok %2, náklady %3, k úhradě %4"_s.arg(
        accountwindow::moneyText(overview->remaining.principal),
        accountwindow::moneyText(overview->remaining.interest),
        accountwindow::moneyText(overview->remaining.costs),
        accountwindow::moneyText(overview->remaining.total));
    if (unusable > 0) totals += u"; souborů, které nelze použít: %1"_s.arg(unusable);
    m_totals->setText(totals);
    m_status->setText(u"Ke dni %1 – účtů: %2, neuhrazených faktur: %3"_s.arg(
        accountwindow::formatDate(overview->asOf), QString::number(overview->rows.size()),
        QString::number(overview->unpaidInvoices)));
    showAging();
    emit computed();
}

// Maps each selected row of the proxy to its place in the overview. With none selected, the
// overview's own aging is used; without an overview, a default Aging is shown.
void OverviewWindow::showAging() {
    const ov::Overview *current = overview();
    ov::Aging aging;
    std::vector<std::size_t> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        rows.push_back(std::size_t(m_sorted->mapToSource(index).row()));
    }
    if (current) aging = rows.empty() ? current->aging : ov::agingOf(*current, rows);
    m_agingCaption->setText(rows.empty() ? u"Všichni dlužníci"_s
                                         : u"Vybraní dlužníci: %1"_s.arg(rows.size()));
    const QString text = agingLines(aging);
    m_agingText->setText(text);
    // The chart's description holds both the caption and the figures, so a screen reader gets
    // both.
    m_chart->setAging(aging, m_agingCaption->text() + u'\n' + text);
}

// Opens the current row, which activation sets, not every selected row; a row without a path opens
// nothing.
void OverviewWindow::openSelected() {
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid()) return;
    const QString path = current.data(DebtorsModel::PathRole).toString();
    if (!path.isEmpty()) accountwindow::AccountWindow::open(this, path);
}

// An empty answer changes nothing. The chosen folder is saved before it is shown, so the next
// window starts there.
void OverviewWindow::chooseFolder() {
    const QString chosen = platform::askFolder(this, u"Složka účtů"_s, m_folder);
    if (chosen.isEmpty()) return;
    platform::AccountSettings::setOverviewFolder(chosen);
    setFolder(chosen);
}

// Exports the whole overview, not the filtered table; a non-empty return from writeFileAtomically
// is the error shown with the path.
void OverviewWindow::exportCsv() {
    const ov::Overview *current = overview();
    if (!current) return;
    platform::SaveFileQuestion question;
    question.caption = u"Exportovat přehled do CSV"_s;
    question.proposedPath = m_folder + u"/prehled.csv"_s;
    question.filter = u"Soubory CSV (*.csv)"_s;
    question.defaultSuffix = u"csv"_s;
    const QString path = platform::askSaveFileName(this, question);
    if (path.isEmpty()) return;
    // The same table as the command line's csv.
    const std::string csv = ov::formatOverview(*current, korvato::account::StatementFormat::Csv);
    const QString error = accountwindow::writeFileAtomically(path, QByteArray::fromStdString(csv));
    if (!error.isEmpty()) {
        platform::MessageBox::show(
            this, kTitle,
            {u"Export do souboru %1 se nezdařil."_s.arg(QDir::toNativeSeparators(path)), error},
            platform::MessageIcon::Warning);
    }
}

// Guards the three printing commands. While nothing is computed it warns and adds the status text,
// which shows the computation or the folder's problem.
bool OverviewWindow::printable() {
    if (overview()) return true;
    platform::MessageBox::show(
        this, kTitle, {u"Přehled nelze vytisknout, dokud není spočítán."_s, m_status->text()},
        platform::MessageIcon::Warning);
    return false;
}

// Rows go in the proxy's order, so the paper shows the table's sort and filter; each row is mapped
// to its place in the overview for printOverview.
bool OverviewWindow::printOn(platform::Printer &printer) {
    std::vector<std::size_t> rows;
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        rows.push_back(std::size_t(m_sorted->mapToSource(m_sorted->index(row, 0)).row()));
    }
    std::unique_ptr<platform::TextDocument> document = printer.beginText(kOverviewDocumentName);
    return document && printOverview(*document, *m_model, rows,
                                     {QDir::toNativeSeparators(m_folder), m_filter->text()});
}

// Shared by printer, PDF and preview: each gets the window, the titles and a callback that prints
// the current table on the printer it sets up.
accountwindow::OutgoingDocument OverviewWindow::outgoing() {
    return {this, kTitle, kOverviewDocumentName, u"Přehled"_s,
            [this](platform::Printer &printer) { return printOn(printer); }};
}

void OverviewWindow::printOnPrinter() {
    if (printable()) accountwindow::printOnDefaultPrinter(outgoing());
}

void OverviewWindow::saveAsPdf() {
    if (printable()) {
        accountwindow::saveAsPdf(outgoing(), u"Uložit přehled jako PDF"_s,
                                 m_folder + u"/prehled.pdf"_s);
    }
}

void OverviewWindow::showPreview() {
    if (printable()) accountwindow::showPreview(outgoing());
}

void OverviewWindow::writeLetters() {
    const ov::Overview *current = overview();
    if (!current) return;
    // The selected debtors, or with none selected all of them; the dialog says which.
    std::vector<std::size_t> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        rows.push_back(std::size_t(m_sorted->mapToSource(index).row()));
    }
    // The letters go beside the accounts, in a folder of their own: the folder watched for the
    // accounts then changes once, when it is made, not with every letter.
    auto *dialog = new LetterBatchDialog(*current, rows, m_folder + u"/Výzvy"_s, this);
    // The dialog deletes itself when closed; open() shows it window-modal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Statements are brought in even when invoices were written, because their call stands left of ||
// and so is always made.
void OverviewWindow::bringIn(const QStringList &invoices, const QStringList &statements) {
    bool written = bringInInvoices(this, m_folder, invoices);
    written = bringInStatements(this, m_folder, statements) || written;
    // The folder's watcher would see the files too; the overview follows them at once.
    if (written) refresh();
}

// Accepts a drag only when its URLs include a file recognised as an invoice or a statement.
void OverviewWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls() && bankimport::droppedFiles(event->mimeData()).any()) {
        event->acceptProposedAction();
    }
}

// Sorts the dropped files into invoices and statements and files them as the menu commands do.
void OverviewWindow::dropEvent(QDropEvent *event) {
    const bankimport::DroppedFiles dropped = bankimport::droppedFiles(event->mimeData());
    event->acceptProposedAction();
    bringIn(dropped.invoices, dropped.statements);
}

}  // namespace overviewwindow
