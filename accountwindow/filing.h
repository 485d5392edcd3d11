#pragma once

#include <QString>
#include <optional>

#include "core/account/account.h"

// The account window's files: the account as its file, read and written whole, and the
// statement exported as CSV. Writes are atomic: the bytes are built in memory and go through
// QSaveFile with every step checked, so a failed save leaves the old file as it was.
namespace accountwindow {

struct FileRead {
    std::optional<korvato::account::Account> account;
    QString error;  // Czech, with the line and column where there is one; set when no account
};

FileRead readAccountFile(const QString &path);

// The bytes of `path`, written whole or not at all; the empty text, or why it failed.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

// Saves `account`. What the window does not show but the file it came from held (keys of a
// newer program, `loaded`) is kept: the account's own and the parties', the invoices' by their
// numbers, the payments' by their places when they are still the same payments.
QString writeAccountFile(const QString &path, korvato::account::Account account,
                         const korvato::account::Account *loaded);

}  // namespace accountwindow
