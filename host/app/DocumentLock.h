#pragma once

#include <QString>
#include <memory>

class QLockFile;

// A document held by one command for as long as it lives: a lock file beside the document
// ("DOCUMENT.lock", one per file however it is named) that names the holder's process. A lock
// left behind by a process that has ended is taken over; a live holder is refused.
class DocumentLock {
public:
    explicit DocumentLock(const QString& document);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    // Takes the lock at once or not at all; false with the reason (naming the other process when
    // one holds it).
    bool tryLock(QString* why);

private:
    QString m_document;
    std::unique_ptr<QLockFile> m_lock;
};
