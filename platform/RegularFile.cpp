#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

RegularFile::Content RegularFile::read(const QString& path, qint64 maxBytes)
{
    Content out;
    // Not blocking: opening a named pipe would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};

    if (::fstat(fd, &out.info) != 0) {
        out.error = errno;
        return out;
    }
    // Opening a folder for reading succeeds on this platform; reading it does not.
    out.folder = S_ISDIR(out.info.st_mode);
    if (!S_ISREG(out.info.st_mode)) return out;

    out.bytes.reserve(qsizetype(std::min<qint64>(out.info.st_size, maxBytes) + 1));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = errno;
            out.bytes.clear();
            return out;
        }
        out.bytes.append(buffer, qsizetype(std::min<qint64>(n, maxBytes + 1 - out.bytes.size())));
        // One byte past the limit is enough for the caller to see the file is too long.
        if (out.bytes.size() > maxBytes) break;
    }
    out.regular = true;
    return out;
}
