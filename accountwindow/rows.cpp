#include "accountwindow/rows.h"

#include <algorithm>

#include "accountwindow/cells.h"

using namespace Qt::StringLiterals;
using korvato::account::Money;

namespace accountwindow {

// The rows' readers that tables.h declares live here, beside the reader of pasted rows, apart
// from the table model: they need Qt Core alone.
korvato::account::Invoice readInvoice(const QStringList &row, RowRead &read) {
    korvato::account::Invoice invoice;
    invoice.number = row[kNumber].trimmed().toStdString();
    if (invoice.number.empty()) read.problems[kNumber] = u"Zadejte číslo faktury."_s;
    const QString symbol = row[kVariableSymbol].trimmed();
    bool digits = symbol.size() <= 10;
    for (QChar c : symbol) digits = digits && c.isDigit() && c.unicode() < 0x80;
    if (!digits) read.problems[kVariableSymbol] = u"Variabilní symbol je nejvýše deset číslic."_s;
    invoice.variableSymbol = symbol.toStdString();
    const Parsed<korvato::Date> due = parseDate(row[kDueDate]);
    if (due.ok()) {
        invoice.dueDate = *due.value;
    } else {
        read.problems[kDueDate] = due.reason;
    }
    const Parsed<Money> amount = parseAmount(row[kInvoiceAmount]);
    if (amount.ok()) {
        invoice.amount = *amount.value;
    } else {
        read.problems[kInvoiceAmount] = amount.reason;
    }
    if (!isStatutoryRateText(row[kRate])) {
        invoice.rate.statutory = false;
        const Parsed<korvato::account::RateMicros> value = parseRateValue(row[kRate]);
        if (value.ok()) {
            invoice.rate.value = *value.value;
        } else {
            read.problems[kRate] = value.reason;
        }
        const std::optional<korvato::RateUnit> unit = parseRateUnit(row[kUnit]);
        if (unit) {
            invoice.rate.unit = *unit;
        } else {
            read.problems[kUnit] = row[kUnit].trimmed().isEmpty()
                                       ? u"Zvolte jednotku sazby."_s
                                       : u"Jednotka je jedna ze šesti nabízených."_s;
        }
    }
    return invoice;
}

korvato::account::Payment readPayment(const QStringList &row, RowRead &read) {
    korvato::account::Payment payment;
    const Parsed<korvato::Date> date = parseDate(row[kPaymentDate]);
    if (date.ok()) {
        payment.date = *date.value;
    } else {
        read.problems[kPaymentDate] = date.reason;
    }
    const Parsed<Money> amount = parseAmount(row[kPaymentAmount]);
    if (amount.ok()) {
        payment.amount = *amount.value;
    } else {
        read.problems[kPaymentAmount] = amount.reason;
    }
    if (!isAssignedByLawText(row[kPaymentInvoice])) {
        payment.invoice = row[kPaymentInvoice].trimmed().toStdString();
    }
    return payment;
}

PastedRows readPastedRows(QStringView pasted, EntryTable::Kind kind, const QStringList &headers) {
    const qsizetype columns = kind == EntryTable::Kind::Invoices ? qsizetype(kInvoiceColumns)
                                                                 : qsizetype(kPaymentColumns);
    QString text = pasted.toString();
    // Line ends of every system the text may come from.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();

    PastedRows pastedRows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList cells = lines[i].split(u'\t');
        for (QString &cell : cells) cell = cell.trimmed();
        // A header row copied with the rows is left out.
        if (i == 0 && cells.value(0).compare(headers.value(0), Qt::CaseInsensitive) == 0) {
            continue;
        }
        if (std::all_of(cells.cbegin(), cells.cend(),
                        [](const QString &c) { return c.isEmpty(); })) {
            continue;
        }
        const qsizetype line = i + 1;
        if (cells.size() > columns) {
            pastedRows.problems.append(u"Řádek %1: %2 sloupců, tabulka jich má %3."_s.arg(line)
                                           .arg(cells.size())
                                           .arg(columns));
            continue;
        }
        while (cells.size() < columns) cells.append(QString());
        RowRead read;
        if (kind == EntryTable::Kind::Invoices) {
            readInvoice(cells, read);
        } else {
            readPayment(cells, read);
        }
        if (!read.problems.isEmpty()) {
            // The leftmost cell's reason, as the user reads the row.
            const QList<int> marked = read.problems.keys();
            const int first = *std::min_element(marked.cbegin(), marked.cend());
            pastedRows.problems.append(
                u"Řádek %1, %2: %3"_s.arg(line).arg(headers.value(first), read.problems[first]));
            continue;
        }
        pastedRows.rows.append(cells);
    }
    if (!pastedRows.problems.isEmpty()) pastedRows.rows.clear();
    return pastedRows;
}

}  // namespace accountwindow
