#include "platform/regional.h"

namespace platform {

namespace {

std::string utf8(const QString &text) { return text.toStdString(); }

// Qt keeps the digit grouping to itself, so it is read off a formatted long number: the
// distances between the separators, right to left, are the group sizes.
void readGrouping(const QLocale &locale, korvato::NumberFormat &format) {
    format.groupSizes.clear();
    if (locale.numberOptions().testFlag(QLocale::OmitGroupSeparator) ||
        locale.groupSeparator().isEmpty()) {
        return;
    }
    const QString separator = locale.groupSeparator();
    const QString digits = locale.toString(Q_INT64_C(123456789012345678));
    QList<int> sizes;
    int run = 0;
    for (qsizetype i = digits.size(); i > 0;) {
        if (QStringView(digits).first(i).endsWith(separator)) {
            sizes.append(run);
            run = 0;
            i -= separator.size();
        } else {
            ++run;
            --i;
        }
    }
    if (sizes.isEmpty()) return;
    format.groupSizes.push_back(sizes.front());
    if (sizes.size() > 1 && sizes[1] != sizes.front()) format.groupSizes.push_back(sizes[1]);
    // Some locales leave a number of primary-group length plus one ungrouped (1234 in Polish).
    format.minimumGroupingDigits = 1;
    for (int extra = 1; extra <= 3; ++extra) {
        qint64 probe = 1;
        for (int i = 0; i < sizes.front() + extra - 1; ++i) probe = probe * 10 + 1;
        if (locale.toString(probe).contains(separator)) break;
        format.minimumGroupingDigits = extra + 1;
    }
}

}  // namespace

korvato::NumberFormat numberFormatOf(const QLocale &locale) {
    korvato::NumberFormat format;
    format.decimals = 2;
    format.decimalSeparator = utf8(locale.decimalPoint());
    format.groupSeparator = utf8(locale.groupSeparator());
    format.negativeSign = utf8(locale.negativeSign());
    format.leadingZero = true;
    readGrouping(locale, format);
    const QString negative = locale.toString(-1.5, 'f', 1);
    const bool trailing = negative.endsWith(locale.negativeSign());
    format.negativePattern =
        trailing ? korvato::NegativePattern::Trailing : korvato::NegativePattern::Leading;
    return format;
}

QString shortDateFormatOf(const QLocale &locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString widened;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            widened += c;
            ++i;
            continue;
        }
        if (!quoted && c == u'y') {
            qsizetype run = 0;
            while (i + run < format.size() && format[i + run] == u'y') ++run;
            widened += run == 2 ? QStringLiteral("yyyy") : QString(run, u'y');
            i += run;
            continue;
        }
        widened += c;
        ++i;
    }
    return widened;
}

namespace {
std::optional<QLocale> &testLocale() {
    static std::optional<QLocale> locale;
    return locale;
}
}  // namespace

QLocale regionalLocale() { return testLocale() ? *testLocale() : QLocale::system(); }

void setRegionalLocaleForTesting(const std::optional<QLocale> &locale) { testLocale() = locale; }

const korvato::NumberFormat &numberFormat() {
    // Asked on every keystroke: the settings are worked out once per locale, not each time.
    static QLocale cachedFor = QLocale::c();
    static std::optional<korvato::NumberFormat> cached;
    const QLocale locale = regionalLocale();
    if (!cached || locale != cachedFor) {
        cached = numberFormatOf(locale);
        cachedFor = locale;
    }
    return *cached;
}

QString shortDateFormat() { return shortDateFormatOf(regionalLocale()); }

QString formatShortDate(const QDate &date) {
    return regionalLocale().toString(date, shortDateFormat());
}

}  // namespace platform
