/*
 * Reads bank statement files through the platform's statement reader, sorts a drop's local files
 * into ISDOC invoices and statements, and formats an entry's amount for a list. readStatementFiles
 * keeps each file it can read, together with its name, and gives a refusal line for each one it
 * cannot.
 */
#include "bankimport/statementimport.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "core/bank/detect.h"
#include "letter/isdocimport.h"

#include "platform/printinglibrary.h"
#include "platform/printingmodule.h"
#include "platform/qtext.h"

using namespace Qt::StringLiterals;

namespace bankimport {

StatementImport readStatementFiles(const QStringList &paths, const std::string &bankCode) {
    StatementImport read;
    if (paths.isEmpty()) return read;
    QString unavailable;
    // With no reader, the loop still runs so that every path gets its own refusal carrying the
    // reason.
    const platform::BankFunctions *const reader = platform::bankFunctions(unavailable);
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!reader) {
            read.refusals.append(name + u": "_s + unavailable);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            read.refusals.append(name + u": soubor nelze otevřít"_s);
            continue;
        }
        // Up to one byte past kMaxStatementBytes is read, so an oversized file reaches the reader
        // longer than the limit instead of cut down to it.
        const QByteArray bytes = file.read(qint64(korvato::bank::kMaxStatementBytes) + 1);
        if (file.error() != QFileDevice::NoError) {
            read.refusals.append(name + u": soubor nelze přečíst"_s);
            continue;
        }
        korvato::bank::ReadResult result = reader->readStatement(
            std::string_view(bytes.constData(), size_t(bytes.size())), bankCode);
        if (!result.ok()) {
            read.refusals.append(name + u": "_s +
                                 platform::toQString(reader->describe(*result.error)));
            continue;
        }
        // Files and names are appended together, so names[i] always names files[i].
        read.files.push_back(std::move(*result.file));
        read.names.append(name);
    }
    return read;
}

DroppedFiles droppedFiles(const QMimeData *data) {
    DroppedFiles dropped;
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    // An ISDOC file is XML too: it goes its way by its name, as it always has.
    dropped.invoices = letter::isdocFilesAmong(paths);
    for (const QString &path : paths) {
        // A path taken as an ISDOC invoice is never also checked as a statement.
        if (dropped.invoices.contains(path)) continue;
        QFile file(path);
        // Directories and files that cannot be opened are skipped silently; only the first 512
        // bytes decide.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = file.read(512);
        if (korvato::bank::looksLikeStatement(std::string_view(head.constData(), head.size()))) {
            dropped.statements.append(path);
        }
    }
    return dropped;
}

QString entryAmountText(const korvato::bank::Entry &entry,
                        QString (*czk)(korvato::account::Money amount)) {
    // A CZK entry with an amount goes through czk; otherwise the text is, for example, "12.50
    // EUR".
    QString text =
        entry.amount && entry.currency == "CZK"
            ? czk(*entry.amount)
            : platform::toQString(entry.amountText) + u' ' + platform::toQString(entry.currency);
    if (entry.direction == korvato::bank::Direction::Debit) text.prepend(u'−');
    return text;
}

}  // namespace bankimport
