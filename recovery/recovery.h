#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

// Recovery of unsaved accounts. While an account window holds changes not yet saved, a copy of
// what it shows is kept in the user's state folder, so that a crash, a killed session or a
// power cut loses at most the last few seconds. Each copy has a lock file held by the program
// that keeps it: a copy whose lock nobody holds belongs to a program that ended without
// saving or discarding it, and the next start offers it back.
namespace recovery {

// An account window's contents as the user sees them: every text as typed, the invalid ones
// included, so that opening the copy shows the window as it was.
struct WindowCopy {
    QString file;  // the account file the window belongs to; empty for a new account
    // That file as the window last read or wrote it, to tell whether it changed since.
    QDateTime fileModified;
    qint64 fileSize = -1;
    QDateTime taken;  // when the copy was taken
    // Creditor's name, address, IČO and bank account; the debtor's name, address and IČO.
    QStringList fields;
    QDate asOf;
    bool dueDateIsDelayDay = true;
    bool claimRecoveryCosts = false;
    QList<QStringList> invoices;
    QList<QStringList> payments;  // a payment's bank reference, if any, after its columns
};

QByteArray writeCopy(const WindowCopy &copy);
// Nothing but a copy written by writeCopy is read; `error` says why not.
std::optional<WindowCopy> readCopy(const QByteArray &bytes, QString *error = nullptr);

// The folder of the copies: "Korvato/obnova" in $XDG_STATE_HOME, or in ~/.local/state.
QString folder();

// One window's copy, kept while the window has unsaved changes. The copy is taken on the
// window's thread (its texts only) and written on a thread of its own, atomically, a moment
// after the last change, so that typing never waits for the disk.
class Keeper : public QObject {
    Q_OBJECT

public:
    explicit Keeper(std::function<WindowCopy()> take, QObject *parent = nullptr);
    // A copy that is there stays there: only a window's end through saving or "Neukládat"
    // removes it (discard()).
    ~Keeper() override;

    // The window changed and is not saved: a copy follows within the delay.
    void changed();
    // The window is saved, or its changes given up: the copy goes.
    void discard();
    // Takes over a copy found at start (Found), so that the window opened from it keeps it.
    void adopt(const QString &copyPath, std::shared_ptr<QLockFile> lock);

    QString copyPath() const;
    // Waits until every copy asked for so far is written or removed.
    static void waitForWrites();
    // How long after a change the copy is taken; 2 s, at most 10 s while changes go on.
    static void setDelayForTesting(int ms);

private:
    struct Shared;
    void write();

    std::function<WindowCopy()> m_take;
    QTimer m_timer;
    QDateTime m_firstPending;  // the oldest change not yet in the copy
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<QLockFile> m_lock;
};

// A copy left by a program that ended without saving or discarding it.
struct Found {
    QString copyPath;
    WindowCopy copy;
    std::shared_ptr<QLockFile> lock;  // held: no other start offers it meanwhile
    enum class File { Unchanged, New, Changed, Gone } file = File::Unchanged;
};

// The copies nobody keeps, the most recent first. One that cannot be read is removed.
QList<Found> findLeftCopies();
// Removes a copy the user gave up.
void discard(Found &found);
// What a copy is, for the user: the file's name (or "Nový účet") and the debtor; on a second
// line when it was taken, and what became of the file since.
QString describe(const Found &found);

}  // namespace recovery
