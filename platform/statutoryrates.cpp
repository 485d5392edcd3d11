#include "platform/statutoryrates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/law/statutoryrate.h"
#include "platform/helpviewer.h"
#include "platform/qtext.h"

namespace platform {

namespace {

QStringList toQStringList(const std::vector<std::string> &lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string &line : lines) list.append(toQString(line));
    return list;
}

std::string displayPath(const QString &path) {
    return QDir::toNativeSeparators(path).toStdString();
}

struct FileRead {
    bool exists = false;
    std::optional<std::string> bytes;  // none: it exists but could not be read
};

// One byte more than the reader takes, so that it can say the file is too big.
FileRead readFile(const QString &path) {
    FileRead read;
    if (!QFileInfo(path).isFile()) return read;
    read.exists = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return read;
    const QByteArray bytes = file.read(static_cast<qint64>(korvato::kMaxRateFileBytes) + 1);
    if (file.error() != QFileDevice::NoError) return read;
    read.bytes = bytes.toStdString();
    return read;
}

// What tells a changed user's file from the one read before.
struct FileStamp {
    QString path;
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;

    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path) {
    const QFileInfo info(path);
    return FileStamp{path, info.isFile(), info.isFile() ? info.size() : -1,
                     info.isFile() ? info.lastModified() : QDateTime()};
}

struct Tables {
    bool shippedRead = false;
    std::optional<korvato::RateTable> shipped;
    QStringList shippedErrorLines;

    std::optional<FileStamp> userStamp;  // of the user's file the table below was made with
    korvato::RateTable table;            // the shipped table with the user's additions
};

Tables &tables() {
    static Tables state;
    return state;
}

void readShipped(Tables &state) {
    state.shippedRead = true;
    const QString path = statutoryRatesFilePath();
    const FileRead read = readFile(path);
    std::optional<korvato::RateFileError> error;
    if (read.exists && !read.bytes) {
        error = korvato::RateFileError{0, std::string(korvato::kUnreadableRateFileText)};
    } else if (read.bytes) {
        korvato::RateTableResult result =
            korvato::readRateTable(*read.bytes, korvato::RateFileKind::Shipped);
        if (result.ok()) {
            state.shipped = std::move(result.table);
            return;
        }
        error = std::move(result.error);
    }
    state.shippedErrorLines =
        toQStringList(korvato::shippedRateFileMessageLines(displayPath(path), error));
}

// Takes the user's file into the table when it changed since it was last taken; returns the
// lines to show when it cannot be used.
QStringList takeUserFile(Tables &state) {
    const QString path = userStatutoryRatesFilePath();
    const FileStamp stamp = stampOf(path);
    if (state.userStamp && *state.userStamp == stamp) return {};
    state.userStamp = stamp;
    state.table = *state.shipped;
    if (!stamp.exists) return {};

    const FileRead read = readFile(path);
    korvato::RateTableResult result;
    if (!read.bytes) {
        result.error = korvato::RateFileError{0, std::string(korvato::kUnreadableRateFileText)};
    } else {
        result = korvato::readRateTable(*read.bytes, korvato::RateFileKind::User);
        if (result.ok()) result = korvato::mergeRateTables(*state.shipped, *result.table);
    }
    if (!result.ok()) {
        return toQStringList(korvato::userRateFileMessageLines(displayPath(path), *result.error));
    }
    state.table = std::move(*result.table);
    return {};
}

korvato::Date toDate(const QDate &date) {
    using namespace std::chrono;
    // Outside these years the core reports an invalid date; keep the conversion in range.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return korvato::Date{};
    return korvato::Date{year{date.year()}, month{static_cast<unsigned>(date.month())},
                         day{static_cast<unsigned>(date.day())}};
}

}  // namespace

QString statutoryRatesFilePath() {
    return QFileInfo(helpFilePath()).path() + u'/' + QLatin1String(kStatutoryRatesFileName);
}

QString userStatutoryRatesFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' +
           QLatin1String(kStatutoryRatesFileName);
}

StatutoryRateAnswer statutoryRateFor(const QDate &dueDate) {
    Tables &state = tables();
    StatutoryRateAnswer answer;
    if (!state.shippedRead) readShipped(state);
    if (!state.shipped) {
        answer.messageLines = state.shippedErrorLines;
        return answer;
    }
    answer.userFileErrorLines = takeUserFile(state);

    const korvato::StatutoryRateResult result =
        korvato::statutoryRateFor(state.table, toDate(dueDate));
    if (!result.ok()) {
        answer.messageLines = toQStringList(korvato::rateUnknownMessageLines(
            *result.unknown, displayPath(userStatutoryRatesFilePath())));
        return answer;
    }
    // One rate in the rate field would be wrong for every half-year but the first.
    if (korvato::changesEveryHalfYear(*result.rate)) {
        answer.messageLines = toQStringList(korvato::halfYearRateMessageLines(*result.rate));
        return answer;
    }
    answer.known = true;
    answer.rateText = toQString(korvato::rateInputText(result.rate->rate));
    answer.hint = toQString(korvato::statutoryRateHint(*result.rate));
    answer.toolTip = toQString(korvato::statutoryRateToolTip(*result.rate));
    return answer;
}

CurrentRateTables readCurrentRateTables() {
    CurrentRateTables current;
    Tables fresh;
    readShipped(fresh);
    if (!fresh.shipped) {
        current.errorLines = fresh.shippedErrorLines;
        return current;
    }
    current.errorLines = takeUserFile(fresh);
    if (!current.errorLines.isEmpty()) return current;
    const FileRead user = readFile(userStatutoryRatesFilePath());
    if (user.exists && !user.bytes) {
        current.errorLines = toQStringList(korvato::userRateFileMessageLines(
            displayPath(userStatutoryRatesFilePath()),
            korvato::RateFileError{0, std::string(korvato::kUnreadableRateFileText)}));
        return current;
    }
    current.userFileText = user.bytes.value_or(std::string());
    current.shipped = std::move(*fresh.shipped);
    current.table = std::move(fresh.table);
    return current;
}

void forgetUserStatutoryRatesFile() { tables().userStamp.reset(); }

const korvato::RateTable *statutoryRateTable(QStringList *problemLines) {
    Tables &state = tables();
    if (!state.shippedRead) readShipped(state);
    if (!state.shipped) {
        if (problemLines) *problemLines = state.shippedErrorLines;
        return nullptr;
    }
    const QStringList userLines = takeUserFile(state);
    if (problemLines) *problemLines = userLines;
    return &state.table;
}

void resetStatutoryRatesForTesting() { tables() = Tables{}; }

}  // namespace platform
