#include "dialogs/ratesupdatedialog.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/twips.h"
#include "widgets/datefield.h"
#include "widgets/kit.h"

using widgets::button;
using widgets::label;

using namespace Qt::StringLiterals;

namespace {

const QString kMessageTitle = u"Korvato"_s;

int &timeoutMs() {
    static int value = platform::kRatesDownloadTimeoutMs;
    return value;
}

void tell(QWidget *owner, const platform::RatesUpdateOutcome &outcome) {
    if (!outcome.ok) platform::MessageBox::beep();
    platform::MessageBox::show(
        owner, kMessageTitle, outcome.lines,
        outcome.ok ? platform::MessageIcon::Information : platform::MessageIcon::Warning);
}

QString fileName(const QUrl &url) { return url.fileName(); }

}  // namespace

RatesDownloadDialog::RatesDownloadDialog(QWidget *owner, int timeout)
    : QDialog(owner, widgets::fixedWindowFlags()) {
    widgets::setUpFixedWindow(*this, u"frmAktualizaceSazeb"_s, u"Aktualizace sazeb ČNB"_s,
                              {5400, 1680});
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    // clang-format off
    // control                                      left   top  width height text
    m_status = label(this, u"lblStav"_s,             120,  120, 5160,  375, u"Spojuji se se serverem ČNB..."_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"prgPrubeh"_s);
    m_progress->setGeometry(platform::twipsRect(     120,  555, 5160,  330));
    QPushButton *cancel = button(this, u"cmdStorno"_s, 4065, 1065, 1215,  375, u"Storno"_s);
    // clang-format on
    m_progress->setRange(0, 0);  // busy until a size is known
    m_progress->setAccessibleName(u"Průběh stahování"_s);
    connect(cancel, &QPushButton::clicked, this, &RatesDownloadDialog::reject);
    cancel->setFocus();

    m_update = std::make_unique<platform::RatesDownloadUpdate>(timeout);
    m_update->start(
        [this](int file, qint64 received, qint64 total) { showProgress(file, received, total); },
        [this](const platform::RatesUpdateOutcome &outcome) { finish(outcome); });
}

RatesDownloadDialog::~RatesDownloadDialog() = default;

void RatesDownloadDialog::showProgress(int file, qint64 received, qint64 total) {
    const QList<QUrl> urls = platform::cnbHistoryUrls();
    m_status->setText(u"Stahuji soubor %1 ze %2: %3"_s.arg(file + 1)
                          .arg(urls.size())
                          .arg(fileName(urls.value(file))));
    if (total > 0) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(static_cast<int>(1000 * std::min(received, total) / total));
    } else {
        m_progress->setRange(0, 0);
    }
}

void RatesDownloadDialog::finish(const platform::RatesUpdateOutcome &outcome) {
    QWidget *owner = parentWidget();
    // The window goes first, so that the message stands over the main window alone.
    hide();
    tell(owner, outcome);
    close();
}

void RatesDownloadDialog::reject() {
    // The download ends through its own path, which tells the user and closes the window.
    if (m_update) m_update->cancel();
}

RatesFromFilesDialog::RatesFromFilesDialog(QWidget *owner, QList<platform::RatesFile> files,
                                           const QDate &day)
    : QDialog(owner, widgets::fixedWindowFlags()), m_files(std::move(files)) {
    widgets::setUpFixedWindow(*this, u"frmNacistSazby"_s, u"Načíst sazby ČNB ze souboru"_s,
                              {5400, 2160});
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    QStringList names;
    for (const platform::RatesFile &file : m_files) names.append(QFileInfo(file.path).fileName());

    // clang-format off
    // control                                          left   top  width height text
    QLabel *files1 = label(this, u"lblSoubory"_s,        120,  120, 5160,  375, u"Soubory: "_s + names.join(u", "_s));
    QLabel *caption = label(this, u"lblUplneDo"_s,       120,  600, 3480,  495, u"Sazby v souborech jsou úplné do (den, kdy byly soubory staženy):"_s);
    m_day = new widgets::DateField(this);
    m_day->setObjectName(u"dteUplneDo"_s);
    m_day->setGeometry(platform::twipsRect(             3720,  600, 1560,  330));
    QPushButton *load = button(this, u"cmdNacist"_s,    2730, 1545, 1215,  375, u"Načíst"_s);
    QPushButton *cancel = button(this, u"cmdStorno"_s,  4065, 1545, 1215,  375, u"Storno"_s);
    // clang-format on
    files1->setWordWrap(true);
    caption->setWordWrap(true);
    widgets::captionFor(caption, m_day);
    m_day->setCalendarPopup(true);
    m_day->setMaximumDate(platform::Clock::today());
    m_day->setDate(day);
    load->setDefault(true);
    connect(load, &QPushButton::clicked, this, &RatesFromFilesDialog::load);
    connect(cancel, &QPushButton::clicked, this, &RatesFromFilesDialog::reject);
    m_day->setFocus();
}

void RatesFromFilesDialog::load() {
    QStringList names;
    for (const platform::RatesFile &file : m_files) names.append(QFileInfo(file.path).fileName());
    const platform::RatesUpdateOutcome outcome = platform::updateRatesFromFiles(
        m_files, m_day->date(), u"ze souboru %1"_s.arg(names.join(u", "_s)));
    QWidget *owner = parentWidget();
    hide();
    tell(owner, outcome);
    close();
}

namespace ratesupdate {

void download(QWidget *owner) {
    auto *dialog = new RatesDownloadDialog(owner, timeoutMs());
    widgets::centreOnScreen(*dialog, owner);
    dialog->show();
}

void fromFiles(QWidget *owner) {
    const QStringList paths = platform::askOpenFileNames(
        owner,
        {u"Načíst sazby ČNB ze souboru"_s, u"Historie sazeb ČNB (*.txt);;Všechny soubory (*)"_s});
    if (paths.isEmpty()) return;
    if (paths.size() > 2) {
        tell(owner, {false,
                     false,
                     {u"Vyberte nejvýše dva soubory: historii repo sazby a historii diskontní "
                      "sazby."_s}});
        return;
    }
    QList<platform::RatesFile> files;
    QDate day;
    for (const QString &path : paths) {
        platform::RatesFile file;
        QStringList errorLines;
        if (!platform::readRatesFile(path, file, errorLines)) {
            tell(owner, {false, false, errorLines});
            return;
        }
        files.append(file);
        // Neither file is known to be complete after the day it was saved.
        const QDate saved = platform::ratesFileDay(path);
        if (!day.isValid() || saved < day) day = saved;
    }
    auto *dialog = new RatesFromFilesDialog(owner, files, std::min(day, platform::Clock::today()));
    widgets::centreOnScreen(*dialog, owner);
    dialog->show();
}

void setTimeoutForTesting(int timeout) { timeoutMs() = timeout; }

}  // namespace ratesupdate
