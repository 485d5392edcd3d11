#include "recovery/recovery.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>
#include <mutex>

#include "platform/regional.h"

using namespace Qt::StringLiterals;

namespace recovery {

namespace {

constexpr int kFormat = 1;
const QString kCopySuffix = u".obnova"_s;
int g_delayMs = 2000;
constexpr int kLongestWaitMs = 10'000;

QJsonArray textsArray(const QStringList &texts) { return QJsonArray::fromStringList(texts); }

QJsonArray rowsArray(const QList<QStringList> &rows) {
    QJsonArray array;
    for (const QStringList &row : rows) array.append(textsArray(row));
    return array;
}

std::optional<QStringList> readTexts(const QJsonValue &value) {
    if (!value.isArray()) return std::nullopt;
    QStringList texts;
    for (const QJsonValue &text : value.toArray()) {
        if (!text.isString()) return std::nullopt;
        texts.append(text.toString());
    }
    return texts;
}

std::optional<QList<QStringList>> readRows(const QJsonValue &value) {
    if (!value.isArray()) return std::nullopt;
    QList<QStringList> rows;
    for (const QJsonValue &row : value.toArray()) {
        std::optional<QStringList> texts = readTexts(row);
        if (!texts) return std::nullopt;
        rows.append(std::move(*texts));
    }
    return rows;
}

// One thread writes every window's copies, in the order they were asked for, so that a removal
// never overtakes the write before it.
QThreadPool &writer() {
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

QString lockPathOf(const QString &copyPath) {
    return copyPath.chopped(kCopySuffix.size()) + u".lock"_s;
}

}  // namespace

QByteArray writeCopy(const WindowCopy &copy) {
    QJsonObject object{
        {u"korvato_obnova"_s, kFormat},
        {u"soubor"_s, copy.file},
        {u"porizeno"_s, copy.taken.toUTC().toString(Qt::ISODateWithMs)},
        {u"pole"_s, textsArray(copy.fields)},
        {u"ke_dni"_s, copy.asOf.toString(Qt::ISODate)},
        {u"splatnost_den_prodleni"_s, copy.dueDateIsDelayDay},
        {u"naklady"_s, copy.claimRecoveryCosts},
        {u"faktury"_s, rowsArray(copy.invoices)},
        {u"uhrady"_s, rowsArray(copy.payments)},
    };
    if (!copy.file.isEmpty() && copy.fileSize >= 0) {
        object.insert(u"soubor_zmenen"_s, copy.fileModified.toUTC().toString(Qt::ISODateWithMs));
        object.insert(u"soubor_velikost"_s, copy.fileSize);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<WindowCopy> readCopy(const QByteArray &bytes, QString *error) {
    auto fail = [error](const QString &why) -> std::optional<WindowCopy> {
        if (error) *error = why;
        return std::nullopt;
    };
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsing);
    if (parsing.error != QJsonParseError::NoError || !document.isObject()) {
        return fail(u"kopie není čitelná"_s);
    }
    const QJsonObject object = document.object();
    if (object.value(u"korvato_obnova"_s).toInt() != kFormat) {
        return fail(u"kopie je jiného formátu"_s);
    }
    WindowCopy copy;
    copy.file = object.value(u"soubor"_s).toString();
    copy.taken = QDateTime::fromString(object.value(u"porizeno"_s).toString(), Qt::ISODateWithMs);
    if (object.contains(u"soubor_velikost"_s)) {
        copy.fileModified =
            QDateTime::fromString(object.value(u"soubor_zmenen"_s).toString(), Qt::ISODateWithMs);
        copy.fileSize = object.value(u"soubor_velikost"_s).toInteger(-1);
    }
    copy.asOf = QDate::fromString(object.value(u"ke_dni"_s).toString(), Qt::ISODate);
    copy.dueDateIsDelayDay = object.value(u"splatnost_den_prodleni"_s).toBool(true);
    copy.claimRecoveryCosts = object.value(u"naklady"_s).toBool(false);
    std::optional<QStringList> fields = readTexts(object.value(u"pole"_s));
    std::optional<QList<QStringList>> invoices = readRows(object.value(u"faktury"_s));
    std::optional<QList<QStringList>> payments = readRows(object.value(u"uhrady"_s));
    if (!fields || fields->size() != 7 || !invoices || !payments || !copy.asOf.isValid()) {
        return fail(u"kopie není úplná"_s);
    }
    copy.fields = std::move(*fields);
    copy.invoices = std::move(*invoices);
    copy.payments = std::move(*payments);
    return copy;
}

QString folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is no XDG folder and is left aside, as the XDG rules say.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + u"/.local/state"_s;
    }
    return state + u"/Korvato/obnova"_s;
}

// What the window's thread and the writing thread share of one copy: its path, and which of
// the copies asked for is the latest, so that an older one never overwrites a newer or comes
// back after the copy was discarded.
struct Keeper::Shared {
    std::mutex mutex;
    QString path;
    quint64 latest = 0;  // the latest copy asked for; 0 after a discard
};

Keeper::Keeper(std::function<WindowCopy()> take, QObject *parent)
    : QObject(parent), m_take(std::move(take)), m_shared(std::make_shared<Shared>()) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Keeper::write);
}

Keeper::~Keeper() = default;

void Keeper::changed() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_timer.isActive()) m_firstPending = now;
    // Changes that go on without a pause still reach the copy every few seconds.
    const qint64 waited = m_firstPending.msecsTo(now);
    m_timer.start(std::clamp<int>(int(kLongestWaitMs - waited), 0, g_delayMs));
}

void Keeper::write() {
    if (!m_lock) {
        QDir().mkpath(folder());
        const QString path =
            folder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + kCopySuffix;
        auto lock = std::make_shared<QLockFile>(lockPathOf(path));
        // Without its lock a copy would be offered to the next start while this window still
        // has it; no copy, then, rather than one that is not ours.
        if (!lock->tryLock(0)) return;
        m_lock = std::move(lock);
        std::scoped_lock guard(m_shared->mutex);
        m_shared->path = path;
    }
    quint64 number = 0;
    {
        std::scoped_lock guard(m_shared->mutex);
        number = ++m_shared->latest;
    }
    WindowCopy copy = m_take();
    copy.taken = QDateTime::currentDateTimeUtc();
    writer().start([shared = m_shared, number, copy = std::move(copy)] {
        const QByteArray bytes = writeCopy(copy);
        std::scoped_lock guard(shared->mutex);
        if (shared->latest != number) return;
        QSaveFile file(shared->path);
        // A copy that cannot be written leaves the one before it; the window goes on.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
    });
}

void Keeper::discard() {
    m_timer.stop();
    if (!m_lock) return;
    {
        std::scoped_lock guard(m_shared->mutex);
        m_shared->latest = 0;
        QFile::remove(m_shared->path);
    }
    m_lock->unlock();
    m_lock.reset();
    m_shared = std::make_shared<Shared>();
}

void Keeper::adopt(const QString &copyPath, std::shared_ptr<QLockFile> lock) {
    discard();
    m_lock = std::move(lock);
    std::scoped_lock guard(m_shared->mutex);
    m_shared->path = copyPath;
}

QString Keeper::copyPath() const {
    std::scoped_lock guard(m_shared->mutex);
    return m_lock ? m_shared->path : QString();
}

void Keeper::waitForWrites() { writer().waitForDone(); }

void Keeper::setDelayForTesting(int ms) { g_delayMs = ms; }

QList<Found> findLeftCopies() {
    QList<Found> found;
    const QDir dir(folder());
    for (const QFileInfo &info :
         dir.entryInfoList({u"*"_s + kCopySuffix}, QDir::Files, QDir::Time)) {
        auto lock = std::make_shared<QLockFile>(lockPathOf(info.absoluteFilePath()));
        // Held by a program still running (its window has the copy), or by a lock whose
        // program has ended: Qt takes over a lock whose process is gone.
        if (!lock->tryLock(0)) continue;
        QFile file(info.absoluteFilePath());
        std::optional<WindowCopy> copy;
        if (file.open(QIODevice::ReadOnly)) copy = readCopy(file.readAll());
        file.close();
        if (!copy) {
            // Half a copy is none: a program killed as it wrote leaves the one before it, as
            // the write is atomic; what cannot be read was never a copy of ours.
            QFile::remove(info.absoluteFilePath());
            continue;
        }
        Found left{info.absoluteFilePath(), std::move(*copy), std::move(lock)};
        if (left.copy.file.isEmpty()) {
            left.file = Found::File::New;
        } else {
            const QFileInfo now(left.copy.file);
            if (!now.exists()) {
                left.file = Found::File::Gone;
            } else if (now.size() != left.copy.fileSize ||
                       now.lastModified().toUTC() != left.copy.fileModified.toUTC()) {
                left.file = Found::File::Changed;
            }
        }
        found.append(std::move(left));
    }
    return found;
}

void discard(Found &found) {
    QFile::remove(found.copyPath);
    if (found.lock) found.lock->unlock();
    found.lock.reset();
}

QString describe(const Found &found) {
    const WindowCopy &copy = found.copy;
    const QString name = copy.file.isEmpty() ? u"Nový účet"_s : QFileInfo(copy.file).fileName();
    const QString debtor = copy.fields.value(4).trimmed();
    const QDateTime taken = copy.taken.toLocalTime();
    QString text = name;
    if (!debtor.isEmpty()) text += u" – "_s + debtor;
    text += u"\nzměněno %1 v %2"_s.arg(platform::formatShortDate(taken.date()),
                                       taken.time().toString(u"H:mm"_s));
    switch (found.file) {
        case Found::File::Changed: text += u"; soubor se od té doby na disku změnil"_s; break;
        case Found::File::Gone: text += u"; soubor už na disku není"_s; break;
        case Found::File::New:
        case Found::File::Unchanged: break;
    }
    return text;
}

}  // namespace recovery
