/*
 * Reads the text of the account window's table cells into exact integer values and writes such
 * values back as text. Amounts and rates share one digit reader, parseDecimal. It builds the value
 * in a 128-bit integer, in units of the last allowed decimal, and checks it against the caller's
 * limit. The public parsers only choose the scale, the limit and the Czech messages, passed in
 * through a Figure. Dates go first to the core's reader and then to the regional short form that
 * formatDate writes, so a copied cell pastes back.
 */
#include "accountwindow/cells.h"

#include "core/calc/datetext.h"
#include "core/calc/penalty.h"
#include "platform/qtext.h"
#include "platform/regional.h"

namespace accountwindow {

namespace {

// Counts the plain space and three other Unicode space characters as blanks, so figures copied
// from formatted text with no-break grouping still read.
bool isBlank(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

// The words of one kind of figure, so that a reason names what the user typed.
struct Figure {
    // Each field is a whole sentence returned as the reason; parseAmount also reuses negative for
    // a zero amount.
    QString missing;
    QString tooManyDecimals;
    QString tooLarge;
    QString negative;
};

// A non-negative decimal with at most `decimals` decimals, in units of 10^-decimals, at most
// `limit`. Thousands may be grouped by blanks, never the decimals.
Parsed<std::int64_t> parseDecimal(QStringView text, int decimals, std::int64_t limit,
                                  const Figure &figure) {
    QStringView rest = text.trimmed();
    // The currency suffix is dropped, in any letter case, before any digit is looked at, so "12,5
    // Kč" and "12,5 kč" read alike.
    if (rest.endsWith(u"Kč", Qt::CaseInsensitive)) rest = rest.chopped(2).trimmed();
    if (rest.isEmpty()) return {std::nullopt, figure.missing};
    // Either a hyphen or the minus sign that formatMoney writes is refused at once, with the
    // figure's own message rather than the generic one below.
    if (rest.front() == u'-' || rest.front() == QChar(0x2212)) {
        return {std::nullopt, figure.negative};
    }
    if (rest.front() == u'+') rest = rest.sliced(1);

    // whole is 128 bits so that whole * scale below cannot overflow, even with six decimals.
    __int128 whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool wholeDigits = false;
    bool separator = false;
    bool overflow = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c.isDigit() && c.unicode() < 0x80) {
            const int digit = c.unicode() - u'0';
            if (separator) {
                if (++fractionDigits > decimals) return {std::nullopt, figure.tooManyDecimals};
                fraction = fraction * 10 + digit;
            } else {
                wholeDigits = true;
                whole = whole * 10 + digit;
                // Once past limit the flag stays set and the value stays pinned, so a long run of
                // digits still ends in tooLarge rather than wrapping.
                if (whole > limit) overflow = true;
                if (overflow) whole = limit + 1;  // keeps the product inside 128 bits
            }
        } else if (c == u',' || c == u'.') {
            if (separator) {
                return {std::nullopt,
                        QStringLiteral("Desetinná čárka nebo tečka smí být jen jedna.")};
            }
            if (!wholeDigits) {
                return {std::nullopt, QStringLiteral("Před desetinnou čárkou chybí číslice.")};
            }
            separator = true;
        } else if (isBlank(c) && !separator && wholeDigits) {
            // Blanks group the whole part's thousands.
            if (i + 1 >= rest.size() || !rest[i + 1].isDigit()) {
                // A blank must be followed by a digit, so "1  234" and "1 ,5" are refused. Group
                // lengths are not checked, so "12 34" reads as 1234. A blank after the decimal
                // separator falls through to the refusal below.
                return {std::nullopt, QStringLiteral("Mezera smí stát jen mezi číslicemi.")};
            }
        } else {
            return {std::nullopt, QStringLiteral("„%1“ sem nepatří: čekám číslo.").arg(QString(c))};
        }
    }
    // A lone "+" or a bare "Kč" ends here with the missing-figure message.
    if (!wholeDigits) return {std::nullopt, figure.missing};
    if (separator && fractionDigits == 0) {
        return {std::nullopt, QStringLiteral("Za desetinnou čárkou chybí číslice.")};
    }
    // Example: "1 234,5" with two decimals gives whole 1234 and fraction 5 after one digit, padded
    // to 50; scale 100 then makes value 123450.
    for (int i = fractionDigits; i < decimals; ++i) fraction *= 10;
    __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const __int128 value = whole * scale + fraction;
    // limit is counted in the smallest unit, the same as value, so with two decimals it counts
    // hundredths.
    if (overflow || value > limit) return {std::nullopt, figure.tooLarge};
    return {static_cast<std::int64_t>(value), {}};
}

QString groupThousands(std::int64_t whole) {
    QString digits = QString::number(whole);
    // Inserts a blank from the right every three digits: "1234567" gets one at 4, then at 1,
    // giving "1 234 567". Only non-negative values reach it, so no sign is in the way.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
    return digits;
}

}  // namespace

Parsed<Money> parseAmount(QStringView text) {
    static const Figure amount{
        QStringLiteral("Zadejte částku."),
        QStringLiteral("Částka smí mít nejvýše dvě desetinná místa."),
        QStringLiteral("Částka smí být nejvýše 999 999 999 999,99 Kč."),
        QStringLiteral("Částka musí být kladná."),
    };
    Parsed<Money> parsed = parseDecimal(text, 2, korvato::account::kMaxAmount, amount);
    // Zero passes the digit reader but is not an amount here; it gets the "must be positive"
    // sentence.
    if (parsed.ok() && *parsed.value == 0) return {std::nullopt, amount.negative};
    return parsed;
}

Parsed<RateMicros> parseRateValue(QStringView text) {
    static const Figure rate{
        QStringLiteral("Zadejte sazbu, nebo „zákonná“."),
        QStringLiteral("Sazba smí mít nejvýše šest desetinných míst."),
        QStringLiteral("Sazba smí být nejvýše 999 999,999999."),
        QStringLiteral("Sazba nesmí být záporná."),
    };
    // Unlike parseAmount, zero is accepted.
    return parseDecimal(text, 6, korvato::account::kMaxRateMicros, rate);
}

bool isStatutoryRateText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // Empty text counts as statutory, and the word is also accepted written without diacritics.
    return trimmed.isEmpty() || trimmed.compare(kStatutoryRateText, Qt::CaseInsensitive) == 0 ||
           trimmed.compare(u"zakonna", Qt::CaseInsensitive) == 0;
}

bool isAssignedByLawText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed.compare(kAssignedByLawText, Qt::CaseInsensitive) == 0;
}

std::optional<korvato::RateUnit> parseRateUnit(QStringView text) {
    // Only text that rateUnitFromText knows, after trimming, gives a unit.
    return korvato::rateUnitFromText(text.trimmed().toString().toStdString());
}

QString unitText(korvato::RateUnit unit) {
    return platform::toQString(korvato::rateUnitText(unit));
}

Parsed<korvato::Date> parseDate(QStringView text) {
    if (text.trimmed().isEmpty()) return {std::nullopt, QStringLiteral("Zadejte datum.")};
    const korvato::DateTextResult read = korvato::readDateText(text.toString().toStdString());
    if (read.ok()) return {*read.date, {}};
    // The date as the program writes it (formatDate), where the regional form is not the Czech
    // one the core reads: what is copied from a cell pastes back.
    const QDate regional =
        QDate::fromString(text.trimmed().toString(), platform::shortDateFormat());
    // Fallback to the regional short date only after the core reader refused the text.
    if (regional.isValid()) return {fromQDate(regional), {}};
    // When both readings fail, the reason given is the core reader's.
    return {std::nullopt, platform::toQString(read.reason)};
}

QString formatMoney(Money amount) {
    const bool negative = amount < 0;
    // Negating in unsigned arithmetic keeps the most negative Money valid, where negating the
    // signed value would overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const auto cents = static_cast<int>(magnitude % 100);
    QString text = groupThousands(static_cast<std::int64_t>(magnitude / 100)) + u',' +
                   QStringLiteral("%1").arg(cents, 2, 10, QChar(u'0'));
    return negative ? QChar(0x2212) + text : text;
}

QString moneyText(Money amount) { return formatMoney(amount) + QStringLiteral(" Kč"); }

QString formatRateValue(RateMicros value) {
    // Example: 8050000 gives "8" and fraction 50000, padded to "050000" and stripped of trailing
    // zeros to "05", making "8,05".
    QString text = QString::number(value / 1'000'000);
    std::int64_t fraction = value % 1'000'000;
    if (fraction == 0) return text;
    QString decimals = QStringLiteral("%1").arg(fraction, 6, 10, QChar(u'0'));
    while (decimals.endsWith(u'0')) decimals.chop(1);
    return text + u',' + decimals;
}

QString formatDate(korvato::Date date) {
    // As the main window and every date field write dates: the regional short date, its year
    // with four digits.
    return platform::formatShortDate(toQDate(date));
}

}  // namespace accountwindow
