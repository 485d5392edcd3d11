#include "app/updaterates.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "app/commandline.h"
#include "platform/ratesupdate.h"

namespace {

using namespace Qt::StringLiterals;

constexpr char kCommand[] = "--update-rates";
constexpr int kMaxTimeoutSeconds = 600;

void print(std::FILE *stream, const QStringList &lines) {
    for (const QString &line : lines) {
        std::fputs(line.toUtf8().constData(), stream);
        std::fputc('\n', stream);
    }
    std::fflush(stream);
}

int usage(const QString &problem) {
    print(stderr, {problem, u"Použití:"_s, u"  korvato --update-rates [--timeout SEKUNDY]"_s,
                   u"      stáhne sazby ČNB z www.cnb.cz (bez odpovědi do SEKUND, výchozí 30, "
                   "skončí)"_s,
                   u"  korvato --update-rates --from REPO.txt [--from DISKONT.txt] "
                   "[--complete-up-to RRRR-MM-DD]"_s,
                   u"      načte sazby ČNB ze souborů uložených z www.cnb.cz; bez "
                   "--complete-up-to platí den poslední změny souborů"_s});
    return 2;
}

}  // namespace

int runUpdateRatesCommand(int argc, char *argv[]) {
    bool asked = false;
    for (int i = 1; i < argc; ++i) asked = asked || std::strcmp(argv[i], kCommand) == 0;
    if (!asked) return -1;

    cli::keepQtQuiet();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Korvato"_s);
    QStringList from;
    QDate completeUpTo;
    int timeoutSeconds = 0;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String(kCommand)) continue;
        const bool takesValue =
            arg == u"--from"_s || arg == u"--complete-up-to"_s || arg == u"--timeout"_s;
        if (!takesValue) return usage(u"Neznámý argument: %1"_s.arg(arg));
        if (i + 1 >= args.size()) return usage(u"Za %1 chybí hodnota."_s.arg(arg));
        const QString value = args[++i];
        if (arg == u"--from"_s) {
            from.append(value);
        } else if (arg == u"--complete-up-to"_s) {
            completeUpTo = QDate::fromString(value, u"yyyy-MM-dd"_s);
            if (!completeUpTo.isValid()) {
                return usage(
                    u"--complete-up-to %1: chybné datum, zadejte RRRR-MM-DD."_s.arg(value));
            }
        } else {
            bool ok = false;
            timeoutSeconds = value.toInt(&ok);
            if (!ok || timeoutSeconds < 1 || timeoutSeconds > kMaxTimeoutSeconds) {
                return usage(
                    u"--timeout %1: zadejte celý počet sekund od 1 do %2."_s.arg(value).arg(
                        kMaxTimeoutSeconds));
            }
        }
    }
    if (from.size() > 2) return usage(u"Zadejte nejvýše dva soubory --from."_s);
    if (from.isEmpty() && completeUpTo.isValid()) {
        return usage(u"--complete-up-to patří jen k souborům --from."_s);
    }
    if (!from.isEmpty() && timeoutSeconds > 0) {
        return usage(u"--timeout patří jen ke stahování, ne k souborům --from."_s);
    }

    platform::RatesUpdateOutcome outcome;
    if (!from.isEmpty()) {
        QList<platform::RatesFile> files;
        QStringList names;
        // Without a day given, the earlier of the files' days: neither is known to be
        // complete after its own.
        const bool dayGiven = completeUpTo.isValid();
        for (const QString &path : from) {
            platform::RatesFile file;
            QStringList errorLines;
            if (!platform::readRatesFile(path, file, errorLines)) {
                print(stderr, errorLines);
                return 1;
            }
            files.append(file);
            names.append(QFileInfo(path).fileName());
            const QDate day = platform::ratesFileDay(path);
            if (!dayGiven && (!completeUpTo.isValid() || day < completeUpTo)) completeUpTo = day;
        }
        outcome = platform::updateRatesFromFiles(files, completeUpTo,
                                                 u"ze souboru %1"_s.arg(names.join(u", "_s)));
    } else {
        platform::RatesDownloadUpdate update(
            timeoutSeconds > 0 ? timeoutSeconds * 1000 : platform::kRatesDownloadTimeoutMs);
        QEventLoop loop;
        update.start({}, [&](const platform::RatesUpdateOutcome &done) {
            outcome = done;
            loop.quit();
        });
        loop.exec();
    }
    print(outcome.ok ? stdout : stderr, outcome.lines);
    return outcome.ok ? 0 : 1;
}
