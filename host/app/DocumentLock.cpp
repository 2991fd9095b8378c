/*
 * Holds a document through a QLockFile and detects writes by programs that ignore that lock. The
 * two parts work apart: tryLock settles who may work on the document, while noteRead and
 * changedSinceRead compare file stamps taken from stat. A caller takes the lock, reads, notes the
 * stamp, and asks for changes just before writing. The lock file is named by the document's
 * identity, but the messages use the name as given.
 */
#include "DocumentLock.h"

#include "OutputFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

namespace {
// A lock file is made and written in one go; one without a name for this long was left by a
// command that ended in between.
constexpr qint64 kUnnamedLockAgeMs = 1000;
} // namespace

DocumentLock::DocumentLock(const QString& document) :
    m_document(document), m_lock(std::make_unique<QLockFile>(OutputFiles::identity(document) + QStringLiteral(".lock")))
{
    // Runs take minutes: only a holder that has ended makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

DocumentLock::~DocumentLock() = default;

bool DocumentLock::tryLock(QString* why, QString* tookOver)
{
    const QString lockFile = m_lock->fileName();
    const QFileInfo before(lockFile);
    qint64 pid = 0;
    QString hostName, application;
    const bool named = before.exists() && m_lock->getLockInfo(&pid, &hostName, &application);
    // With a stale time of 0 QLockFile does not judge a file by age, so one naming no process
    // would block later commands; it is removed here. At 400 ms it is left alone as possibly just
    // being written, at 1500 ms removal is tried.
    if (before.exists() && !named) {
        // Removing takes the holder's own lock on the file, which a live holder keeps.
        const qint64 age = before.lastModified().msecsTo(QDateTime::currentDateTime());
        if (age >= kUnnamedLockAgeMs && m_lock->removeStaleLockFile())
            *tookOver = QStringLiteral("took over the lock of %1: its lock file %2 named no process (a command ended before it wrote "
                                       "its name)")
                            .arg(m_document, lockFile);
    } else if (named && hostName == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
        *tookOver = QStringLiteral("took over the lock of %1: process %2, which held it, has ended").arg(m_document).arg(pid);
    }
    // Does not wait. QLockFile itself takes over from a named holder that has ended; the branch
    // above only worded the message for it.
    if (m_lock->tryLock(0)) return true;
    // The lock was not obtained after all, for example because another command was quicker, so no
    // takeover may be reported.
    tookOver->clear();
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        if (m_lock->getLockInfo(&pid, &hostName, &application)) {
            *why = QStringLiteral("%1 is in use by another command: process %2 (%3 on %4) holds it. Wait for it to end.")
                       .arg(m_document)
                       .arg(pid)
                       .arg(application.isEmpty() ? QStringLiteral("quorin-host") : application, hostName);
        } else {
            *why = QStringLiteral("%1 is being locked by another command (its lock file %2 names no process yet). Try again.")
                       .arg(m_document, lockFile);
        }
        break;
    case QLockFile::PermissionError:
        *why = QStringLiteral("%1 cannot be locked: no permission to create %2").arg(m_document, lockFile);
        break;
    default: *why = QStringLiteral("%1 cannot be locked: %2 could not be created").arg(m_document, lockFile); break;
    }
    return false;
}

std::optional<DocumentLock::Stamp> DocumentLock::stampNow() const
{
    struct stat st { };
    // No stamp stands for no document, and two missing stamps compare as equal.
    if (::stat(QFile::encodeName(m_document).constData(), &st) != 0) return std::nullopt;
    return Stamp {st.st_dev, st.st_ino, st.st_size, (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

void DocumentLock::noteRead()
{
    m_read = stampNow();
    m_noted = true;
}

QString DocumentLock::changedSinceRead() const
{
    // Without a noted stamp there is nothing to compare, which differs from having noted that no
    // file existed.
    if (!m_noted) return {};
    const std::optional<Stamp> now = stampNow();
    if (now == m_read) return {};
    if (!m_read) return QStringLiteral("%1 was written by another program after this command began").arg(m_document);
    if (!now) return QStringLiteral("%1 was removed after this command read it").arg(m_document);
    return QStringLiteral("%1 was changed by another program after this command read it").arg(m_document);
}
