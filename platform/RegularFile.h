#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

// Whole-file reads that never hang: a named pipe is opened without waiting for a writer, and
// neither a pipe nor a device is read (one may never end, the other never answer).
class PLATFORM_EXPORT RegularFile {
public:
    struct Content {
        int error = 0; // errno of a failed open, stat or read; 0 otherwise
        bool folder = false; // the path is a folder
        bool regular = false; // the path is a regular file and was read
        struct stat info { }; // what fstat told of the opened file
        QByteArray bytes;
    };
    // Reads at most maxBytes + 1 bytes: a longer file comes back cut and longer than maxBytes,
    // for the caller to refuse.
    static Content read(const QString& path, qint64 maxBytes);
};
