#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "recovery/recovery.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace recovery {

// "frmObnova": the accounts whose unsaved changes a program that ended left behind, offered at
// the next start. Each is opened (unsaved, in an account window) or discarded; what the dialog
// is closed on stays for the next start.
class RecoveryDialog : public QDialog {
    Q_OBJECT

public:
    RecoveryDialog(QList<Found> found, std::function<void(Found &)> open,
                   QWidget *parent = nullptr);

private:
    void openChosen();
    void discardChosen();
    // Takes the chosen copies out of the list, each to `what`.
    void takeChosen(const std::function<void(Found &)> &what);
    QList<int> chosen() const;
    void fill();

    QList<Found> m_found;
    std::function<void(Found &)> m_open;
    QListWidget *m_list = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_discardButton = nullptr;
};

// Offers what is left, if anything, over `parent`; `open` opens one copy in a window.
void offerLeftCopies(QWidget *parent, std::function<void(Found &)> open);

}  // namespace recovery
