#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

class QLockFile;

// A document held by one command for as long as it lives: a lock file beside the document
// ("DOCUMENT.lock", one per file however it is named) that names the holder's process. A live
// holder is refused; a lock file that names no live process (its holder ended, or crashed before
// writing it) is taken over, and the command says so. A command that writes the document notes
// it as it read it, and before it writes asks whether something else changed it meanwhile (a
// program that takes no lock, a person's editor): writing then would undo that change.
class DocumentLock {
public:
    explicit DocumentLock(const QString& document);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    // Takes the lock at once or not at all; false with the reason (naming the other process when
    // one holds it). A lock taken over from no live process is told in *tookOver.
    bool tryLock(QString* why, QString* tookOver);

    // Notes the document as it is now (or that there is none), after reading it.
    void noteRead();
    // Why the document is no longer the one noted (written, replaced, removed or made since);
    // empty when it is the same.
    QString changedSinceRead() const;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stampNow() const;

    QString m_document;
    std::unique_ptr<QLockFile> m_lock;
    std::optional<Stamp> m_read;
    bool m_noted = false;
};
