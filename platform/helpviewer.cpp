#include "platform/helpviewer.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "platform/appicon.h"
#include "platform/fonts.h"

namespace platform {

namespace {

const QString kHelpFileName = QStringLiteral("korvato.html");

QString &testFile() {
    static QString path;
    return path;
}

struct IndexEntry {
    QString keyword;
    QString anchor;
};

// The index file: one "keyword<TAB>anchor" a line, UTF-8; blank lines and lines starting with
// "#" are comments.
QList<IndexEntry> readIndex(const QString &path) {
    QList<IndexEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0) continue;
        entries.append({line.left(tab).trimmed(), line.mid(tab + 1).trimmed()});
    }
    // In Czech order: "ch" after "h", "č" after "c".
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const IndexEntry &a, const IndexEntry &b) {
        return collator.compare(a.keyword, b.keyword) < 0;
    });
    return entries;
}

// Users often type Czech words without their accents, so "urok" finds "úrok z prodlení" and
// "PENALE" finds "penále".
QString searchForm(const QString &text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) plain.append(c);
    }
    return plain.toCaseFolded();
}

class HelpWindow : public QWidget {
public:
    HelpWindow();
    void showCommand(HelpCommand command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void buildContents();
    void filterIndex(const QString &typed);
    void showIndexEntry(QListWidgetItem *item);
    void showAnchor(const QString &anchor);

    QString m_file;
    QTabWidget *m_tabs = new QTabWidget(this);
    QWidget *m_contentsPage = new QWidget;
    QWidget *m_indexPage = new QWidget;
    QTreeWidget *m_contents = new QTreeWidget(m_contentsPage);
    QLineEdit *m_search = new QLineEdit(m_indexPage);
    QListWidget *m_index = new QListWidget(m_indexPage);
    QPushButton *m_showEntry = new QPushButton(QStringLiteral("&Zobrazit"), m_indexPage);
    QTextBrowser *m_browser = new QTextBrowser(this);
    QPushButton *m_back = new QPushButton(QStringLiteral("< Z&pět"), this);
    QPushButton *m_forward = new QPushButton(QStringLiteral("&Vpřed >"), this);
};

HelpWindow::HelpWindow() {
    setObjectName(QStringLiteral("frmNapoveda"));
    setWindowTitle(QStringLiteral("Nápověda pro Korvato"));
    setWindowIcon(programIcon());
    setFont(sansFont(8.25));
    // A help viewer of its own: closing it discards it, and it does not keep the program
    // running once the main window has gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);

    m_tabs->setObjectName(QStringLiteral("tabNapoveda"));
    m_contents->setObjectName(QStringLiteral("tvObsah"));
    m_search->setObjectName(QStringLiteral("txtHledat"));
    m_index->setObjectName(QStringLiteral("lstRejstrik"));
    m_showEntry->setObjectName(QStringLiteral("cmdZobrazit"));
    m_browser->setObjectName(QStringLiteral("txtNapoveda"));
    m_back->setObjectName(QStringLiteral("cmdZpet"));
    m_forward->setObjectName(QStringLiteral("cmdVpred"));

    // What a screen reader calls the parts that have no caption beside them.
    m_contents->setAccessibleName(QStringLiteral("Obsah nápovědy"));
    m_index->setAccessibleName(QStringLiteral("Nalezená klíčová slova"));
    m_browser->setAccessibleName(QStringLiteral("Text nápovědy"));

    m_contents->setHeaderHidden(true);
    // Long headings scroll sideways rather than lose their ends.
    m_contents->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_contents->header()->setStretchLastSection(false);
    auto *contentsLayout = new QVBoxLayout(m_contentsPage);
    contentsLayout->addWidget(m_contents);

    auto *searchLabel = new QLabel(QStringLiteral("&Napište část hledaného slova:"), m_indexPage);
    searchLabel->setBuddy(m_search);
    m_search->setClearButtonEnabled(true);
    auto *indexLayout = new QVBoxLayout(m_indexPage);
    indexLayout->addWidget(searchLabel);
    indexLayout->addWidget(m_search);
    indexLayout->addWidget(m_index, 1);
    indexLayout->addWidget(m_showEntry, 0, Qt::AlignRight);

    m_tabs->addTab(m_contentsPage, QStringLiteral("Obsah"));
    m_tabs->addTab(m_indexPage, QStringLiteral("Rejstřík"));

    m_browser->setFont(mappedFont(QStringLiteral("Arial"), 10));
    m_browser->setOpenExternalLinks(true);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(m_browser, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 600});
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    connect(m_contents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showAnchor(item->data(0, Qt::UserRole).toString()); });
    connect(m_contents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { showAnchor(item->data(0, Qt::UserRole).toString()); });
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { showIndexEntry(m_index->currentItem()); });
    connect(m_index, &QListWidget::itemActivated, this, &HelpWindow::showIndexEntry);
    connect(m_showEntry, &QPushButton::clicked, this,
            [this] { showIndexEntry(m_index->currentItem()); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);

    resize(920, 640);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    load();
}

void HelpWindow::load() {
    m_file = helpFilePath();
    if (!QFileInfo(m_file).isFile()) {
        m_browser->setHtml(QStringLiteral("<h2>Nápovědu nelze zobrazit</h2>"
                                          "<p>Soubor nápovědy nebyl nalezen:</p>"
                                          "<p><b>%1</b></p>"
                                          "<p>Program Korvato je zřejmě nainstalován neúplně.</p>")
                               .arg(QDir::toNativeSeparators(m_file).toHtmlEscaped()));
        m_search->setEnabled(false);
        m_showEntry->setEnabled(false);
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(m_file));
    buildContents();

    for (const IndexEntry &entry : readIndex(helpIndexPath(m_file))) {
        auto *item = new QListWidgetItem(entry.keyword, m_index);
        item->setData(Qt::UserRole, entry.anchor);
        item->setData(Qt::UserRole + 1, searchForm(entry.keyword));
    }
    filterIndex(QString());
}

// The contents are the document's own headings that carry an anchor: the title and the
// chapters (levels 1 and 2) at the top, the sections (level 3) beneath their chapter.
void HelpWindow::buildContents() {
    QTreeWidgetItem *section = nullptr;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 3) continue;
        QString anchor;
        for (auto it = block.begin(); !it.atEnd() && anchor.isEmpty(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            if (!names.isEmpty()) anchor = names.first();
        }
        if (anchor.isEmpty()) continue;
        QTreeWidgetItem *item = (level == 3 && section) ? new QTreeWidgetItem(section)
                                                        : new QTreeWidgetItem(m_contents);
        section = level < 3 ? item : section;
        item->setText(0, block.text().simplified());
        item->setData(0, Qt::UserRole, anchor);
    }
    m_contents->expandAll();
}

void HelpWindow::filterIndex(const QString &typed) {
    const QString wanted = searchForm(typed.trimmed());
    QListWidgetItem *first = nullptr;
    for (int row = 0; row < m_index->count(); ++row) {
        QListWidgetItem *item = m_index->item(row);
        const bool match = item->data(Qt::UserRole + 1).toString().contains(wanted);
        item->setHidden(!match);
        if (match && !first) first = item;
    }
    m_index->setCurrentItem(first);
    m_showEntry->setEnabled(first != nullptr);
}

// The arrow keys in the search field move through the keywords found, so that the reader
// can type, pick and press Enter without leaving the field.
bool HelpWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: QCoreApplication::sendEvent(m_index, event); return true;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::showIndexEntry(QListWidgetItem *item) {
    if (!item || item->isHidden()) return;
    showAnchor(item->data(Qt::UserRole).toString());
}

void HelpWindow::showAnchor(const QString &anchor) {
    if (anchor.isEmpty() || !QFileInfo(m_file).isFile()) return;
    QUrl url = QUrl::fromLocalFile(m_file);
    url.setFragment(anchor);
    // Through setSource, so that "Zpět" returns to where the reader was.
    m_browser->setSource(url);
}

void HelpWindow::showCommand(HelpCommand command) {
    if (command == HelpCommand::PartialKey) {
        m_tabs->setCurrentWidget(m_indexPage);
        m_search->setFocus();
        m_search->selectAll();
    } else {
        m_tabs->setCurrentWidget(m_contentsPage);
        m_contents->setFocus();
    }
}

QPointer<HelpWindow> &helpWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

QString helpFilePath() {
    if (!testFile().isEmpty()) return testFile();
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList candidates{
        appDir + u'/' + kHelpFileName,
        QDir::cleanPath(appDir + QStringLiteral("/../share/korvato/") + kHelpFileName)};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return candidates.first();
}

QString helpIndexPath(const QString &helpFile) {
    const QFileInfo info(helpFile);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-rejstrik.txt");
}

void setHelpFileForTesting(const QString &path) { testFile() = path; }

void showHelp(HelpCommand command) {
    QPointer<HelpWindow> &window = helpWindow();
    if (!window) window = new HelpWindow;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    window->showCommand(command);
}

}  // namespace platform
