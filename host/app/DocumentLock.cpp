#include "DocumentLock.h"

#include "OutputFiles.h"

#include <QLockFile>

DocumentLock::DocumentLock(const QString& document) :
    m_document(document), m_lock(std::make_unique<QLockFile>(OutputFiles::identity(document) + QStringLiteral(".lock")))
{
    // Runs take minutes: only a holder that has ended makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

DocumentLock::~DocumentLock() = default;

bool DocumentLock::tryLock(QString* why)
{
    if (m_lock->tryLock(0)) return true;
    qint64 pid = 0;
    QString hostName, application;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        if (m_lock->getLockInfo(&pid, &hostName, &application)) {
            *why = QStringLiteral("%1 is in use by another run: process %2 (%3 on %4) holds it. Wait for that run to end, or save "
                                  "elsewhere with --save.")
                       .arg(m_document)
                       .arg(pid)
                       .arg(application.isEmpty() ? QStringLiteral("quorin-host") : application, hostName);
        } else {
            *why = QStringLiteral("%1 is in use by another run (its lock file %2 names no process)").arg(m_document, m_lock->fileName());
        }
        break;
    case QLockFile::PermissionError:
        *why = QStringLiteral("%1 cannot be locked: no permission to create %2").arg(m_document, m_lock->fileName());
        break;
    default: *why = QStringLiteral("%1 cannot be locked: %2 could not be created").arg(m_document, m_lock->fileName()); break;
    }
    return false;
}
