#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "core/account/account.h"
#include "core/documents/letter.h"

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace letter {

// What every demand letter asks, one or many: its kind, the days to pay with the day they give,
// the place and the date (today to begin with), as rows added to a dialog's form, each with its
// access key (V, P, L, M, D).
class LetterOptionsFields : public QObject {
    Q_OBJECT

public:
    LetterOptionsFields(QFormLayout *form, QWidget *dialog);

    // The kind, the days, the place and the date chosen; no variable symbol.
    korvato::letter::LetterOptions options() const;
    QDateEdit *dateField() const { return m_date; }
    void setEnabled(bool enabled);

signals:
    // Any of them changed; the day to pay by is shown anew already.
    void changed();

private:
    void showPayBy();

    QRadioButton *m_demand = nullptr;
    QRadioButton *m_preAction = nullptr;
    QSpinBox *m_days = nullptr;
    QLabel *m_payBy = nullptr;
    QLineEdit *m_place = nullptr;
    QDateEdit *m_date = nullptr;
};

// "frmVyzva": what the letter asks before it is shown: its kind, the days to pay with the date
// they give, the place and date, the variable symbol, and the creditor's details where the
// account lacks some, with an offer to keep them for later accounts. From it the user previews
// the letter, prints it from the preview, or saves it as a PDF.
class LetterDialog : public QDialog {
    Q_OBJECT

public:
    LetterDialog(const korvato::account::Account &account,
                 const korvato::account::Statement &statement, QWidget *parent = nullptr);

    korvato::letter::LetterOptions options() const;
    // The creditor as the dialog has it: the account's, with what the user filled in.
    korvato::account::Party creditor() const;
    // The letter of the dialog's choices; none, with the reason in `problem`, when they make
    // none.
    std::optional<korvato::letter::Letter> letter(QString &problem) const;

    // Called with the creditor once the user has filled in missing details and goes on to the
    // letter, so that the account takes them too.
    std::function<void(const korvato::account::Party &)> onCreditorFilled;

    // The dialog's buttons.
    bool preview();
    bool savePdf();

private:
    void refresh();
    bool takeCreditor();

    korvato::account::Account m_account;
    korvato::account::Statement m_statement;
    LetterOptionsFields *m_fields = nullptr;
    QLineEdit *m_symbol = nullptr;
    QGroupBox *m_creditorBox = nullptr;
    QLineEdit *m_creditorName = nullptr;
    QLineEdit *m_creditorAddress = nullptr;
    QLineEdit *m_creditorIco = nullptr;
    QLineEdit *m_creditorAccount = nullptr;
    QCheckBox *m_keepCreditor = nullptr;
    QLabel *m_state = nullptr;  // the QR code, or why there is none; a problem of the options
};

// Opens the dialog modal over `parent` for the computed account.
void showLetterDialog(QWidget *parent, const korvato::account::Account &account,
                      const korvato::account::Statement &statement,
                      std::function<void(const korvato::account::Party &)> creditorFilled);

}  // namespace letter
