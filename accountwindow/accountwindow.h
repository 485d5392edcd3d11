#pragma once

#include <QDate>
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QString>
#include <optional>

#include "accountwindow/accountprint.h"
#include "core/account/account.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QTreeView;
class QUndoStack;

namespace platform {
class Printer;
}

namespace recovery {
class Keeper;
struct Found;
struct WindowCopy;
}  // namespace recovery

namespace widgets {
class ValueLabel;
}

namespace accountwindow {

class EntryTable;
class StatementModel;

// "frmUcet": one debtor's account. The parties, the day up to which interest runs, the invoices
// and the payments in two tables that are edited as spreadsheets are, and the account computed
// from them, recomputed on every edit. Each window holds one account, saved as a file.
class AccountWindow : public QMainWindow {
    Q_OBJECT

public:
    // A new, empty account: the creditor of the account saved last, "Ke dni" today, the
    // day-count offset as the user stored it.
    explicit AccountWindow(QWidget *owner = nullptr);
    ~AccountWindow() override;

    // Opens a window over `owner` (near it, in a window of its own), empty or with the account of
    // `path`. A file that cannot be opened is reported and no window stays open; then nullptr.
    static AccountWindow *open(QWidget *owner, const QString &path = {});
    // Opens a window over `owner` with an account a program that ended left unsaved: its texts
    // as they were, with its file's name, unsaved; the window keeps the copy until it is saved
    // or given up.
    static AccountWindow *openRecovered(QWidget *owner, recovery::Found &found);
    // The account windows on screen.
    static QList<AccountWindow *> openWindows();

    // Loads the account of `path` into this window; false (having said why) leaves the window
    // as it was.
    bool load(const QString &path);
    // Saves to `path`; false (having said why) leaves the file as it was.
    bool saveTo(const QString &path);

    QString filePath() const { return m_path; }
    // The account of the cells as they stand; none while a cell is not valid.
    std::optional<korvato::account::Account> account() const;
    // The account the window shows: the last one whose cells were all valid.
    const korvato::account::StatementResult &shownStatement() const { return shown(); }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // ISDOC invoices dropped on the window.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A new window placed over `owner`, not yet shown.
    static AccountWindow *placed(QWidget *owner);
    void buildLayout();
    void buildMenus();
    void setNewAccount();
    void fillFrom(korvato::account::Account account);
    // The entries of both tables, empty rows left out, added to `account`.
    void addEntries(korvato::account::Account &account) const;
    const korvato::account::StatementResult &shown() const;
    // The account of the fields above the tables, without invoices and payments.
    korvato::account::Account fieldsAccount() const;

    // Reads every cell, marks those that are not valid, and computes the account when none is.
    void recompute();
    void showStatement(const korvato::account::Account &account,
                       korvato::account::StatementResult result, bool statutory);
    void showStatus(const QString &text);
    void updateTitle();
    void updateCurrentCellStatus();
    // The copy kept while the account is not saved (recovery/), and the window set from one.
    recovery::WindowCopy takeCopy() const;
    void restore(const recovery::Found &found);
    void noteFileStamp();

    QTableView *focusedTable() const;
    EntryTable *tableOf(QTableView *view) const;

    // Commands.
    void newAccount();
    void openFile();
    bool save();
    bool saveAs();
    void openRecent(const QString &path);
    void updateRecentMenu();
    void exportCsv();
    // The account on the default printer, into a PDF file, or in the print preview; each says
    // why where it cannot.
    void printOnPrinter();
    void saveAsPdf();
    void showPreview();
    bool printable();
    bool printOn(platform::Printer &printer);
    OutgoingDocument outgoing();
    // The demand letter (letter/letterdialog.h) and ISDOC invoices (letter/isdocimport.h).
    void demandLetter();
    void loadIsdoc();
    void importIsdoc(const QStringList &files);
    // Payments from bank statements (bankimport/): the entries paired with the invoices, shown
    // in a dialog, and the chosen ones added as one step of the undo stack.
    void loadStatements();
    void importStatements(const QStringList &files);
    // Sets a party's field as a user's edit would, one step of the undo stack.
    void setFieldText(QLineEdit *edit, int field, const QString &text);
    void insertRow();
    void deleteRows();
    void copyRows();
    void pasteRows();

    // A field's change, for the undo stack.
    void fieldEdited(int field, const QVariant &old, const QVariant &now, bool typing);
    void watchField(QLineEdit *edit, int field);

    // The rows of both tables as values, kept by the tables; with the fields above them, the
    // account computed.
    korvato::account::Account m_entries;
    // The payments as the last computation scheduled them, kept while the tables' changes leave
    // them as they were (an invoice's amount, date or rate edited).
    korvato::account::PaymentSchedule m_schedule;
    QUndoStack *m_undo = nullptr;
    EntryTable *m_invoices = nullptr;
    EntryTable *m_payments = nullptr;
    StatementModel *m_statement = nullptr;

    QLineEdit *m_creditorName = nullptr;
    QLineEdit *m_creditorAddress = nullptr;
    QLineEdit *m_creditorIco = nullptr;
    QLineEdit *m_creditorAccount = nullptr;
    QLineEdit *m_debtorName = nullptr;
    QLineEdit *m_debtorAddress = nullptr;
    QLineEdit *m_debtorIco = nullptr;
    QDateEdit *m_asOf = nullptr;
    QCheckBox *m_dueDateIsDelayDay = nullptr;
    QCheckBox *m_claimCosts = nullptr;
    QTableView *m_invoiceView = nullptr;
    QTableView *m_paymentView = nullptr;
    QTreeView *m_statementView = nullptr;
    widgets::ValueLabel *m_principalLeft = nullptr;
    widgets::ValueLabel *m_interestLeft = nullptr;
    widgets::ValueLabel *m_costsLeft = nullptr;
    widgets::ValueLabel *m_total = nullptr;
    widgets::ValueLabel *m_overpayment = nullptr;
    QLabel *m_accountState = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_recentMenu = nullptr;
    QPointer<QTableView> m_lastTable;

    QString m_path;
    // The file as the window last read or wrote it, for the recovery copy.
    QDateTime m_fileModified;
    qint64 m_fileSize = -1;
    recovery::Keeper *m_recovery = nullptr;
    // Of the account as its file was read, what the window does not show: the keys this
    // program does not know, and only the entries that hold some.
    std::optional<korvato::account::Account> m_loaded;
    QSet<QString> m_expanded;  // the numbers of the invoices open in the account's tree
    int m_spannedRow = -1;     // the refused invoice whose reason spans its row
    QString m_problem;         // the first cell that is not valid, with its reason
    QString m_rateBasis;       // the legal basis of the statutory rates the account uses
    QDate m_asOfShown;         // "Ke dni" before its latest change, for the undo stack
    bool m_applying = false;   // the undo stack sets a field: no new step
};

}  // namespace accountwindow
