#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// What the save dialog is asked.
struct SaveFileQuestion {
    QString caption;
    QString proposedPath;   // the folder it opens in and the file name it proposes
    QString filter;         // "Dokumenty PDF (*.pdf)"
    QString defaultSuffix;  // added to a name typed without one
};

// The desktop's save dialog (QFileDialog, in Qt's Czech), modal over `parent`. It asks before
// it lets the user choose an existing file. Returns the path chosen, or an empty string when
// the user cancelled.
QString askSaveFileName(QWidget *parent, const SaveFileQuestion &question);

// Tests answer in place of the user, and see the question: the callback returns the path (an
// empty one cancels). An empty callback brings the dialog back.
void setSaveFileAnswerForTesting(std::function<QString(const SaveFileQuestion &)> answer);

// The desktop's open dialog for one existing file, modal over `parent`: the path chosen, or an
// empty string when the user cancelled.
QString askOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter);

// The same for several existing files: the paths chosen, none when the user cancelled.
QStringList askOpenFileNames(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter);
// Tests answer in place of the user: the callback gets the caption and returns the path (for
// askOpenFileNames the paths, one a line).
void setOpenFileAnswerForTesting(std::function<QString(const QString &)> answer);

}  // namespace platform
