#include "platform/filedialog.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {

namespace {

std::function<QString(const SaveFileQuestion &)> &testAnswer() {
    static std::function<QString(const SaveFileQuestion &)> answer;
    return answer;
}

std::function<QString(const QString &)> &openAnswer() {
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

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter) {
    if (openAnswer()) return openAnswer()(caption);
    QFileDialog dialog(parent, caption, folder);
    dialog.setObjectName(QStringLiteral("cdlOtevrit"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QStringList askOpenFileNames(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter) {
    // The tests' answer: the paths in one text, a line each.
    if (openAnswer()) {
        const QString answer = openAnswer()(caption);
        return answer.isEmpty() ? QStringList() : answer.split(u'\n');
    }
    QFileDialog dialog(parent, caption, folder);
    dialog.setObjectName(QStringLiteral("cdlOtevrit"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void setOpenFileAnswerForTesting(std::function<QString(const QString &)> answer) {
    openAnswer() = std::move(answer);
}

}  // namespace platform
