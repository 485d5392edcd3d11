// The update of the user's table of rates from the ČNB's histories, and the loader of the
// download library that fetches them.
#include "platform/ratesupdate.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <string>
#include <vector>

#include "core/law/cnbrates.h"
#include "platform/clock.h"
#include "platform/qtext.h"
#include "platform/ratesdownloadmodule.h"
#include "platform/statutoryrates.h"

namespace platform {

namespace {

using namespace Qt::StringLiterals;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

const QString kUnchanged = u"Tabulka sazeb zůstala beze změny."_s;

QStringList failed(QStringList lines) {
    lines.prepend(u"Sazby ČNB se nepodařilo doplnit."_s);
    lines.append(kUnchanged);
    return lines;
}

QStringList toLines(const std::vector<std::string> &lines) {
    QStringList out;
    for (const std::string &line : lines) out.append(toQString(line));
    return out;
}

korvato::Date toDate(const QDate &date) {
    using namespace std::chrono;
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return korvato::Date{};
    return korvato::Date{year{date.year()}, month{static_cast<unsigned>(date.month())},
                         day{static_cast<unsigned>(date.day())}};
}

// ---- the download library, loaded on first use ----

struct LoaderState {
    RatesDownloadModule *module = nullptr;
    QString testPath;
};

LoaderState &loader() {
    static LoaderState state;
    return state;
}

constexpr char kLibraryFileName[] = "libkorvato_ratesdownload.so";

QStringList candidates() {
    if (!loader().testPath.isEmpty()) return {loader().testPath};
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString fileName = QString::fromLatin1(kLibraryFileName);
    return {programDir + u'/' + fileName,
            QDir::cleanPath(programDir + QStringLiteral("/" KORVATO_PRINTING_DIR "/") + fileName)};
}

RatesDownloadModule *loadModule(QString &error) {
    LoaderState &state = loader();
    if (state.module) return state.module;
    const QStringList paths = candidates();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) continue;
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = u"Síťovou část programu Korvato nelze načíst ze souboru %1: %2"_s.arg(
                shown(path), QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
        const auto *entry =
            static_cast<const RatesDownloadEntry *>(dlsym(handle, kRatesDownloadEntrySymbol));
        if (!entry || !entry->interfaceId || !entry->module ||
            std::strcmp(entry->interfaceId, KORVATO_RATESDOWNLOAD_INTERFACE) != 0) {
            error =
                u"Soubor %1 není síťová část tohoto sestavení programu Korvato."_s.arg(shown(path));
            return nullptr;
        }
        state.module = &entry->module();
        return state.module;
    }
    error = u"Síťová část programu Korvato chybí: soubor %1 nebyl nalezen."_s.arg(
        QString::fromLatin1(kLibraryFileName));
    return nullptr;
}

// ---- messages ----

QString problemText(korvato::CnbMergeProblem problem) {
    switch (problem) {
        case korvato::CnbMergeProblem::Contradiction: return u"odporuje tabulce sazeb"_s;
        case korvato::CnbMergeProblem::CutShort: return u"je neúplný"_s;
        case korvato::CnbMergeProblem::StartsLate: return u"nesahá dost daleko do minulosti"_s;
        case korvato::CnbMergeProblem::CompleteUpToTooEarly: return u"je novější než zadaný den"_s;
        case korvato::CnbMergeProblem::UserFileInvalid: return u"nelze uložit"_s;
    }
    return {};
}

QStringList mergeFailureLines(const korvato::CnbMergeError &error, const QString &source) {
    const bool atLine = error.line > 0 && error.problem != korvato::CnbMergeProblem::CutShort;
    const QString place =
        atLine ? u"Soubor %1, řádek %2,"_s.arg(source).arg(error.line) : u"Soubor %1"_s.arg(source);
    QStringList lines{
        u"%1 %2: %3."_s.arg(place, problemText(error.problem), toQString(error.what))};
    switch (error.problem) {
        case korvato::CnbMergeProblem::Contradiction:
            lines.append(
                u"Je-li chyba ve vašem souboru %1, opravte nebo smažte příslušný řádek a "
                "aktualizaci opakujte; jinak soubor stáhněte znovu později."_s.arg(
                    shown(userStatutoryRatesFilePath())));
            break;
        case korvato::CnbMergeProblem::CutShort:
            lines.append(u"Soubor stáhněte znovu; přenos byl nejspíš přerušen."_s);
            break;
        case korvato::CnbMergeProblem::StartsLate:
            lines.append(
                u"Použijte celou historii sazeb ČNB, od nejstarší změny, a aktualizaci "
                "opakujte."_s);
            break;
        case korvato::CnbMergeProblem::CompleteUpToTooEarly:
            lines.append(
                u"Zadejte den, kdy byl soubor stažen (nejdříve den jeho poslední "
                "změny sazby)."_s);
            break;
        case korvato::CnbMergeProblem::UserFileInvalid:
            lines.append(u"Opravte svůj soubor %1 a aktualizaci opakujte."_s.arg(
                shown(userStatutoryRatesFilePath())));
            break;
    }
    return lines;
}

bool writeAtomically(const QString &path, const std::string &text, QString &error) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = u"složku %1 nelze vytvořit"_s.arg(shown(QFileInfo(path).absolutePath()));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

QList<QUrl> cnbHistoryUrls() {
    QString base = qEnvironmentVariable(kCnbBaseUrlVariable);
    if (base.isEmpty()) base = QString::fromLatin1(kCnbBaseUrl);
    if (!base.endsWith(u'/')) base += u'/';
    return {QUrl(base + QLatin1String(kCnbRepoFileName)),
            QUrl(base + QLatin1String(kCnbDiscountFileName))};
}

bool readRatesFile(const QString &path, RatesFile &file, QStringList &errorLines) {
    QFile in(path);
    if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly)) {
        errorLines = failed(
            {u"Soubor %1 nelze otevřít: %2."_s.arg(
                 shown(path), QFileInfo::exists(path) ? in.errorString() : u"soubor neexistuje"_s),
             u"Zkontrolujte cestu k souboru a jeho oprávnění."_s});
        return false;
    }
    file.path = path;
    file.bytes = in.read(static_cast<qint64>(korvato::kMaxCnbFileBytes) + 1);
    if (in.error() != QFileDevice::NoError) {
        errorLines = failed({u"Soubor %1 nelze přečíst: %2."_s.arg(shown(path), in.errorString())});
        return false;
    }
    return true;
}

QDate ratesFileDay(const QString &path) { return QFileInfo(path).lastModified().date(); }

RatesUpdateOutcome updateRatesFromFiles(const QList<RatesFile> &files, const QDate &completeUpTo,
                                        const QString &source) {
    RatesUpdateOutcome outcome;
    const QDate today = Clock::today();
    if (!completeUpTo.isValid() || completeUpTo > today) {
        outcome.lines = failed({u"Den, do kterého jsou sazby úplné (%1), leží v budoucnosti."_s.arg(
                                    completeUpTo.toString(u"d. M. yyyy"_s)),
                                u"Zadejte den, kdy byly soubory staženy."_s});
        return outcome;
    }
    std::vector<korvato::CnbRateFile> histories;
    for (const RatesFile &file : files) {
        const korvato::CnbRateFileResult read = korvato::readCnbRateFile(
            std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
            toDate(today));
        if (!read.ok()) {
            const QString place =
                read.error->line > 0 ? u"%1, řádek %2"_s.arg(shown(file.path)).arg(read.error->line)
                                     : shown(file.path);
            outcome.lines = failed(
                {u"%1: nejde o platnou historii sazeb ČNB: %2."_s.arg(place,
                                                                      toQString(read.error->what)),
                 u"Stáhněte soubor znovu ze stránek ČNB (%1 nebo %2) a nic v něm neměňte."_s.arg(
                     QString::fromLatin1(kCnbRepoFileName),
                     QString::fromLatin1(kCnbDiscountFileName))});
            return outcome;
        }
        histories.push_back(*read.file);
    }
    CurrentRateTables current = readCurrentRateTables();
    if (!current.errorLines.isEmpty()) {
        outcome.lines = failed(current.errorLines);
        return outcome;
    }
    const QString note = u"Sazby ČNB doplněné %1 (%2), úplné do %3"_s.arg(
        today.toString(u"d. M. yyyy"_s), source, completeUpTo.toString(u"d. M. yyyy"_s));
    const korvato::CnbUpdateResult merged = korvato::mergeCnbRates(
        current.table, current.userFileText, histories, toDate(completeUpTo), note.toStdString());
    if (!merged.ok()) {
        QString name = source;
        for (int i = 0; i < files.size(); ++i) {
            if (histories[static_cast<std::size_t>(i)].kind == merged.error->kind) {
                name = shown(files[i].path);
            }
        }
        outcome.lines = failed(mergeFailureLines(*merged.error, name));
        return outcome;
    }
    const korvato::CnbUpdate &update = *merged.update;
    outcome.ok = true;
    outcome.lines = toLines(korvato::cnbUpdateSummaryLines(update));
    if (update.nothingNew()) {
        outcome.nothingNew = true;
        return outcome;
    }
    // The new file must also agree with the program's own table, as the next read will ask.
    const korvato::RateTableResult user =
        korvato::readRateTable(update.userFileText, korvato::RateFileKind::User);
    const korvato::RateTableResult check =
        user.ok() ? korvato::mergeRateTables(current.shipped, *user.table) : user;
    const QString path = userStatutoryRatesFilePath();
    QString error;
    if (!check.ok()) {
        error = toQString(check.error->what);
    } else if (writeAtomically(path, update.userFileText, error)) {
        forgetUserStatutoryRatesFile();
        outcome.lines.append(u"Uloženo do souboru %1."_s.arg(shown(path)));
        return outcome;
    }
    outcome.ok = false;
    outcome.lines = failed({u"Soubor %1 nelze uložit: %2."_s.arg(shown(path), error),
                            u"Zkontrolujte, zda lze do jeho složky zapisovat a zda není disk "
                            "plný."_s});
    return outcome;
}

QStringList downloadFailureLines(const QUrl &url, const DownloadResult &result, int timeoutMs) {
    const QString host = url.host();
    const QString address = url.toDisplayString();
    const QString offline =
        u"Nemáte-li připojení, stáhněte soubory %1 a %2 v prohlížeči na jiném počítači a použijte "
        "příkaz „Načíst sazby ČNB ze souboru...“."_s.arg(QString::fromLatin1(kCnbRepoFileName),
                                                         QString::fromLatin1(kCnbDiscountFileName));
    QStringList lines;
    switch (result.failure) {
        case DownloadFailure::None: return {};
        case DownloadFailure::NoNetwork:
            lines = {
                u"Server %1 není dostupný: počítač není připojen k síti, nebo selhal proxy "
                "server (%2)."_s.arg(host, result.detail),
                u"Zkontrolujte připojení k internetu a nastavení proxy serveru a zkuste to "
                "znovu."_s,
                offline};
            break;
        case DownloadFailure::HostNotFound:
            lines = {u"Adresu serveru %1 se nepodařilo přeložit (chyba DNS)."_s.arg(host),
                     u"Zkontrolujte připojení k internetu a nastavení DNS a zkuste to znovu."_s,
                     offline};
            break;
        case DownloadFailure::ConnectionRefused:
            lines = {u"Server %1 odmítl spojení."_s.arg(host),
                     u"Zkuste to později; jste-li za proxy serverem nebo firewallem, požádejte "
                     "správce o povolení spojení se serverem %1."_s.arg(host),
                     offline};
            break;
        case DownloadFailure::Timeout:
            lines = {u"Server %1 neodpověděl do %2."_s.arg(
                         host, timeoutMs % 1000 == 0 ? u"%1 s"_s.arg(timeoutMs / 1000)
                                                     : u"%1 ms"_s.arg(timeoutMs)),
                     u"Spojení je pomalé nebo server nedostupný; zkuste to později."_s, offline};
            break;
        case DownloadFailure::Tls:
            lines = {
                u"Zabezpečené spojení se serverem %1 nelze navázat ani ověřit (chyba TLS: "
                "%2)."_s.arg(host, result.detail),
                u"Zkontrolujte datum a čas v počítači. Trvá-li chyba, může spojení "
                "podvrhovat síť, ve které jste: sazby nestahujte a obraťte se na správce."_s};
            break;
        case DownloadFailure::HttpStatus:
            lines = {u"Server %1 místo souboru odpověděl stavem HTTP %2 (%3)."_s.arg(
                         host, QString::number(result.httpStatus), address),
                     u"ČNB soubor mohla přesunout nebo má server potíže. Zkuste to později, nebo "
                     "soubor najděte na www.cnb.cz a použijte příkaz „Načíst sazby ČNB ze "
                     "souboru...“."_s};
            break;
        case DownloadFailure::TooBig:
            lines = {u"Soubor %1 je větší, než historie sazeb ČNB bývá."_s.arg(address),
                     u"Nejde zřejmě o historii sazeb; zkuste to později."_s};
            break;
        case DownloadFailure::Cancelled: lines = {u"Stahování bylo zrušeno."_s}; break;
        case DownloadFailure::Other:
            lines = {u"Soubor %1 se nepodařilo stáhnout: %2."_s.arg(address, result.detail),
                     u"Zkuste to později."_s, offline};
            break;
    }
    return failed(lines);
}

RatesDownloadUpdate::RatesDownloadUpdate(int timeoutMs) : m_timeoutMs(timeoutMs) {}

RatesDownloadUpdate::~RatesDownloadUpdate() = default;

void RatesDownloadUpdate::start(std::function<void(int, qint64, qint64)> progress,
                                std::function<void(const RatesUpdateOutcome &)> finished) {
    m_progress = std::move(progress);
    m_finished = std::move(finished);
    m_urls = cnbHistoryUrls();
    m_files.clear();
    QString error;
    if (!loadModule(error)) {
        // Told from the event loop, as every other ending is.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive = std::weak_ptr<bool>(m_alive), error] {
                if (alive.lock())
                    fail({error, u"Program Korvato je zřejmě nainstalován neúplně."_s});
            },
            Qt::QueuedConnection);
        return;
    }
    next();
}

void RatesDownloadUpdate::cancel() {
    if (m_download) m_download->cancel();
}

void RatesDownloadUpdate::fail(QStringList lines) {
    RatesUpdateOutcome outcome;
    outcome.lines = failed(std::move(lines));
    if (auto finished = std::move(m_finished)) finished(outcome);
}

void RatesDownloadUpdate::next() {
    const int index = static_cast<int>(m_files.size());
    if (index == m_urls.size()) {
        m_download.reset();
        const RatesUpdateOutcome outcome =
            updateRatesFromFiles(m_files, Clock::today(), m_urls.first().host());
        if (auto finished = std::move(m_finished)) finished(outcome);
        return;
    }
    QString error;
    RatesDownloadModule *module = loadModule(error);
    const QUrl url = m_urls[index];
    m_download = module->get(
        url, m_timeoutMs, static_cast<qint64>(korvato::kMaxCnbFileBytes),
        [this, index](qint64 received, qint64 total) {
            if (m_progress) m_progress(index, received, total);
        },
        [this, url](const DownloadResult &result) {
            if (result.failure != DownloadFailure::None) {
                RatesUpdateOutcome outcome;
                outcome.lines = downloadFailureLines(url, result, m_timeoutMs);
                if (auto finished = std::move(m_finished)) finished(outcome);
                return;
            }
            m_files.append(RatesFile{url.toDisplayString(), result.bytes});
            next();
        });
}

void setRatesDownloadLibraryForTesting(const QString &path) {
    loader().testPath = path;
    loader().module = nullptr;
}

}  // namespace platform
