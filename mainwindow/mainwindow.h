#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <optional>
#include <string>

#include "output/report.h"
#include "output/resulttexts.h"
#include "output/summary.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
namespace widgets {
class DateField;
}

// "frmZadání", the program's working window: the five inputs of a calculation, the three
// results, the toolbar, the menus and the status bar with its hints. The texts of the controls
// are the whole state: every handler reads them, asks core/ and writes the result back.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs its load: the stored day-count offset, both dates set to
    // today (each a date change, so the day count is filled at once), the unit list.
    explicit MainWindow(QWidget *parent = nullptr);

    // The toolbar's buttons are told apart by their keys only, as the image list named them;
    // an unknown key runs nothing.
    void dispatchToolbar(const QString &key);

    // Opens the account of `path` in an account window over this one; a file that cannot be
    // opened is reported and nothing opens.
    void openAccountFile(const QString &path);
    // Offers the accounts a program that ended left unsaved, if there are any.
    void offerRecoveredAccounts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    using Command = void (MainWindow::*)();

    void buildLayout();
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void setUpHints();
    void load();

    QAction *addCommand(QMenu *menu, const char *name, const QString &caption,
                        const QKeySequence &shortcut, Command command);
    void addSeparator(QMenu *menu, const char *name);

    // The toolbar, left to right: each button's key, picture and tooltip, and the command it
    // runs. An entry with no key is a separator.
    struct ToolbarButton {
        QStringView key;
        const char *picture;
        QStringView tooltip;
        Command command;
    };
    static const ToolbarButton kToolbar[10];

    // The recalculation of the penalty and the total from the texts on screen.
    void vypocet();
    // The day count into Label1; a stored offset that is no number beeps and says so.
    void vypocetDnu();
    // The printed report on the default printer.
    [[nodiscard]] output::PrintResult tisk();
    // The clipboard summary, in the menu's or the toolbar's variant; false when it is not put.
    [[nodiscard]] bool kopirovat(output::SummaryVariant variant);
    output::ResultTexts resultTexts() const;

    // Event handling.
    void onDateChanged();
    void onAmountChanged();
    void onRateChanged();
    void setHint(const QString &hint);
    void refreshClock();
    void refreshNumLock();

    // Commands.
    void clearInput();
    void printReport();
    void savePdf();
    void showPrintPreview();
    void copyFromMenu();
    void copyFromToolbar();
    void exitProgram();
    void openSettings();
    // An empty account in a window of its own; several may be open at once.
    void openAccountWindow();
    void openOverview();
    // Selects "% ročně" and fills in the statutory late-interest rate for the due date, with its
    // basis in the hint panel; where the rate is not known, says why and changes nothing.
    void fillStatutoryRate();
    // Bring the table of the ČNB's rates up to date: downloaded, or from files the user saved.
    void downloadRates();
    void loadRatesFromFiles();
    void toggleToolbar();
    void toggleStatusBar();
    void orderByEmail();
    void openWebShop();
    void openOrderWizard();
    void showHelpContents();
    void showHelpIndex();
    void openTechnicalSupport();
    void openSoftwarePage();
    void showAbout();
    void startCalculator();
    void startTextEditor();

    // The day-count offset exactly as stored, read once at load; nullopt when the store could
    // not be read, which counts as no offset.
    std::optional<std::string> m_storedOffset;

    QWidget *m_client = nullptr;
    QToolBar *m_toolbar = nullptr;
    // Inputs.
    widgets::DateField *m_dueDate = nullptr;
    widgets::DateField *m_endDate = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_rate = nullptr;
    // Results.
    QLabel *m_dayCount = nullptr;
    QLabel *m_penalty = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_recalculate = nullptr;  // never shown

    QStatusBar *m_statusBar = nullptr;
    QLabel *m_datePanel = nullptr;
    QLabel *m_timePanel = nullptr;
    QLabel *m_hintPanel = nullptr;
    QLabel *m_numLockPanel = nullptr;

    QAction *m_toolbarToggle = nullptr;
    QAction *m_statusBarToggle = nullptr;

    QHash<QObject *, QString> m_hints;  // what moving the pointer over a widget shows
    QList<QKeySequence> m_shortcuts;    // the menu's shortcuts, which outrank the text fields'
    QTimer *m_clockTimer = nullptr;
    QTimer *m_numLockTimer = nullptr;
};
