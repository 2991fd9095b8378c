#include "Timing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace platform {

namespace {

double initialScale()
{
    bool ok = false;
    const double s = qEnvironmentVariable("QUORIN_TIME_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

std::atomic<double>& scaleRef()
{
    static std::atomic<double> s {initialScale()};
    return s;
}

int initialTimeOutFloor()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUORIN_TIMEOUT_FLOOR_MS", &ok);
    return ok && ms > 0 ? ms : 0;
}

std::atomic<int>& timeOutFloorRef()
{
    static std::atomic<int> f {initialTimeOutFloor()};
    return f;
}

// The virtual clock: virtual time at the last change of scale plus real time since, at the scale
// set then. The simulator reads it on its own thread while a test changes the scale, so the three
// values are read and written together, under the lock.
struct Clock {
    QElapsedTimer real;
    std::mutex lock;
    double virtualAtRebase = 0; // virtual ms at the last change of scale
    qint64 realAtRebase = 0;
    double scale = initialScale();
    double timerAtStart = 0;
    Clock()
    {
        real.start();
        timerAtStart = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    }
    double virtualAt(qint64 realMs) const { return virtualAtRebase + double(realMs - realAtRebase) / scale; }
};

Clock& clock()
{
    static Clock c;
    return c;
}

} // namespace

double Timing::scale() { return scaleRef().load(); }

void Timing::setScale(double s)
{
    if (!(s > 0)) s = 1.0;
    Clock& c = clock();
    std::lock_guard guard(c.lock);
    // Keep the virtual clock continuous across a change of scale.
    const qint64 r = c.real.elapsed();
    c.virtualAtRebase = c.virtualAt(r);
    c.realAtRebase = r;
    c.scale = s;
    scaleRef().store(s);
}

int Timing::realMs(qint64 virtualMs)
{
    if (virtualMs <= 0) return 0;
    const double r = std::ceil(double(virtualMs) * scale());
    return r < 1 ? 1 : (r > 2147483647.0 ? 2147483647 : int(r));
}

qint64 Timing::timeOutMs(qint64 virtualMs)
{
    const int floor = timeOutFloorRef().load();
    if (virtualMs <= 0 || floor <= 0) return virtualMs;
    // The nominal length that realMs() turns into the floor, rounded up so it is never shorter.
    const double atFloor = std::ceil(double(floor) / scale());
    const double limit = double(std::numeric_limits<qint64>::max() / 2);
    return std::max(virtualMs, atFloor > limit ? qint64(limit) : qint64(atFloor));
}

int Timing::timeOutFloorMs() { return timeOutFloorRef().load(); }

void Timing::setTimeOutFloorMs(int realMs) { timeOutFloorRef().store(realMs > 0 ? realMs : 0); }

qint64 Timing::nowMs()
{
    Clock& c = clock();
    std::lock_guard guard(c.lock);
    return qint64(c.virtualAt(c.real.elapsed()));
}

double Timing::timer()
{
    const double t = clock().timerAtStart + double(nowMs()) / 1000.0;
    return std::fmod(t, 86400.0);
}

void Timing::sleep(qint64 virtualMs)
{
    const int ms = realMs(virtualMs);
    if (ms > 0) QThread::msleep(ulong(ms));
}

void Timing::doEvents()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Timing::waitForEvents(qint64 maxVirtualMs)
{
    if (!QCoreApplication::instance()) {
        sleep(maxVirtualMs);
        return;
    }
    const int ms = realMs(maxVirtualMs);
    // A single-shot timer bounds the sleep; WaitForMoreEvents sleeps in the dispatcher until
    // anything (a character, a timer, a user event) arrives.
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool Timing::waitUntil(const std::function<bool()>& done, qint64 timeoutVirtualMs)
{
    const qint64 end = nowMs() + timeoutVirtualMs;
    while (!done()) {
        const qint64 left = end - nowMs();
        if (left <= 0) return done();
        waitForEvents(left);
    }
    return true;
}

void Timing::pause(qint64 virtualMs)
{
    const qint64 end = nowMs() + virtualMs;
    for (qint64 left = virtualMs; left > 0; left = end - nowMs()) waitForEvents(left);
}

} // namespace platform
