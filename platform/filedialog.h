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

// What the open dialog is asked.
struct OpenFilesQuestion {
    QString caption;
    QString filter;  // "Historie sazeb ČNB (*.txt)"
};

// The desktop's open dialog (QFileDialog, in Qt's Czech), modal over `parent`, for one or more
// existing files. Returns the paths chosen, or none when the user cancelled.
QStringList askOpenFileNames(QWidget *parent, const OpenFilesQuestion &question);

// Tests answer in place of the user, as for the save dialog.
void setOpenFilesAnswerForTesting(std::function<QStringList(const OpenFilesQuestion &)> answer);

// The desktop's open dialog for one existing file, modal over `parent`: the path chosen, or an
// empty string when the user cancelled.
QString askOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter);

// Tests answer in place of the user: the callback gets the caption and returns the path.
void setOpenFileAnswerForTesting(std::function<QString(const QString &)> answer);

// The desktop's dialog for a folder, modal over `parent`, starting in `folder`: the folder
// chosen, or an empty string when the user cancelled.
QString askFolder(QWidget *parent, const QString &caption, const QString &folder);
void setFolderAnswerForTesting(std::function<QString(const QString &)> answer);

}  // namespace platform
