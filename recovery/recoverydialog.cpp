#include "recovery/recoverydialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace recovery {

RecoveryDialog::RecoveryDialog(QList<Found> found, std::function<void(Found &)> open,
                               QWidget *parent)
    : QDialog(parent), m_found(std::move(found)), m_open(std::move(open)) {
    setObjectName(u"frmObnova"_s);
    setWindowTitle(u"Obnovení neuložených účtů"_s);
    auto *layout = new QVBoxLayout(this);

    auto *intro = new QLabel(
        u"Program minule skončil, aniž se změny těchto účtů uložily. Otevřený účet je "
        u"neuložený: uložte jej, chcete-li změny zachovat. Zahozené změny jsou ztraceny."_s,
        this);
    intro->setObjectName(u"lblObnova"_s);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *caption = new QLabel(u"Neuložené &účty:"_s, this);
    layout->addWidget(caption);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstObnova"_s);
    m_list->setAccessibleName(u"Neuložené účty"_s);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Each account on two lines, the list as tall as its accounts, the dialog as wide as needed.
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWordWrap(true);
    m_list->setSpacing(2);
    caption->setBuddy(m_list);
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(this);
    m_openButton = buttons->addButton(u"&Otevřít"_s, QDialogButtonBox::AcceptRole);
    m_openButton->setObjectName(u"cmdOtevrit"_s);
    m_discardButton = buttons->addButton(u"&Zahodit"_s, QDialogButtonBox::DestructiveRole);
    m_discardButton->setObjectName(u"cmdZahodit"_s);
    QPushButton *later = buttons->addButton(u"&Rozhodnout později"_s, QDialogButtonBox::RejectRole);
    later->setObjectName(u"cmdPozdeji"_s);
    layout->addWidget(buttons);
    // The buttons act on the list's choice and the dialog stays until nothing is left.
    connect(m_openButton, &QPushButton::clicked, this, &RecoveryDialog::openChosen);
    connect(m_discardButton, &QPushButton::clicked, this, &RecoveryDialog::discardChosen);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &RecoveryDialog::openChosen);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const bool any = !chosen().isEmpty();
        m_openButton->setEnabled(any);
        m_discardButton->setEnabled(any);
    });
    fill();
    m_openButton->setDefault(true);
    setMinimumWidth(std::max(fontMetrics().averageCharWidth() * 80, 480));
    resize(minimumWidth(), sizeHint().height());
}

void RecoveryDialog::fill() {
    m_list->clear();
    for (const Found &found : m_found) m_list->addItem(describe(found));
    m_list->selectAll();
    m_list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    if (m_found.isEmpty()) accept();
}

QList<int> RecoveryDialog::chosen() const {
    QList<int> rows;
    for (const QListWidgetItem *item : m_list->selectedItems()) rows.append(m_list->row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecoveryDialog::openChosen() { takeChosen(m_open); }

void RecoveryDialog::discardChosen() { takeChosen(discard); }

void RecoveryDialog::takeChosen(const std::function<void(Found &)> &what) {
    // From the bottom up, so that each place still names its copy.
    const QList<int> rows = chosen();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        Found found = m_found.takeAt(*it);
        what(found);
    }
    fill();
}

void offerLeftCopies(QWidget *parent, std::function<void(Found &)> open) {
    QList<Found> found = findLeftCopies();
    if (found.isEmpty()) return;
    auto *dialog = new RecoveryDialog(std::move(found), std::move(open), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace recovery
