#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "core/overview/overview.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace letter {
class LetterOptionsFields;
struct BatchResult;
}  // namespace letter

namespace overviewwindow {

// "frmVyzvy": demand letters for the debtors of the overview, the selected ones or, with none
// selected, all: the letters' kind, days to pay, place and date as the single letter's dialog
// asks them, the folder the PDFs go to, and how many debtors get one. The letters are written
// off the window's thread (letter/letterbatch.h), each account read anew and computed to the
// overview's day; "Storno" stops after the letter under way, and the dialog ends with what was
// written where, each file that could not be used with its reason, and who owed nothing.
class LetterBatchDialog : public QDialog {
    Q_OBJECT

public:
    // `rows`: places in `overview.rows`; none for all of them. `folder`: proposed for the PDFs.
    LetterBatchDialog(const korvato::overview::Overview &overview,
                      std::span<const std::size_t> rows, const QString &folder,
                      QWidget *parent = nullptr);
    ~LetterBatchDialog() override;

    bool running() const { return m_running; }
    // Whether the letters have been written (or stopped) and the summary is shown.
    bool finished() const { return m_finished; }

    void reject() override;

signals:
    void lettersWritten();

private:
    void refresh();
    void chooseFolder();
    void start();
    void finish(const letter::BatchResult &result);

    std::vector<std::filesystem::path> m_files;
    korvato::Date m_asOf;
    int m_owing = 0;  // of the files, the debtors the overview shows owing something
    letter::LetterOptionsFields *m_fields = nullptr;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QLabel *m_state = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QPushButton *m_write = nullptr;
    QPushButton *m_cancel = nullptr;
    std::jthread m_worker;
    bool m_running = false;
    bool m_finished = false;
};

}  // namespace overviewwindow
