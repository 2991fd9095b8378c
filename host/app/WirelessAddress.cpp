/*
 * Checks a wireless address in three stages, each with its own message: the host must be loopback,
 * host and port must resolve, and one resolved address must accept a TCP connection. The loopback
 * check comes first, so no name lookup or connection is made for any other host.
 */
#include "WirelessAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A loopback connection is answered at once; this only bounds a stalled one.
constexpr int kConnectWaitMs = 5000;

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QByteArray text = host.toLatin1();
    in_addr v4 {};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    return ::inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// errno of a connection to the address: 0 when one was made.
int connectError(const addrinfo& a)
{
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return errno;
    int error = 0;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd p {fd, POLLOUT, 0};
            // A timeout and a failed poll both count as ETIMEDOUT. Writable only means the attempt
            // has ended, so SO_ERROR below tells whether it succeeded or was refused.
            error = ::poll(&p, 1, kConnectWaitMs) == 1 ? 0 : ETIMEDOUT;
            socklen_t length = sizeof error;
            if (error == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        }
    }
    ::close(fd);
    return error;
}
} // namespace

QString WirelessAddress::problem(const QString& hostPort)
{
    // The last colon splits, as an IPv6 host has its own: "::1:5000" gives "::1" and "5000".
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    const QString host = hostPort.left(colon);
    const QString port = hostPort.mid(colon + 1);
    if (!isLoopback(host))
        return QStringLiteral("--wireless %1 is not a loopback address; the wireless path reaches only this machine (localhost, "
                              "127.0.0.1, ::1)")
            .arg(hostPort);
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int e = ::getaddrinfo(host.toLocal8Bit().constData(), port.toLocal8Bit().constData(), &hints, &found); e != 0)
        return QStringLiteral("--wireless %1 names no address: %2").arg(hostPort, QString::fromLocal8Bit(::gai_strerror(e)));
    int error = ENOENT;
    // Stops at the first address that connects, since localhost may resolve to both ::1 and
    // 127.0.0.1. If all fail, the last one's error is reported.
    for (const addrinfo* a = found; a && error != 0; a = a->ai_next) error = connectError(*a);
    ::freeaddrinfo(found);
    if (error == 0) return {};
    return QStringLiteral("nothing answers at --wireless %1 (%2): is the analyzer's wireless service on, and is that its port?")
        .arg(hostPort, QString::fromLocal8Bit(std::strerror(error)));
}
