#include "overviewwindow/letterbatchdialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accountwindow/cells.h"
#include "letter/letterbatch.h"
#include "letter/letterdialog.h"
#include "overviewwindow/progressposter.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/printinglibrary.h"
#include "platform/qtext.h"
#include "platform/statutoryrates.h"

using namespace Qt::StringLiterals;

namespace overviewwindow {

namespace {

namespace ov = korvato::overview;

// As the overview's table and totals write amounts.
// "Dlužník a.s. (ucet.korvato)", or the file alone where it names no debtor.
QString named(const letter::BatchDebtor &debtor) {
    return debtor.debtor.isEmpty() ? debtor.file : debtor.debtor + u" ("_s + debtor.file + u')';
}

// A heading with its count and the lines under it, indented; nothing for no lines.
void addPart(QStringList &text, const QString &heading, const QStringList &lines) {
    if (lines.isEmpty()) return;
    text.append(heading + u": "_s + QString::number(lines.size()));
    for (const QString &line : lines) text.append(u"    "_s + line);
}

}  // namespace

LetterBatchDialog::LetterBatchDialog(const ov::Overview &overview,
                                     std::span<const std::size_t> rows, const QString &folder,
                                     QWidget *parent)
    : QDialog(parent), m_asOf(overview.asOf) {
    setObjectName(u"frmVyzvy"_s);
    setWindowTitle(u"Výzvy k úhradě"_s);

    // The debtors as the overview shows them; the letters read each file anew.
    std::vector<std::size_t> chosen(rows.begin(), rows.end());
    if (chosen.empty()) {
        for (std::size_t i = 0; i < overview.rows.size(); ++i) chosen.push_back(i);
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    int owingNothing = 0;
    int unusable = 0;
    for (const std::size_t i : chosen) {
        if (i >= overview.rows.size()) continue;
        const ov::Row &row = overview.rows[i];
        m_files.push_back(row.path);
        if (!row.ok()) {
            ++unusable;
        } else if (ov::letterChoice(row.remaining.total, std::nullopt) == ov::LetterChoice::Send) {
            ++m_owing;
        } else {
            ++owingNothing;
        }
    }

    // Lines of their own rather than wrapped: the dialog's layout does not ask a wrapped label
    // for its height, and would squeeze the fields under it.
    const QString whomText =
        rows.empty()
            ? u"V přehledu není nikdo vybrán: výzvy pro všechny jeho dlužníky (%1),\n"_s.arg(
                  m_files.size())
            : u"Výzvy pro dlužníky vybrané v přehledu (%1 z %2),\n"_s.arg(m_files.size())
                  .arg(overview.rows.size());
    auto *whom = new QLabel(whomText +
                            u"účty spočítané ke dni %1."_s.arg(accountwindow::formatDate(m_asOf)));
    whom->setObjectName(u"lblKomu"_s);
    auto *count = new QLabel(
        u"Výzvu dostane dlužníků: %1. Nedluží nic: %2. Soubor nelze "
        u"použít: %3."_s.arg(m_owing)
            .arg(owingNothing)
            .arg(unusable));
    count->setObjectName(u"lblPocet"_s);

    auto *form = new QFormLayout;
    m_fields = new letter::LetterOptionsFields(form, this);
    // A letter dated before the overview's day would claim interest of days still to come.
    m_fields->dateField()->setDate(std::max(platform::Clock::today(), platform::toQDate(m_asOf)));
    m_folder = new QLineEdit(QDir::toNativeSeparators(folder));
    m_folder->setObjectName(u"txtSlozka"_s);
    m_folder->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    m_browse = new QPushButton(u"P&rocházet..."_s);
    m_browse->setObjectName(u"cmdProchazet"_s);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    auto *folderLabel = new QLabel(u"&Cílová složka:"_s);
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);

    m_state = new QLabel;
    m_state->setObjectName(u"lblStav"_s);
    m_state->setWordWrap(true);
    // The note wraps, and keeps the three lines its longest text takes.
    m_state->setMinimumHeight(fontMetrics().lineSpacing() * 3);
    m_progress = new QProgressBar;
    m_progress->setObjectName(u"prgVyzvy"_s);
    m_progress->setAccessibleName(u"Průběh zápisu výzev"_s);
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_summary = new QPlainTextEdit;
    m_summary->setObjectName(u"txtSouhrn"_s);
    m_summary->setAccessibleName(u"Souhrn"_s);
    m_summary->setReadOnly(true);
    m_summary->setMinimumHeight(fontMetrics().lineSpacing() * 8);
    auto *summaryLabel = new QLabel(u"S&ouhrn:"_s);
    summaryLabel->setBuddy(m_summary);
    summaryLabel->hide();
    m_summary->hide();

    auto *buttons = new QDialogButtonBox;
    m_write = buttons->addButton(u"&Zapsat výzvy"_s, QDialogButtonBox::AcceptRole);
    m_write->setObjectName(u"cmdZapsat"_s);
    m_write->setDefault(true);
    m_cancel = buttons->addButton(u"&Storno"_s, QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(u"cmdStorno"_s);
    connect(m_write, &QPushButton::clicked, this, &LetterBatchDialog::start);
    connect(buttons, &QDialogButtonBox::rejected, this, &LetterBatchDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &LetterBatchDialog::chooseFolder);
    // Once the letters are written, "Zavřít" takes the two buttons' place; made only then, so
    // that a screen reader meets no hidden button before.
    connect(this, &LetterBatchDialog::lettersWritten, buttons, [this, buttons, summaryLabel] {
        summaryLabel->setVisible(m_summary->isVisible());
        // The box lays its buttons out anew as one is added, showing them all: the two go after.
        QPushButton *close = buttons->addButton(u"&Zavřít"_s, QDialogButtonBox::RejectRole);
        close->setObjectName(u"cmdZavrit"_s);
        m_write->hide();
        m_cancel->hide();
        close->setDefault(true);
        close->setFocus();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(whom);
    layout->addWidget(count);
    layout->addLayout(form);
    layout->addWidget(m_state);
    layout->addWidget(m_progress);
    layout->addWidget(summaryLabel);
    layout->addWidget(m_summary, 1);
    layout->addWidget(buttons);

    connect(m_fields, &letter::LetterOptionsFields::changed, this, &LetterBatchDialog::refresh);
    connect(m_folder, &QLineEdit::textChanged, this, &LetterBatchDialog::refresh);
    refresh();
}

LetterBatchDialog::~LetterBatchDialog() {
    // The letter under way is finished; nothing the work posts arrives after the dialog is gone.
    m_worker.request_stop();
    if (m_worker.joinable()) m_worker.join();
}

void LetterBatchDialog::refresh() {
    if (m_running || m_finished) return;
    QString problem;
    if (const std::optional<std::string> options =
            korvato::letter::optionsProblem(m_fields->options(), m_asOf)) {
        problem = platform::toQString(*options);
    } else if (m_folder->text().trimmed().isEmpty()) {
        problem = u"Zadejte složku, do které se výzvy zapíší."_s;
    } else if (m_owing == 0) {
        problem = u"Nikdo z těchto dlužníků nedluží: není komu výzvu poslat."_s;
    }
    m_state->setText(problem.isEmpty()
                         ? u"Každá výzva se zapíše jako PDF; soubor, který ve složce už je, "
                           u"se nepřepíše a nová výzva dostane jméno s číslem."_s
                         : problem);
    m_write->setEnabled(problem.isEmpty());
}

void LetterBatchDialog::chooseFolder() {
    const QString chosen =
        platform::askFolder(this, u"Složka pro výzvy"_s, m_folder->text().trimmed());
    if (!chosen.isEmpty()) m_folder->setText(QDir::toNativeSeparators(chosen));
}

void LetterBatchDialog::start() {
    if (m_running || m_finished || !m_write->isEnabled()) return;
    // The library is loaded here, on the window's thread, before the work draws with it.
    QString unavailable;
    if (!platform::loadPrintingModule(unavailable)) {
        platform::MessageBox::beep();
        platform::MessageBox::show(this, windowTitle(), {u"Výzvy nelze zapsat."_s, unavailable},
                                   platform::MessageIcon::Warning);
        return;
    }
    letter::BatchRequest request;
    request.files = m_files;
    request.options = m_fields->options();
    request.asOf = m_asOf;
    request.folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    // The work keeps its own copy of the statutory rates, which the window's thread may read
    // anew meanwhile.
    const korvato::RateTable *rates = platform::statutoryRateTable();
    auto table = rates ? std::make_shared<const korvato::RateTable>(*rates) : nullptr;

    m_running = true;
    m_fields->setEnabled(false);
    for (QWidget *control : std::initializer_list<QWidget *>{m_folder, m_browse, m_write}) {
        control->setEnabled(false);
    }
    m_state->setText(u"Zapisuji výzvy do složky %1…"_s.arg(m_folder->text().trimmed()));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->setFocus();
    m_worker = std::jthread([this, request, table](std::stop_token stop) mutable {
        request.rates = table.get();
        auto result = std::make_shared<const letter::BatchResult>(
            letter::writeLetters(request, stop, progressPoster(m_progress, [] { return true; })));
        QMetaObject::invokeMethod(
            this, [this, result] { finish(*result); }, Qt::QueuedConnection);
    });
}

void LetterBatchDialog::reject() {
    // Storno while the letters are written stops them after the one under way; the dialog
    // stays to say what was done.
    if (m_running) {
        m_worker.request_stop();
        m_cancel->setEnabled(false);
        m_state->setText(u"Zastavuji po výzvě, která se právě zapisuje…"_s);
        return;
    }
    QDialog::reject();
}

void LetterBatchDialog::finish(const letter::BatchResult &result) {
    m_worker.join();
    m_running = false;
    m_finished = true;
    m_progress->hide();
    QString headline;
    if (!result.problem.isEmpty()) {
        headline = u"Výzvy nelze zapsat: "_s + result.problem;
    } else {
        // The folder is named in the summary below, where a long one takes a line of its own.
        headline = u"Zapsáno výzev: %1."_s.arg(result.written.size());
        if (!result.failures.empty()) {
            headline += u" Souborů, které nelze použít: %1."_s.arg(result.failures.size());
        }
        if (result.notDone > 0) {
            headline =
                u"Zastaveno. "_s + headline + u" Nezpracováno souborů: %1."_s.arg(result.notDone);
        }
    }
    m_state->setText(headline);

    QStringList written, failures, owingNothing, noCode;
    for (const letter::BatchLetter &letter : result.written) {
        written.append(QFileInfo(letter.pdf).fileName() + u" – "_s + named(letter.debtor) +
                       u", "_s + accountwindow::moneyText(letter.debtor.total));
        if (!letter.note.isEmpty()) noCode.append(letter.debtor.file + u": "_s + letter.note);
    }
    for (const letter::BatchFailure &failure : result.failures) {
        failures.append(failure.debtor.file + u": "_s + failure.reason);
    }
    for (const letter::BatchDebtor &debtor : result.owingNothing)
        owingNothing.append(named(debtor));
    QStringList text;
    if (result.problem.isEmpty()) text.append(u"Složka: "_s + m_folder->text().trimmed());
    addPart(text, u"Nelze použít"_s, failures);
    addPart(text, u"Zapsané výzvy"_s, written);
    addPart(text, u"Bez QR kódu pro platbu"_s, noCode);
    addPart(text, u"Nedluží nic, výzvu nedostali"_s, owingNothing);
    m_summary->setPlainText(text.join(u'\n'));
    m_summary->setVisible(!text.isEmpty());
    emit lettersWritten();
}

}  // namespace overviewwindow
