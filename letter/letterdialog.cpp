#include "letter/letterdialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/documents/checksums.h"
#include "letter/letterprint.h"
#include "platform/accountsettings.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/regional.h"
#include "widgets/datefield.h"

namespace letter {

namespace {

using korvato::account::Party;
using korvato::letter::LetterKind;

korvato::Date toDate(const QDate &date) {
    return korvato::Date{std::chrono::year{date.year()},
                         std::chrono::month{static_cast<unsigned>(date.month())},
                         std::chrono::day{static_cast<unsigned>(date.day())}};
}

QString q(const std::string &text) { return platform::toQString(text); }

QLineEdit *lineEdit(const char *name, const std::string &text) {
    auto *edit = new QLineEdit(q(text));
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

LetterOptionsFields::LetterOptionsFields(QFormLayout *form, QWidget *dialog) : QObject(dialog) {
    m_demand = new QRadioButton(QStringLiteral("&Výzva k úhradě"));
    m_demand->setObjectName(QStringLiteral("optVyzva"));
    m_demand->setChecked(true);
    m_preAction = new QRadioButton(QStringLiteral("&Předžalobní výzva (§ 142a o. s. ř.)"));
    m_preAction->setObjectName(QStringLiteral("optPredzalobni"));
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(m_demand);
    kinds->addWidget(m_preAction);
    form->addRow(QStringLiteral("Druh:"), kinds);

    m_days = new QSpinBox;
    m_days->setObjectName(QStringLiteral("txtLhuta"));
    m_days->setRange(1, korvato::letter::kMaxDaysToPay);
    m_days->setValue(korvato::letter::kDefaultDaysToPay);
    m_days->setSuffix(QStringLiteral(" dní"));
    m_payBy = new QLabel;
    m_payBy->setObjectName(QStringLiteral("lblSplatnost"));
    auto *days = new QHBoxLayout;
    days->addWidget(m_days);
    days->addWidget(m_payBy, 1);
    auto *daysLabel = new QLabel(QStringLiteral("&Lhůta k úhradě:"));
    daysLabel->setBuddy(m_days);
    form->addRow(daysLabel, days);

    m_place = new QLineEdit;
    m_place->setObjectName(QStringLiteral("txtMisto"));
    // Room for a place name in the font's own measure, so that it grows with the font.
    m_place->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * 32);
    form->addRow(QStringLiteral("&Místo:"), m_place);
    // The kit's field: a whole date typed or pasted is the date typed.
    m_date = new widgets::DateField(nullptr);
    m_date->setDate(platform::Clock::today());
    m_date->setObjectName(QStringLiteral("dtDatum"));
    m_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("&Datum:"), m_date);

    const auto changedNow = [this] {
        showPayBy();
        emit changed();
    };
    connect(m_place, &QLineEdit::textChanged, this, changedNow);
    connect(m_days, &QSpinBox::valueChanged, this, changedNow);
    connect(m_date, &QDateEdit::dateChanged, this, changedNow);
    connect(m_demand, &QRadioButton::toggled, this, changedNow);
    showPayBy();
}

korvato::letter::LetterOptions LetterOptionsFields::options() const {
    korvato::letter::LetterOptions options;
    options.kind = m_preAction->isChecked() ? LetterKind::PreAction : LetterKind::Demand;
    options.daysToPay = m_days->value();
    options.place = m_place->text().trimmed().toStdString();
    options.date = toDate(m_date->date());
    return options;
}

void LetterOptionsFields::setEnabled(bool enabled) {
    for (QWidget *control : std::initializer_list<QWidget *>{m_demand, m_preAction, m_days, m_payBy,
                                                             m_place, m_date}) {
        control->setEnabled(enabled);
    }
}

void LetterOptionsFields::showPayBy() {
    const korvato::Date payBy = korvato::letter::payByDate(options());
    m_payBy->setText(QStringLiteral("do ") + platform::formatShortDate(platform::toQDate(payBy)));
}

LetterDialog::LetterDialog(const korvato::account::Account &account,
                           const korvato::account::Statement &statement, QWidget *parent)
    : QDialog(parent), m_account(account), m_statement(statement) {
    setObjectName(QStringLiteral("frmVyzva"));
    setWindowTitle(QStringLiteral("Výzva k úhradě"));
    auto *form = new QFormLayout;
    m_fields = new LetterOptionsFields(form, this);

    m_symbol = new QLineEdit;
    m_symbol->setObjectName(QStringLiteral("txtVs"));
    m_symbol->setMaxLength(10);
    // One invoice with its own symbol: the letter asks for that one.
    if (account.invoices.size() == 1 && !account.invoices.front().variableSymbol.empty()) {
        m_symbol->setText(q(account.invoices.front().variableSymbol));
        m_symbol->setReadOnly(true);
    }
    form->addRow(QStringLiteral("Variabilní &symbol:"), m_symbol);

    // The creditor's details, asked only where some are missing.
    const Party &c = account.creditor;
    m_creditorBox = new QGroupBox(QStringLiteral("Údaje věřitele pro výzvu"));
    m_creditorBox->setObjectName(QStringLiteral("frVeritel"));
    auto *creditorForm = new QFormLayout(m_creditorBox);
    m_creditorName = lineEdit("txtVeritelNazev", c.name);
    m_creditorAddress = lineEdit("txtVeritelAdresa", c.address);
    m_creditorIco = lineEdit("txtVeritelIco", c.ico);
    m_creditorAccount = lineEdit("txtVeritelUcet", c.bankAccount);
    creditorForm->addRow(QStringLiteral("Název:"), m_creditorName);
    creditorForm->addRow(QStringLiteral("Adresa:"), m_creditorAddress);
    creditorForm->addRow(QStringLiteral("IČO:"), m_creditorIco);
    creditorForm->addRow(QStringLiteral("Bankovní účet:"), m_creditorAccount);
    m_keepCreditor = new QCheckBox(QStringLiteral("&Zapamatovat pro další účty"));
    m_keepCreditor->setObjectName(QStringLiteral("chkZapamatovat"));
    m_keepCreditor->setChecked(true);
    creditorForm->addRow(m_keepCreditor);
    m_creditorBox->setVisible(c.name.empty() || c.address.empty() || c.ico.empty() ||
                              c.bankAccount.empty());

    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("lblStav"));
    m_state->setWordWrap(true);

    auto *buttons = new QDialogButtonBox;
    QPushButton *previewButton =
        buttons->addButton(QStringLiteral("&Náhled a tisk..."), QDialogButtonBox::ActionRole);
    previewButton->setObjectName(QStringLiteral("cmdNahled"));
    previewButton->setDefault(true);
    QPushButton *pdfButton =
        buttons->addButton(QStringLiteral("&Uložit PDF..."), QDialogButtonBox::ActionRole);
    pdfButton->setObjectName(QStringLiteral("cmdPdf"));
    QPushButton *close = buttons->addButton(QStringLiteral("Zavřít"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("cmdZavrit"));
    connect(previewButton, &QPushButton::clicked, this, &LetterDialog::preview);
    connect(pdfButton, &QPushButton::clicked, this, &LetterDialog::savePdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_creditorBox);
    layout->addWidget(m_state);
    layout->addWidget(buttons);
    // The note wraps; the dialog's layout does not ask a wrapped label for its height, so the
    // note keeps the three lines its longest text takes.
    m_state->setMinimumHeight(fontMetrics().lineSpacing() * 3);

    for (QLineEdit *edit :
         {m_symbol, m_creditorName, m_creditorAddress, m_creditorIco, m_creditorAccount}) {
        connect(edit, &QLineEdit::textChanged, this, &LetterDialog::refresh);
    }
    connect(m_fields, &LetterOptionsFields::changed, this, &LetterDialog::refresh);
    refresh();
}

korvato::letter::LetterOptions LetterDialog::options() const {
    korvato::letter::LetterOptions options = m_fields->options();
    options.variableSymbol = m_symbol->text().trimmed().toStdString();
    return options;
}

Party LetterDialog::creditor() const {
    Party party = m_account.creditor;
    party.name = m_creditorName->text().trimmed().toStdString();
    party.address = m_creditorAddress->text().trimmed().toStdString();
    party.ico = m_creditorIco->text().trimmed().toStdString();
    party.bankAccount = m_creditorAccount->text().trimmed().toStdString();
    return party;
}

std::optional<korvato::letter::Letter> LetterDialog::letter(QString &problem) const {
    korvato::account::Account account = m_account;
    account.creditor = creditor();
    korvato::letter::LetterResult made =
        korvato::letter::composeLetter(account, m_statement, options());
    if (!made.ok()) problem = q(*made.problem);
    return std::move(made.letter);
}

void LetterDialog::refresh() {
    QString problem;
    const std::optional<korvato::letter::Letter> made = letter(problem);
    QStringList lines;
    if (!made) {
        lines.append(problem);
    } else if (made->qrProblem) {
        lines.append(q(*made->qrProblem));
    } else {
        const QString amount = q(korvato::letter::kcText(made->amount));
        lines.append(made->variableSymbol.empty()
                         ? QStringLiteral("Výzva ponese QR platbu na %1 bez variabilního symbolu.")
                               .arg(amount)
                         : QStringLiteral("Výzva ponese QR platbu na %1 s VS %2.")
                               .arg(amount, q(made->variableSymbol)));
    }
    if (const std::string ico = m_creditorIco->text().trimmed().toStdString(); !ico.empty()) {
        if (const korvato::CheckFailure failure = korvato::checkIco(ico)) {
            lines.append(QStringLiteral("IČO věřitele: ") + q(*failure));
        }
    }
    m_state->setText(lines.join(u'\n'));
}

// The filled-in details go to the account, and where the user wishes to the later accounts.
bool LetterDialog::takeCreditor() {
    const Party filled = creditor();
    if (filled == m_account.creditor) return true;
    m_account.creditor = filled;
    if (onCreditorFilled) onCreditorFilled(filled);
    if (m_keepCreditor->isChecked()) {
        platform::AccountSettings::setLastCreditor(
            {q(filled.name), q(filled.address), q(filled.ico), q(filled.bankAccount)});
    }
    return true;
}

bool LetterDialog::preview() {
    QString problem;
    const std::optional<korvato::letter::Letter> made = letter(problem);
    if (made) takeCreditor();
    if (!made || !previewLetter(this, *made, problem)) {
        platform::MessageBox::beep();
        platform::MessageBox::show(this, QStringLiteral("Korvato"),
                                   {QStringLiteral("Výzvu nelze zobrazit."), problem},
                                   platform::MessageIcon::Warning);
        return false;
    }
    return true;
}

bool LetterDialog::savePdf() {
    QString problem;
    const std::optional<korvato::letter::Letter> made = letter(problem);
    if (!made) {
        platform::MessageBox::beep();
        platform::MessageBox::show(this, QStringLiteral("Korvato"), {problem},
                                   platform::MessageIcon::Warning);
        return false;
    }
    takeCreditor();
    platform::SaveFileQuestion question;
    question.caption = QStringLiteral("Uložit výzvu jako PDF");
    question.proposedPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            u'/' + letterPdfFileName(*made, options());
    question.filter = QStringLiteral("Dokumenty PDF (*.pdf)");
    question.defaultSuffix = QStringLiteral("pdf");
    const QString path = platform::askSaveFileName(this, question);
    if (path.isEmpty()) return false;
    if (!writeLetterPdf(path, *made, problem)) {
        platform::MessageBox::beep();
        platform::MessageBox::show(
            this, QStringLiteral("Korvato"),
            {QStringLiteral("Výzvu nelze uložit do souboru %1.").arg(path), problem},
            platform::MessageIcon::Warning);
        return false;
    }
    return true;
}

void showLetterDialog(QWidget *parent, const korvato::account::Account &account,
                      const korvato::account::Statement &statement,
                      std::function<void(const korvato::account::Party &)> creditorFilled) {
    LetterDialog dialog(account, statement, parent);
    dialog.onCreditorFilled = std::move(creditorFilled);
    dialog.exec();
}

}  // namespace letter
