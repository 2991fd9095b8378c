#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QString>

// Whole-file reads and atomic writes for the host's documents. Failures are raised as the
// automation language's file and path errors (52 to 76), so callers can tell a missing file (53)
// from a missing folder (76), a refused access (70) and the rest.
class PLATFORM_EXPORT FileAccess {
public:
    // Reads the file, but at most maxBytes + 1 bytes: a longer file comes back cut and longer than
    // maxBytes, for the caller to refuse.
    static QByteArray readAll(const QString& path, const QString& source, qint64 maxBytes);
    // Replaces the file's content in one step: readers see the old or the new file, never a torn one.
    static void writeAtomic(const QString& path, const QByteArray& data, const QString& source);
    // Raises what writeAtomic would raise before writing (a bad name, a missing or write-protected
    // folder, a folder, device or write-protected file in the way); writes nothing.
    static void checkWritable(const QString& path, const QString& source);

    // The run-time error number for an errno value of an open, read or write.
    static int32_t errorNumberFor(int errnoValue, const QString& path);
};
