#include "SerialDevice.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString userName()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

// Who may use a device this user may not open, and how to be one of them. Serial devices belong to
// a group (dialout on most systems) whose members may open them.
QString accessAdvice(const struct stat& st)
{
    const group* g = ::getgrgid(st.st_gid);
    const QString groupName = g && g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
    const passwd* owner = ::getpwuid(st.st_uid);
    const QString ownerName = owner && owner->pw_name ? QString::fromLocal8Bit(owner->pw_name) : QString::number(st.st_uid);
    const QString mode = QString::number(st.st_mode & 0777, 8);
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        return QStringLiteral("The device belongs to the group %1 (owner %2, mode %3), whose members may use it: add the user %4 to "
                              "that group (sudo usermod -aG %1 %4) and log in again")
            .arg(groupName, ownerName, mode, userName());
    return QStringLiteral("Only its owner %1 may use it (group %2, mode %3): ask who runs this machine to give the user %4 access, "
                          "usually through the group that serial devices belong to (dialout)")
        .arg(ownerName, groupName, mode, userName());
}
QString refusedAccess(const QString& device, const struct stat& st, int error)
{
    return QStringLiteral("%1 cannot be opened: %2. %3").arg(device, QString::fromLocal8Bit(std::strerror(error)), accessAdvice(st));
}
} // namespace

QString SerialDevice::accessProblem(const QString& name)
{
    const QString device = path(name);
    const QByteArray native = QFile::encodeName(device);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return {};
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return errno == EACCES || errno == EPERM ? refusedAccess(device, st, errno) : QString();
}

QString SerialDevice::path(const QString& name)
{
    // The serial port reads a name that is no absolute path as one under /dev: a file named
    // relative to the current folder (a link to the device) is made absolute first.
    const QFileInfo here(name);
    if (name.contains(QLatin1Char('/')) || here.exists() || here.isSymLink()) return here.absoluteFilePath();
    return QStringLiteral("/dev/") + name;
}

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
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) return refusedAccess(device, st, error);
        return QStringLiteral("%1 cannot be opened: %2").arg(device, QString::fromLocal8Bit(std::strerror(error)));
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal) return QStringLiteral("%1 is no serial device (it is not a terminal line)").arg(device);
    return {};
}
