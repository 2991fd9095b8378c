#pragma once

#include "PlatformExport.h"

#include <QtGlobal>
#include <functional>

namespace platform {

// Every wait, time-out and timer of the libraries goes through here. Durations are given in the
// nominal (virtual) milliseconds; the time scale turns them into real ones, so tests can run a
// 10-second time-out in milliseconds while production keeps the nominal times (scale 1).
// The scale comes from QUORIN_TIME_SCALE or setScale().
class PLATFORM_EXPORT Timing {
public:
    static double scale();
    static void setScale(double scale);

    // Real milliseconds for a nominal duration (at least 1 for a positive duration).
    static int realMs(qint64 virtualMs);

    // A wait for an answer (a reply, a connection) ends with a time-out that the scale shrinks
    // like every other duration; at a small scale a busy machine could then make a late answer
    // look lost. timeOutMs() gives the nominal time-out stretched so that it lasts at least the
    // floor in real milliseconds. Pacing waits (pauses, delays, operator timers) never take it.
    // The floor is 0 (none) unless QUORIN_TIMEOUT_FLOOR_MS or setTimeOutFloorMs() sets one.
    static qint64 timeOutMs(qint64 virtualMs);
    static int timeOutFloorMs();
    static void setTimeOutFloorMs(int realMs);
    // Monotonic virtual milliseconds since the process started.
    static qint64 nowMs();
    // Seconds since midnight with fractions (the language's Timer); follows the virtual clock.
    static double timer();

    // Blocks the thread (the Windows Sleep): no events are processed.
    static void sleep(qint64 virtualMs);
    // Processes the waiting events without sleeping (DoEvents).
    static void doEvents();
    // Sleeps in the event loop until an event arrives or the time is up; returns at once if
    // events are already waiting. The caller's loop re-checks its condition after each return.
    static void waitForEvents(qint64 maxVirtualMs);
    // Pumps events until the predicate holds or the time is up; true when it holds.
    static bool waitUntil(const std::function<bool()>& done, qint64 timeoutVirtualMs);
    // Pumps events for the given time (a pause that keeps the windows alive).
    static void pause(qint64 virtualMs);
};

} // namespace platform
