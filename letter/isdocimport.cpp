#include "letter/isdocimport.h"

#include <QFile>
#include <QFileInfo>

#include "core/documents/isdoc.h"
#include "platform/printinglibrary.h"
#include "platform/printingmodule.h"
#include "platform/qtext.h"

namespace letter {

IsdocImport readIsdocFiles(const QStringList &paths, const korvato::account::Party &creditor,
                           const korvato::account::Party &debtor) {
    IsdocImport result;
    korvato::account::Account parties;
    parties.creditor = creditor;
    parties.debtor = debtor;
    QString unavailable;
    const platform::IsdocFunctions *isdoc = platform::isdocFunctions(unavailable);
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!isdoc) {
            result.refusals.append(name + QStringLiteral(": ") + unavailable);
            continue;
        }
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            result.refusals.append(name + QStringLiteral(": soubor nelze otevřít"));
            continue;
        }
        const QByteArray bytes = file.read(static_cast<qint64>(korvato::isdoc::kMaxZipBytes) + 1);
        if (file.error() != QFileDevice::NoError) {
            result.refusals.append(name + QStringLiteral(": soubor nelze přečíst"));
            continue;
        }
        const std::string fileName = name.toStdString();
        const korvato::isdoc::Result read = isdoc->readInvoiceFile(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), fileName);
        if (!read.ok()) {
            result.refusals.append(platform::toQString(isdoc->describe(*read.error)));
            continue;
        }
        if (const std::optional<std::string> differ =
                isdoc->partiesDiffer(*read.invoice, parties)) {
            result.refusals.append(name + QStringLiteral(": ") + platform::toQString(*differ));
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
