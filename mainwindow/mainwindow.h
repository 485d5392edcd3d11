#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <optional>
#include <string>

#include "output/resulttexts.h"
#include "output/summary.h"

class CaptionFrame;
class DatePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;

// "frmZadání", the program's working window: the five inputs of a calculation, the three
// results, the toolbar, the menus and the status bar with its hints. The texts of the controls
// are the whole state: every handler reads them, asks core/ and writes the result back.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs its load: the stored day-count offset, both dates set to
    // today (each a date change, so the day count is filled at once), the unit list.
    explicit MainWindow(QWidget *parent = nullptr);

    // The recalculation of the penalty and the total from the texts on screen.
    void vypocet();
    // The day count into Label1; a stored offset that is no number beeps and says so.
    void vypocetDnu();
    // The printed report on the default printer; false when no page went to the printer.
    [[nodiscard]] bool tisk();
    // The clipboard summary, in the menu's or the toolbar's variant; false when it is not put.
    [[nodiscard]] bool kopirovat(output::SummaryVariant variant);

    // The toolbar's buttons are told apart by their keys only, as the image list named them.
    void dispatchToolbar(const QString &key);

    // The first of these found on PATH is what the "Calculator" and "Wordpad" buttons start.
    static const QStringList kCalculators;
    static const QStringList kTextEditors;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void setUpHints();
    void load();

    QAction *addCommand(QMenu *menu, const char *name, const QString &caption,
                        const QKeySequence &shortcut, void (MainWindow::*command)());
    void addSeparator(QMenu *menu, const char *name);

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
    void copyFromMenu();
    void exitProgram();
    void openSettings();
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
    void copyFromToolbar();
    void startCalculator();
    void startTextEditor();

    output::ResultTexts resultTexts() const;

    // The day-count offset exactly as stored, read once at load; nullopt when the store could
    // not be read, which counts as no offset.
    std::optional<std::string> m_pripocitat;

    QWidget *m_client = nullptr;
    QToolBar *m_tbToolbar = nullptr;
    CaptionFrame *m_frame1 = nullptr;
    DatePicker *m_dtPicker1 = nullptr;
    DatePicker *m_dtPicker2 = nullptr;
    QLabel *m_label1 = nullptr;
    CaptionFrame *m_frame2 = nullptr;
    QLineEdit *m_text3 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLineEdit *m_text4 = nullptr;
    CaptionFrame *m_frame3 = nullptr;
    QPushButton *m_command4 = nullptr;
    QLabel *m_label9 = nullptr;
    QLabel *m_label10 = nullptr;
    QStatusBar *m_stbBottom = nullptr;
    QList<QLabel *> m_panels;  // the status bar's four panels, left to right

    QAction *m_mnuViewToolbar = nullptr;
    QAction *m_mnuViewStatusBar = nullptr;

    QHash<QObject *, QString> m_hints;  // what moving the pointer over a widget shows
    QList<QKeySequence> m_shortcuts;    // the menu's shortcuts, which outrank the text fields'
    QTimer *m_clockTimer = nullptr;
    QTimer *m_numLockTimer = nullptr;
};
