#include "SerialDevice.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SerialDevice::path(const QString& name) { return name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name; }

QString SerialDevice::problem(const QString& name)
{
    const QString device = path(name);
    const QByteArray native = QFile::encodeName(device);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0)
        return QStringLiteral("%1 is no serial device: %2").arg(device, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISCHR(st.st_mode)) return QStringLiteral("%1 is no serial device (it is not a character device)").arg(device);
    // Non-blocking: a line without carrier must not hold the check up.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QStringLiteral("%1 cannot be opened: %2").arg(device, QString::fromLocal8Bit(std::strerror(errno)));
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal) return QStringLiteral("%1 is no serial device (it is not a terminal line)").arg(device);
    return {};
}
