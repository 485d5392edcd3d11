#include "letter/letterbatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

#include "core/overview/overview.h"
#include "letter/letterprint.h"
#include "platform/qtext.h"

namespace letter {

namespace {

namespace ov = korvato::overview;
using platform::toQString;

// How many names a letter tries, "-2" to "-999", before it gives up the folder as full of them.
constexpr int kMostNames = 999;

// The name `name` with "-n" before its ".pdf".
QString numbered(const QString &name, int n) {
    if (n == 1) return name;
    const QString stem = name.endsWith(QStringLiteral(".pdf")) ? name.chopped(4) : name;
    return stem + u'-' + QString::number(n) + QStringLiteral(".pdf");
}

// The first of the numbered names not taken in the folder, taken now by an empty file that
// only this batch made: the check and the taking are one step of the system's (O_EXCL), so a
// file that appears meanwhile is never overwritten, and the PDF then replaces only that empty
// file. Empty with the reason in `error` when no name can be had.
QString takeName(const QString &folder, const QString &name, QString &error) {
    const QDir dir(folder);
    for (int n = 1; n <= kMostNames; ++n) {
        QFile file(dir.filePath(numbered(name, n)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
        if (!file.exists()) {
            error = QStringLiteral("Do složky nelze zapsat soubor %1: %2")
                        .arg(QFileInfo(file).fileName(), file.errorString());
            return {};
        }
    }
    error = QStringLiteral("Ve složce je už %1 souborů se jménem %2 a dalšími čísly.")
                .arg(QString::number(kMostNames), name);
    return {};
}

QString fileNameOf(const std::filesystem::path &path) {
    return QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
}

// One account file: its letter written, or why not, or why it needs none.
void writeOne(const BatchRequest &request, const korvato::RateTable &rates,
              const std::filesystem::path &path, BatchResult &result) {
    BatchDebtor debtor;
    debtor.file = fileNameOf(path);
    ov::ComputedAccount computed = ov::computeAccountFile(path, request.asOf, rates);
    if (computed.account) debtor.debtor = toQString(computed.account->debtor.name);
    if (!computed.ok()) {
        result.failures.push_back({debtor, toQString(*computed.problem)});
        return;
    }
    debtor.total = computed.statement->totals.total;
    switch (ov::letterChoice(debtor.total, request.minimum)) {
        case ov::LetterChoice::OwesNothing: result.owingNothing.push_back(debtor); return;
        case ov::LetterChoice::BelowMinimum: result.belowMinimum.push_back(debtor); return;
        case ov::LetterChoice::Send: break;
    }
    const korvato::letter::LetterResult made =
        korvato::letter::composeLetter(*computed.account, *computed.statement, request.options);
    if (!made.ok()) {
        result.failures.push_back(
            {debtor, QStringLiteral("Výzvu nelze sestavit: ") + toQString(*made.problem)});
        return;
    }
    QString error;
    const QString pdf =
        takeName(request.folder, letterPdfFileName(*made.letter, request.options), error);
    if (pdf.isEmpty()) {
        result.failures.push_back({debtor, error});
        return;
    }
    if (!writeLetterPdf(pdf, *made.letter, error)) {
        QFile::remove(pdf);  // the empty file that held the name
        result.failures.push_back({debtor, QStringLiteral("Výzvu nelze zapsat do souboru %1: %2")
                                               .arg(QFileInfo(pdf).fileName(), error)});
        return;
    }
    result.written.push_back(
        {debtor, pdf, made.letter->qrProblem ? toQString(*made.letter->qrProblem) : QString()});
}

}  // namespace

BatchResult writeLetters(const BatchRequest &request, std::stop_token stop,
                         const BatchProgress &progress) {
    BatchResult result;
    // Options that make no letter make none for any debtor: said once, nothing tried.
    if (const std::optional<std::string> problem =
            korvato::letter::optionsProblem(request.options, request.asOf)) {
        result.problem = toQString(*problem);
        return result;
    }
    if (!QDir().mkpath(request.folder)) {
        result.problem = QFileInfo::exists(request.folder)
                             ? QStringLiteral("%1 není složka.").arg(request.folder)
                             : QStringLiteral("Složku %1 nelze vytvořit.").arg(request.folder);
        return result;
    }
    const korvato::RateTable none;
    const korvato::RateTable &rates = request.rates ? *request.rates : none;
    const std::size_t total = request.files.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (stop.stop_requested()) {
            result.notDone = total - i;
            break;
        }
        try {
            writeOne(request, rates, request.files[i], result);
        } catch (const std::bad_alloc &) {
            result.failures.push_back({{fileNameOf(request.files[i]), {}, 0},
                                       QStringLiteral("Na soubor nestačí paměť.")});
        }
        if (progress) progress(i + 1, total);
    }
    return result;
}

}  // namespace letter
