#include "FileAccess.h"

#include "platform/ComError.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace com::vberr;

namespace {

[[noreturn]] void fail(int32_t number, const QString& path, const QString& source, const QString& detail = {})
{
    QString text = com::Error::standardDescription(number);
    text += QStringLiteral(": '%1'").arg(path);
    if (!detail.isEmpty()) text += QStringLiteral(" (%1)").arg(detail);
    com::raise(number, source, text);
}

// A path the file system cannot take at all.
bool isBadName(const QString& path) { return path.trimmed().isEmpty() || path.contains(QChar(0)); }

bool folderExists(const QString& path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.exists() && folder.isDir();
}

} // namespace

int32_t FileAccess::errorNumberFor(int e, const QString& path)
{
    switch (e) {
    case ENOENT: return folderExists(path) ? FileNotFound : PathNotFound;
    case ENOTDIR: return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return PermissionDenied;
    case ENAMETOOLONG: return BadFileNameOrNumber;
    case EMFILE:
    case ENFILE: return TooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    case EIO: return DeviceIOError;
    case ENXIO:
    case ENODEV: return DeviceUnavailable;
    case ENOMEM: return OutOfMemory;
    default: return PathFileAccessError;
    }
}

QByteArray FileAccess::readAll(const QString& path, const QString& source, qint64 maxBytes)
{
    if (isBadName(path)) fail(BadFileNameOrNumber, path, source);
    const RegularFile::Content file = RegularFile::read(path, maxBytes);
    if (file.folder) fail(PathFileAccessError, path, source, QStringLiteral("a folder, not a file"));
    if (file.error) fail(file.error == EISDIR ? PathFileAccessError : errorNumberFor(file.error, path), path, source);
    // Devices and pipes are no documents (and may never end).
    if (!file.regular) fail(PathFileAccessError, path, source, QStringLiteral("not a regular file"));
    return file.bytes;
}

void FileAccess::checkWritable(const QString& path, const QString& source)
{
    if (isBadName(path)) fail(BadFileNameOrNumber, path, source);
    const QFileInfo target(path);
    if (!folderExists(path)) {
        // A file where a folder of the path should be is also "path not found".
        fail(PathNotFound, path, source);
    }
    if (target.isDir()) fail(PathFileAccessError, path, source, QStringLiteral("a folder, not a file"));
    // Replacing a device or a pipe by a renamed file would destroy it.
    if (target.exists() && !target.isFile()) fail(PathFileAccessError, path, source, QStringLiteral("not a regular file"));
    const QByteArray native = QFile::encodeName(path);
    // A write-protected file stays protected: replacing it by a rename would get round that.
    if (target.exists() && ::access(native.constData(), W_OK) != 0) fail(errorNumberFor(errno, path), path, source);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0) fail(errorNumberFor(errno, path), path, source);
}

void FileAccess::writeAtomic(const QString& path, const QByteArray& data, const QString& source)
{
    checkWritable(path, source);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int e = errno;
        fail(e ? errorNumberFor(e, path) : PathFileAccessError, path, source, file.errorString());
    }
    errno = 0;
    // The file buffers what it is given: a write that fails (a full disk, a file-size limit) shows
    // only at the flush, and the commit would put the cut file in place all the same.
    if (file.write(data) != data.size() || !file.flush()) {
        const int e = errno;
        const QString why = file.errorString();
        file.cancelWriting();
        fail(e ? errorNumberFor(e, path) : DeviceIOError, path, source, why);
    }
    errno = 0;
    if (!file.commit()) {
        const int e = errno;
        fail(e ? errorNumberFor(e, path) : PathFileAccessError, path, source, file.errorString());
    }
}
