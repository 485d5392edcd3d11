#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <string>

#include "accountwindow/cells.h"
#include "accountwindow/rows.h"

// The account window's cells take what users type and what the clipboard holds: any text must
// give a value or a reason, never both, and a value must read back the same from the text the
// window writes for it. Pasted rows are added all or none: every row handed back reads without
// a reason, and the same rows written as the tables copy them paste back unchanged.
namespace {

using namespace accountwindow;
using namespace Qt::StringLiterals;

void check(bool condition) {
    if (!condition) std::abort();
}

template <typename T>
void checkParsed(const Parsed<T> &parsed) {
    check(parsed.ok() == parsed.reason.isEmpty());
}

void checkCells(const QString &text) {
    const Parsed<Money> amount = parseAmount(text);
    checkParsed(amount);
    if (amount.ok()) {
        check(*amount.value > 0 && *amount.value <= korvato::account::kMaxAmount);
        check(parseAmount(formatMoney(*amount.value)).value == amount.value);
    }
    const Parsed<RateMicros> rate = parseRateValue(text);
    checkParsed(rate);
    if (rate.ok()) {
        check(*rate.value >= 0 && *rate.value <= korvato::account::kMaxRateMicros);
        check(parseRateValue(formatRateValue(*rate.value)).value == rate.value);
    }
    const Parsed<korvato::Date> date = parseDate(text);
    checkParsed(date);
    if (date.ok()) {
        check(date.value->ok());
        check(parseDate(formatDate(*date.value)).value == date.value);
        check(fromQDate(toQDate(*date.value)) == *date.value);
    }
    if (const std::optional<korvato::RateUnit> unit = parseRateUnit(text)) {
        check(parseRateUnit(unitText(*unit)) == unit);
    }
    isStatutoryRateText(text);
    isAssignedByLawText(text);
}

void checkPaste(const QString &text, EntryTable::Kind kind) {
    const QStringList headers = kind == EntryTable::Kind::Invoices
                                    ? QStringList{u"Číslo"_s,  u"VS"_s,    u"Splatnost"_s,
                                                  u"Částka"_s, u"Sazba"_s, u"Jednotka"_s}
                                    : QStringList{u"Datum"_s, u"Částka"_s, u"Na fakturu"_s};
    const PastedRows pasted = readPastedRows(text, kind, headers);
    check(pasted.problems.isEmpty() || pasted.rows.isEmpty());
    // The lines, as Windows, old Macs and Unix end them.
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    lines.replace(u'\r', u'\n');
    check(pasted.rows.size() + pasted.problems.size() <= lines.count(u'\n') + 1);
    QString copied = u"\n"_s;  // so that no first row is taken for the header
    for (const QStringList &row : pasted.rows) {
        check(row.size() == headers.size());
        RowRead read;
        if (kind == EntryTable::Kind::Invoices) {
            readInvoice(row, read);
        } else {
            readPayment(row, read);
        }
        check(read.problems.isEmpty());
        for (const QString &cell : row) {
            check(cell == cell.trimmed() && !cell.contains(u'\t') && !cell.contains(u'\n') &&
                  !cell.contains(u'\r'));
        }
        copied += row.join(u'\t') + u"\r\n"_s;
    }
    const PastedRows again = readPastedRows(copied, kind, headers);
    check(again.problems.isEmpty() && again.rows == pasted.rows);
}

}  // namespace

// The bytes as the clipboard hands UTF-8 text over, and once more as UTF-16 code units, which
// reach what UTF-8 cannot: lone surrogates.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString utf8 =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const QString utf16 = QString::fromStdU16String(units);
    for (const QString &text : {utf8, utf16}) {
        checkCells(text);
        checkPaste(text, EntryTable::Kind::Invoices);
        checkPaste(text, EntryTable::Kind::Payments);
    }
    return 0;
}
