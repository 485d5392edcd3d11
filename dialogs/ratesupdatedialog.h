#pragma once

#include <QDialog>
#include <QList>
#include <memory>

#include "platform/ratesupdate.h"

class QDateEdit;
class QLabel;
class QProgressBar;

// The two ways to bring the table of the ČNB's rates up to date from the main window's edit
// menu. Both show a window modal to their owner and return at once; what was found, or what
// went wrong, is told in a message box when it is over.
namespace ratesupdate {

// "Aktualizovat sazby ČNB...": downloads the ČNB's histories with a progress bar and a
// "Storno" button.
void download(QWidget *owner);

// "Načíst sazby ČNB ze souboru...": the user picks the saved histories, confirms the day they
// are complete up to (the day the files were saved), and they are read.
void fromFiles(QWidget *owner);

}  // namespace ratesupdate

// "frmAktualizaceSazeb": the download under way.
class RatesDownloadDialog : public QDialog {
    Q_OBJECT

public:
    explicit RatesDownloadDialog(QWidget *owner, int timeoutMs);
    ~RatesDownloadDialog() override;

    void reject() override;  // Storno, Esc and the close box cancel the download

private:
    void showProgress(int file, qint64 received, qint64 total);
    void finish(const platform::RatesUpdateOutcome &outcome);

    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    std::unique_ptr<platform::RatesDownloadUpdate> m_update;
};

// "frmNacistSazby": the saved histories chosen, and the day they are complete up to.
class RatesFromFilesDialog : public QDialog {
    Q_OBJECT

public:
    RatesFromFilesDialog(QWidget *owner, QList<platform::RatesFile> files, const QDate &day);

private:
    void load();

    QList<platform::RatesFile> m_files;
    QDateEdit *m_day = nullptr;
};

namespace ratesupdate {
// Tests shorten the download's wait for an answer.
void setTimeoutForTesting(int timeoutMs);
}  // namespace ratesupdate
