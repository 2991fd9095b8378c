#include "Trace.h"

#include <QDateTime>
#include <QFile>
#include <QLocalSocket>
#include <QMutex>
#include <atomic>
#include <memory>

namespace platform {

namespace {
// Set once the sink is destroyed at exit: objects that a library keeps in statics of its own may
// skip errors while they are torn down after it, and their lines are then dropped.
std::atomic<bool> g_sinkGone {false};

struct Sink {
    ~Sink() { g_sinkGone = true; }
    QMutex mutex;
    bool configured = false;
    QString target;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QLocalSocket> socket;
};

Sink& sink()
{
    static Sink s;
    return s;
}

void open(Sink& s, const QString& target)
{
    s.file.reset();
    s.socket.reset();
    s.target = target;
    s.configured = true;
    if (target.isEmpty()) return;
    if (target.startsWith(QLatin1String("local:"))) {
        s.socket = std::make_unique<QLocalSocket>();
        s.socket->connectToServer(target.mid(6), QIODevice::WriteOnly);
        if (!s.socket->waitForConnected(200)) s.socket.reset(); // no viewer running: lines are dropped
    } else {
        s.file = std::make_unique<QFile>(target);
        if (!s.file->open(QIODevice::Append | QIODevice::Text)) s.file.reset();
    }
}
} // namespace

void Trace::configure(const QString& target)
{
    if (g_sinkGone) return;
    Sink& s = sink();
    QMutexLocker lock(&s.mutex);
    open(s, target);
}

bool Trace::enabled()
{
    if (g_sinkGone) return false;
    Sink& s = sink();
    QMutexLocker lock(&s.mutex);
    if (!s.configured) open(s, qEnvironmentVariable("QUORIN_TRACE"));
    return s.file || s.socket;
}

void Trace::line(const QString& text)
{
    if (g_sinkGone) return;
    Sink& s = sink();
    QMutexLocker lock(&s.mutex);
    if (!s.configured) open(s, qEnvironmentVariable("QUORIN_TRACE"));
    if (!s.file && !s.socket) return;
    const QByteArray l
        = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char(' ') + text + QLatin1Char('\n'))
              .toUtf8();
    if (s.file) {
        s.file->write(l);
        s.file->flush();
    } else if (s.socket) {
        if (s.socket->state() != QLocalSocket::ConnectedState) {
            s.socket.reset();
            return;
        }
        s.socket->write(l);
        s.socket->flush();
    }
}

} // namespace platform
