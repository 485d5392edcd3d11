#pragma once

#include <QString>

namespace accountwindow {

// Why a party's IČO or the creditor's bank account fails its check; empty when it passes or is
// empty. A value is only ever marked, never changed.
QString icoProblem(const QString &ico);
// A Czech account number "[prefix-]number/bank code", or an IBAN.
QString bankAccountProblem(const QString &account);

}  // namespace accountwindow
