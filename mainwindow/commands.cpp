// The main window's commands: the menu bar, the toolbar and what each command does.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "dialogs/aboutdialog.h"
#include "dialogs/settingsdialog.h"
#include "mainwindow/mainwindow.h"
#include "ordering/wizard.h"
#include "platform/desktop.h"
#include "platform/helpviewer.h"
#include "platform/twips.h"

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
    addSeparator(file, "mnuSouborbar2");
    addCommand(file, "mnuFileExit",            QStringLiteral("&Konec"),                    none,                  &MainWindow::exitProgram);

    QMenu *edit = addMenu(this, "mnuEdit",     QStringLiteral("Ú&pravy"));
    addCommand(edit, "mnuNastaveni",           QStringLiteral("&Nastavení"),                none,                  &MainWindow::openSettings);
    addCommand(edit, "mnuEditCopy",            QStringLiteral("&Kopírovat pro úpravy"),     QKeySequence(Qt::CTRL | Qt::Key_C), &MainWindow::copyFromMenu);

    QMenu *view = addMenu(this, "mnuView",     QStringLiteral("&Zobrazit"));
    m_mnuViewToolbar =
    addCommand(view, "mnuViewToolbar",         QStringLiteral("&Panel nástrojů"),           none,                  &MainWindow::toggleToolbar);
    m_mnuViewStatusBar =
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

    for (QAction *toggle : {m_mnuViewToolbar, m_mnuViewStatusBar}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
}

void MainWindow::buildToolbar() {
    m_tbToolbar = new QToolBar(m_client);
    m_tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    m_tbToolbar->setGeometry(platform::twipsRect(0, 0, 6030, 360));
    m_tbToolbar->setMovable(false);
    m_tbToolbar->setFloatable(false);
    m_tbToolbar->setIconSize(QSize(16, 16));
    m_tbToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tbToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // A move over the toolbar is no move over the bare window.
    m_tbToolbar->setAttribute(Qt::WA_NoMousePropagation);

    // clang-format off
    // The pictures come from the desktop's icon theme where it has them, else our own.
    //   key           picture                    tooltip
    const struct { const char *key; const char *picture; const char *tooltip; } entries[] = {
        {nullptr,      nullptr,                   nullptr},
        {"New",        "document-new",            "Nové zadání"},
        {"Copy",       "edit-copy",               "Kopírovat pro úpravy"},
        {"Print",      "document-print",          "Tisk na tiskárnu"},
        {"Parametr",   "preferences-system",      "Nastavení parametru pro výpočet data"},
        {"Calculator", "accessories-calculator",  "Kalkulačka"},
        {"Wordpad",    "accessories-text-editor", "Wordpad"},
        {nullptr,      nullptr,                   nullptr},
        {"Help",       "help-contents",           "Nápověda programu \"Korvato\"   F1"},
        {"About",      "help-about",              "O programu \"Korvato\""},
    };
    // clang-format on
    for (const auto &entry : entries) {
        if (!entry.key) {
            m_tbToolbar->addSeparator();
            continue;
        }
        const QString picture = QString::fromLatin1(entry.picture);
        const QIcon icon = QIcon::fromTheme(
            picture, QIcon(QStringLiteral(":/korvato/toolbar/%1.xpm").arg(picture)));
        QAction *action = m_tbToolbar->addAction(icon, QString());
        action->setObjectName(QString::fromLatin1(entry.key));
        action->setData(QString::fromLatin1(entry.key));
        action->setToolTip(QString::fromUtf8(entry.tooltip));
        QWidget *button = m_tbToolbar->widgetForAction(action);
        button->setObjectName(QString::fromLatin1(entry.key));
        button->setFixedSize(platform::twipsSize(345, 330));
    }
    connect(m_tbToolbar, &QToolBar::actionTriggered, this,
            [this](QAction *action) { dispatchToolbar(action->data().toString()); });
}

void MainWindow::dispatchToolbar(const QString &key) {
    // clang-format off
    // Keys are compared exactly, case included; anything else, a separator's empty key among
    // them, runs nothing.
    //   key              command
    static const struct { QStringView key; void (MainWindow::*command)(); } commands[] = {
        {u"Parametr",     &MainWindow::openSettings},
        {u"New",          &MainWindow::clearInput},
        {u"Copy",         &MainWindow::copyFromToolbar},
        {u"Print",        &MainWindow::printReport},
        {u"Calculator",   &MainWindow::startCalculator},
        {u"Wordpad",      &MainWindow::startTextEditor},
        {u"Help",         &MainWindow::showHelpContents},
        {u"About",        &MainWindow::showAbout},
    };
    // clang-format on
    // Each command drops its own failures silently.
    for (const auto &command : commands) {
        if (key == command.key) {
            (this->*command.command)();
            return;
        }
    }
}

void MainWindow::printReport() {
    // Both callers drop a failing report silently: it ended where it failed.
    static_cast<void>(tisk());
}

// Neither copy command tells of a failure: the menu's has no handling of its own, the
// toolbar's drops every failure silently.
void MainWindow::copyFromMenu() {
    static_cast<void>(kopirovat(output::SummaryVariant::Menu));
}
void MainWindow::copyFromToolbar() {
    static_cast<void>(kopirovat(output::SummaryVariant::Toolbar));
}

void MainWindow::exitProgram() {
    // Closing the window ends the program (closeEvent); the dialogs it owns go with it.
    close();
}

void MainWindow::openSettings() {
    SettingsDialog::open(this);
}
void MainWindow::openOrderWizard() {
    Wizard::open(this);
}
void MainWindow::showAbout() {
    AboutDialog::exec(this);
}

void MainWindow::toggleToolbar() {
    // The item has already flipped its own check mark; the bar follows it.
    m_tbToolbar->setVisible(m_mnuViewToolbar->isChecked());
}

void MainWindow::toggleStatusBar() {
    m_stbBottom->setVisible(m_mnuViewStatusBar->isChecked());
}

void MainWindow::showHelpContents() {
    platform::showHelp(platform::HelpCommand::Contents);
}
void MainWindow::showHelpIndex() {
    platform::showHelp(platform::HelpCommand::PartialKey);
}

// A link that nothing opens, and a program that is missing or will not start, are dropped
// silently.
void MainWindow::orderByEmail() {
    static_cast<void>(platform::openLink(platform::sellerMailLink()));
}
void MainWindow::openWebShop() {
    static_cast<void>(platform::openLink(platform::sellerPage(QStringLiteral("/obchod.htm"))));
}
void MainWindow::openTechnicalSupport() {
    static_cast<void>(platform::openLink(platform::sellerPage(QStringLiteral("/techhelp.htm"))));
}
void MainWindow::openSoftwarePage() {
    static_cast<void>(platform::openLink(platform::sellerPage(QStringLiteral("/software.htm"))));
}

void MainWindow::startCalculator() {
    static_cast<void>(platform::startFirstProgram(kCalculators));
}
void MainWindow::startTextEditor() {
    static_cast<void>(platform::startFirstProgram(kTextEditors));
}
