// The main window's commands: the menu bar, the toolbar and what each command does.
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "accountwindow/accountwindow.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/ratesupdatedialog.h"
#include "dialogs/settingsdialog.h"
#include "mainwindow/mainwindow.h"
#include "ordering/wizard.h"
#include "overviewwindow/overviewwindow.h"
#include "platform/appicon.h"
#include "platform/desktop.h"
#include "platform/helpviewer.h"
#include "platform/twips.h"
#include "recovery/recoverydialog.h"
#include "widgets/datefield.h"

using namespace Qt::StringLiterals;

namespace {

QMenu *addMenu(QWidget *parent, const char *name, const QString &caption) {
    auto *menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

QAction *MainWindow::addCommand(QMenu *menu, const char *name, const QString &caption,
                                const QKeySequence &shortcut, void (MainWindow::*command)()) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // Held by the window too, so the shortcut works wherever the focus is in it.
        addAction(action);
        m_shortcuts.append(shortcut);
    }
    connect(action, &QAction::triggered, this, command);
    return action;
}

void MainWindow::addSeparator(QMenu *menu, const char *name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

void MainWindow::buildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    const QKeySequence none;

    // clang-format off
    //        menu          item                 caption                                    shortcut               command
    QMenu *file = addMenu(this, "mnuFile",     QStringLiteral("&Soubor"));
    addCommand(file, "mnuFileNew",             QStringLiteral("&Nové zadání"),              QKeySequence(Qt::CTRL | Qt::Key_N), &MainWindow::clearInput);
    addSeparator(file, "mnuSouborbar1");
    addCommand(file, "mnuFilePrint",           QStringLiteral("&Tisk..."),                  QKeySequence(Qt::CTRL | Qt::Key_P), &MainWindow::printReport);
    addCommand(file, "mnuFileSavePdf",         QStringLiteral("Uložit jako &PDF..."),       QKeySequence(Qt::CTRL | Qt::Key_S), &MainWindow::savePdf);
    addCommand(file, "mnuFilePreview",         QStringLiteral("Náhle&d tisku..."),          none,                  &MainWindow::showPrintPreview);
    addCommand(file, "mnuFileUcet",            QStringLiteral("P&ohledávky a úhrady..."),   QKeySequence(Qt::CTRL | Qt::Key_U), &MainWindow::openAccountWindow);
    addCommand(file, "mnuFilePrehled",         QStringLiteral("Přehled dl&užníků..."),      none,                  &MainWindow::openOverview);
    addSeparator(file, "mnuSouborbar2");
    addCommand(file, "mnuFileExit",            QStringLiteral("&Konec"),                    none,                  &MainWindow::exitProgram);

    QMenu *edit = addMenu(this, "mnuEdit",     QStringLiteral("Ú&pravy"));
    addCommand(edit, "mnuNastaveni",           QStringLiteral("&Nastavení"),                none,                  &MainWindow::openSettings);
    addCommand(edit, "mnuEditCopy",            QStringLiteral("&Kopírovat pro úpravy"),     QKeySequence(Qt::CTRL | Qt::Key_C), &MainWindow::copyFromMenu);
    addSeparator(edit, "mnuEditBar1");
    addCommand(edit, "mnuZakonnaSazba",        QStringLiteral("Zákonná &sazba"),            none,                  &MainWindow::fillStatutoryRate);
    addCommand(edit, "mnuAktualizovatSazby",   QStringLiteral("&Aktualizovat sazby ČNB..."), none,                 &MainWindow::downloadRates);
    addCommand(edit, "mnuNacistSazby",         QStringLiteral("Načíst sazby ČNB &ze souboru..."), none,            &MainWindow::loadRatesFromFiles);

    QMenu *view = addMenu(this, "mnuView",     QStringLiteral("&Zobrazit"));
    m_toolbarToggle =
    addCommand(view, "mnuViewToolbar",         QStringLiteral("&Panel nástrojů"),           none,                  &MainWindow::toggleToolbar);
    m_statusBarToggle =
    addCommand(view, "mnuViewStatusBar",       QStringLiteral("&Stavový řádek"),            none,                  &MainWindow::toggleStatusBar);

    // The ordering menu has no access key.
    QMenu *order = addMenu(this, "mnuObjednavka", QStringLiteral("Objednávka"));
    QMenu *internet = addMenu(order, "mnuPresInternet", QStringLiteral("Přes Internet"));
    addCommand(internet, "mnuObjEmal",         QStringLiteral("E-mailem"),                  none,                  &MainWindow::orderByEmail);
    addCommand(internet, "mnuObchod",          QStringLiteral("Obchodní dům"),              none,                  &MainWindow::openWebShop);
    order->addMenu(internet);
    addCommand(order, "mnuWizard",             QStringLiteral("Pomocí průvodce"),           none,                  &MainWindow::openOrderWizard);

    QMenu *help = addMenu(this, "mnuHelp",     QStringLiteral("&Nápověda"));
    addCommand(help, "mnuHelpContents",        QStringLiteral("Nápověda &pro Korvato"),     QKeySequence(Qt::Key_F1), &MainWindow::showHelpContents);
    addCommand(help, "mnuSearch",              QStringLiteral("&Rejstřík nápovědy"),        none,                  &MainWindow::showHelpIndex);
    addSeparator(help, "mnuHelpBar1");
    addCommand(help, "mnuTechhelp",            QStringLiteral("Technická podpora na &Internetu"), none,            &MainWindow::openTechnicalSupport);
    addCommand(help, "mnuDalšísoftware",       QStringLiteral("&Vendrel na Internetu"),     none,                  &MainWindow::openSoftwarePage);
    addSeparator(help, "mnuHelpBar8");
    addCommand(help, "mnuHelpAbout",           QStringLiteral("&O aplikaci Korvato..."),    none,                  &MainWindow::showAbout);
    // clang-format on

    for (QMenu *menu : {file, edit, view, order, help}) bar->addMenu(menu);

    for (QAction *toggle : {m_toolbarToggle, m_statusBarToggle}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
}

// clang-format off
// The pictures come from the desktop's icon theme where it has them, else our own.
const MainWindow::ToolbarButton MainWindow::kToolbar[] = {
    //  key             picture                    tooltip                                      command
    {{},                nullptr,                   {},                                          nullptr},
    {u"New",            "document-new",            u"Nové zadání",                              &MainWindow::clearInput},
    {u"Copy",           "edit-copy",               u"Kopírovat pro úpravy",                     &MainWindow::copyFromToolbar},
    {u"Print",          "document-print",          u"Tisk na tiskárnu",                         &MainWindow::printReport},
    {u"Parametr",       "preferences-system",      u"Nastavení parametru pro výpočet data",     &MainWindow::openSettings},
    {u"Calculator",     "accessories-calculator",  u"Kalkulačka",                               &MainWindow::startCalculator},
    {u"Wordpad",        "accessories-text-editor", u"Wordpad",                                  &MainWindow::startTextEditor},
    {{},                nullptr,                   {},                                          nullptr},
    {u"Help",           "help-contents",           u"Nápověda programu \"Korvato\"   F1",       &MainWindow::showHelpContents},
    {u"About",          "help-about",              u"O programu \"Korvato\"",                   &MainWindow::showAbout},
};
// clang-format on

void MainWindow::buildToolbar() {
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(u"tbToolbar"_s);
    m_toolbar->setGeometry(platform::twipsRect(0, 0, 6030, 360));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The pictures are 16 pixels at 96 dots per inch, and grow with the buttons.
    m_toolbar->setIconSize(platform::twipsSize(240, 240));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setAccessibleName(u"Panel nástrojů"_s);
    // A move over the toolbar is no move over the bare window.
    m_toolbar->setAttribute(Qt::WA_NoMousePropagation);

    for (const ToolbarButton &entry : kToolbar) {
        if (entry.key.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString picture = QString::fromLatin1(entry.picture);
        const QIcon icon = platform::themedIcon(picture);
        const QString key = entry.key.toString();
        QAction *action = m_toolbar->addAction(icon, QString());
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(entry.tooltip.toString());
        QWidget *button = m_toolbar->widgetForAction(action);
        button->setObjectName(key);
        // The buttons show a picture only; a screen reader names them by their tooltips.
        button->setAccessibleName(action->toolTip());
        button->setFixedSize(platform::twipsSize(345, 330));
    }
    // The button that would offer the buttons a narrow toolbar cannot show; the toolbar is
    // never narrow, but a screen reader that meets the button hears what it is.
    if (auto *more = m_toolbar->findChild<QToolButton *>(u"qt_toolbar_ext_button"_s)) {
        more->setAccessibleName(u"Další tlačítka"_s);
    }
    // The buttons stand in the middle of the bar's height, which the style's own margin would
    // exceed: the bar is 360 twips high and its buttons 330.
    const int margin = (m_toolbar->height() - platform::px(330)) / 2;
    m_toolbar->layout()->setContentsMargins(margin, margin, margin, margin);
    connect(m_toolbar, &QToolBar::actionTriggered, this,
            [this](QAction *action) { dispatchToolbar(action->data().toString()); });
}

void MainWindow::dispatchToolbar(const QString &key) {
    // Keys are compared exactly, case included; anything else, a separator's empty key among
    // them, runs nothing.
    if (key.isEmpty()) return;
    for (const ToolbarButton &entry : kToolbar) {
        if (key == entry.key) {
            (this->*entry.command)();
            return;
        }
    }
}

// Neither copy command tells of a failure: the menu's has no handling of its own, the
// toolbar's drops every failure silently.
void MainWindow::printReport() {
    // Both callers drop a failing report silently: it ended where it failed. No printer at all
    // is told in the hint panel alone, with the way to the report without one; the whole
    // sentence is longer than the panel, and shows over it.
    if (tisk() == output::PrintResult::NoPrinter) {
        setHint(u"Tiskárna chybí – uložte PDF (Ctrl+S)"_s);
        m_hintPanel->setToolTip(u"Tiskárna není k dispozici – uložte podklady jako PDF (Ctrl+S)"_s);
    }
}

void MainWindow::savePdf() {
    static_cast<void>(output::ulozitPdf(this, m_dueDate->date(), m_endDate->date(), resultTexts()));
}

void MainWindow::showPrintPreview() { output::nahledTisku(this, resultTexts()); }

void MainWindow::copyFromMenu() { static_cast<void>(kopirovat(output::SummaryVariant::Menu)); }
void MainWindow::copyFromToolbar() {
    static_cast<void>(kopirovat(output::SummaryVariant::Toolbar));
}

void MainWindow::exitProgram() {
    // Closing the window ends the program (closeEvent); the dialogs it owns go with it.
    close();
}

void MainWindow::openAccountWindow() { accountwindow::AccountWindow::open(this); }
void MainWindow::openOverview() { overviewwindow::OverviewWindow::open(this); }

void MainWindow::openAccountFile(const QString &path) {
    accountwindow::AccountWindow::open(this, path);
}

void MainWindow::offerRecoveredAccounts() {
    recovery::offerLeftCopies(this, [this](recovery::Found &found) {
        accountwindow::AccountWindow::openRecovered(this, found);
    });
}

void MainWindow::openSettings() { SettingsDialog::open(this); }
void MainWindow::openOrderWizard() { Wizard::open(this); }
void MainWindow::showAbout() { AboutDialog::exec(this); }
void MainWindow::downloadRates() { ratesupdate::download(this); }
void MainWindow::loadRatesFromFiles() { ratesupdate::fromFiles(this); }

void MainWindow::toggleToolbar() {
    // The item has already flipped its own check mark; the bar follows it.
    m_toolbar->setVisible(m_toolbarToggle->isChecked());
}

void MainWindow::toggleStatusBar() { m_statusBar->setVisible(m_statusBarToggle->isChecked()); }

void MainWindow::showHelpContents() { platform::showHelp(platform::HelpCommand::Contents); }
void MainWindow::showHelpIndex() { platform::showHelp(platform::HelpCommand::PartialKey); }

// A link that no browser or mail program answers, and a program that is missing or will not
// start, are dropped silently: nothing opens and the program goes on.
void MainWindow::orderByEmail() {
    static_cast<void>(platform::openLink(platform::sellerMailLink()));
}
void MainWindow::openWebShop() {
    static_cast<void>(platform::openLink(platform::sellerPage(u"/obchod.htm"_s)));
}
void MainWindow::openTechnicalSupport() {
    static_cast<void>(platform::openLink(platform::sellerPage(u"/techhelp.htm"_s)));
}
void MainWindow::openSoftwarePage() {
    static_cast<void>(platform::openLink(platform::sellerPage(u"/software.htm"_s)));
}

// The first of these found on PATH is what the "Calculator" and "Wordpad" buttons start.
void MainWindow::startCalculator() {
    static_cast<void>(
        platform::startFirstProgram({u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s,
                                     u"qalculate-gtk"_s, u"mate-calc"_s, u"xcalc"_s}));
}
void MainWindow::startTextEditor() {
    static_cast<void>(platform::startFirstProgram({u"gnome-text-editor"_s, u"gedit"_s, u"kate"_s,
                                                   u"mousepad"_s, u"pluma"_s, u"featherpad"_s}));
}
