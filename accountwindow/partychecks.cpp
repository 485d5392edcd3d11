#include "accountwindow/partychecks.h"

#include "core/documents/checksums.h"
#include "platform/qtext.h"

namespace accountwindow {

QString icoProblem(const QString &ico) {
    if (ico.trimmed().isEmpty()) return {};
    const korvato::CheckFailure failure = korvato::checkIco(ico.toStdString());
    return failure ? platform::toQString(*failure) : QString();
}

QString bankAccountProblem(const QString &account) {
    const QString text = account.trimmed();
    if (text.isEmpty()) return {};
    // An IBAN begins with its country's two letters; a Czech number with a digit.
    if (text.front().isLetter()) {
        const korvato::IbanResult iban = korvato::parseIban(text.toStdString());
        return iban.ok() ? QString() : platform::toQString(*iban.error);
    }
    const korvato::CzechAccountResult czech = korvato::parseCzechAccount(text.toStdString());
    return czech.ok() ? QString() : platform::toQString(*czech.error);
}

}  // namespace accountwindow
