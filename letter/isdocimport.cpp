#include "letter/isdocimport.h"

#include <QFile>
#include <QFileInfo>

#include "core/documents/isdoc.h"
#include "platform/printinglibrary.h"
#include "platform/printingmodule.h"
#include "platform/qtext.h"

namespace letter {

std::vector<IsdocFile> readIsdocInvoices(const QStringList &paths) {
    std::vector<IsdocFile> read;
    QString unavailable;
    const platform::IsdocFunctions *isdoc = platform::isdocFunctions(unavailable);
    for (const QString &path : paths) {
        IsdocFile &one = read.emplace_back();
        one.name = QFileInfo(path).fileName();
        if (!isdoc) {
            one.refusal = one.name + QStringLiteral(": ") + unavailable;
            continue;
        }
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            one.refusal = one.name + QStringLiteral(": soubor nelze otevřít");
            continue;
        }
        const QByteArray bytes = file.read(static_cast<qint64>(korvato::isdoc::kMaxZipBytes) + 1);
        if (file.error() != QFileDevice::NoError) {
            one.refusal = one.name + QStringLiteral(": soubor nelze přečíst");
            continue;
        }
        const std::string fileName = one.name.toStdString();
        korvato::isdoc::Result result = isdoc->readInvoiceFile(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), fileName);
        if (!result.ok()) {
            one.refusal = platform::toQString(isdoc->describe(*result.error));
            continue;
        }
        one.invoice = std::move(result.invoice);
    }
    return read;
}

IsdocImport readIsdocFiles(const QStringList &paths, const korvato::account::Party &creditor,
                           const korvato::account::Party &debtor) {
    IsdocImport result;
    korvato::account::Account parties;
    parties.creditor = creditor;
    parties.debtor = debtor;
    QString unavailable;
    const platform::IsdocFunctions *isdoc = platform::isdocFunctions(unavailable);
    for (const IsdocFile &read : readIsdocInvoices(paths)) {
        if (!read.invoice) {
            result.refusals.append(read.refusal);
            continue;
        }
        if (const std::optional<std::string> differ =
                isdoc->partiesDiffer(*read.invoice, parties)) {
            result.refusals.append(read.name + QStringLiteral(": ") + platform::toQString(*differ));
            continue;
        }
        isdoc->adoptParties(parties, *read.invoice);
        result.invoices.push_back(isdoc->toAccountInvoice(*read.invoice));
    }
    result.creditor = parties.creditor;
    result.debtor = parties.debtor;
    return result;
}

QStringList isdocFilesAmong(const QStringList &paths) {
    QStringList files;
    for (const QString &path : paths) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == u"isdoc" || suffix == u"isdocx") files.append(path);
    }
    return files;
}

}  // namespace letter
