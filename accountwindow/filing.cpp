#include "accountwindow/filing.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <string>

#include "core/account/accountfile.h"
#include "platform/qtext.h"

namespace accountwindow {

namespace ka = korvato::account;

FileRead readAccountFile(const QString &path) {
    FileRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        read.error = QStringLiteral("Soubor neexistuje.");
        return read;
    }
    if (!info.isFile()) {
        read.error = QStringLiteral("Není to soubor.");
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("Soubor nelze přečíst: %1").arg(file.errorString());
        return read;
    }
    // One byte more than the reader takes, so that it can say the file is too big. A file's own
    // size is asked for first: a read of up to the limit would set aside the limit's 64 MiB
    // whatever the file holds. What the size did not tell (a file that grew, a pipe) is read on.
    // The bytes are followed by the room the quick reading reads into, so that it needs no copy.
    const qint64 limit = static_cast<qint64>(ka::kMaxAccountFileBytes) + 1;
    const qint64 expected = std::clamp<qint64>(file.size(), 0, limit);
    std::string bytes(static_cast<std::size_t>(expected) + ka::kAccountFileReadingRoom, '\0');
    qint64 got = file.read(bytes.data(), expected);
    if (got == expected && got < limit && !file.atEnd()) {
        const QByteArray more = file.read(limit - got);
        bytes.insert(static_cast<std::size_t>(got), more.constData(),
                     static_cast<std::size_t>(more.size()));
        got += more.size();
    }
    if (got < 0 || file.error() != QFileDevice::NoError) {
        read.error = QStringLiteral("Soubor nelze přečíst: %1").arg(file.errorString());
        return read;
    }
    const std::size_t size = static_cast<std::size_t>(got);
    ka::AccountFileResult result =
        ka::readAccountFile(std::string_view(bytes.data(), size), bytes.size() - size);
    if (!result.ok()) {
        read.error = platform::toQString(ka::accountFileErrorText(*result.error));
        return read;
    }
    read.account = std::move(result.account);
    return read;
}

QString writeFileAtomically(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QString writeAccountFile(const QString &path, ka::Account account, const ka::Account *loaded) {
    if (loaded) {
        account.extra = loaded->extra;
        account.creditor.extra = loaded->creditor.extra;
        account.debtor.extra = loaded->debtor.extra;
        std::map<std::string, const ka::Invoice *> byNumber;
        for (const ka::Invoice &invoice : loaded->invoices) byNumber[invoice.number] = &invoice;
        for (ka::Invoice &invoice : account.invoices) {
            const auto found = byNumber.find(invoice.number);
            if (found == byNumber.end()) continue;
            invoice.extra = found->second->extra;
            if (!invoice.rate.statutory && !found->second->rate.statutory) {
                invoice.rate.extra = found->second->rate.extra;
            }
        }
        for (std::size_t i = 0; i < account.payments.size() && i < loaded->payments.size(); ++i) {
            ka::Payment &payment = account.payments[i];
            const ka::Payment &before = loaded->payments[i];
            if (payment.date == before.date && payment.amount == before.amount) {
                payment.extra = before.extra;
            }
        }
    }
    const std::string bytes = ka::writeAccountFile(account);
    return writeFileAtomically(path, QByteArray::fromStdString(bytes));
}

}  // namespace accountwindow
