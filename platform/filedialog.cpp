#include "platform/filedialog.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {

namespace {

std::function<QString(const SaveFileQuestion &)> &testAnswer() {
    static std::function<QString(const SaveFileQuestion &)> answer;
    return answer;
}

std::function<QStringList(const OpenFilesQuestion &)> &openAnswer() {
    static std::function<QStringList(const OpenFilesQuestion &)> answer;
    return answer;
}

std::function<QString(const QString &)> &openFileAnswer() {
    static std::function<QString(const QString &)> answer;
    return answer;
}

std::function<QString(const QString &)> &folderAnswer() {
    static std::function<QString(const QString &)> answer;
    return answer;
}

}  // namespace

QString askSaveFileName(QWidget *parent, const SaveFileQuestion &question) {
    if (testAnswer()) return testAnswer()(question);
    QFileDialog dialog(parent, question.caption);
    dialog.setObjectName(QStringLiteral("cdlUlozit"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(question.filter);
    dialog.setDefaultSuffix(question.defaultSuffix);
    dialog.selectFile(question.proposedPath);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void setSaveFileAnswerForTesting(std::function<QString(const SaveFileQuestion &)> answer) {
    testAnswer() = std::move(answer);
}

QStringList askOpenFileNames(QWidget *parent, const OpenFilesQuestion &question) {
    if (openAnswer()) return openAnswer()(question);
    QFileDialog dialog(parent, question.caption);
    dialog.setObjectName(QStringLiteral("cdlOtevrit"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(question.filter);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void setOpenFilesAnswerForTesting(std::function<QStringList(const OpenFilesQuestion &)> answer) {
    openAnswer() = std::move(answer);
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter) {
    if (openFileAnswer()) return openFileAnswer()(caption);
    QFileDialog dialog(parent, caption, folder);
    dialog.setObjectName(QStringLiteral("cdlOtevrit"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void setOpenFileAnswerForTesting(std::function<QString(const QString &)> answer) {
    openFileAnswer() = std::move(answer);
}

QString askFolder(QWidget *parent, const QString &caption, const QString &folder) {
    if (folderAnswer()) return folderAnswer()(caption);
    QFileDialog dialog(parent, caption, folder);
    dialog.setObjectName(QStringLiteral("cdlSlozka"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void setFolderAnswerForTesting(std::function<QString(const QString &)> answer) {
    folderAnswer() = std::move(answer);
}

}  // namespace platform
