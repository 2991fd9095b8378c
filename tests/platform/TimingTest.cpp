#include "TestSupport.h"
#include "platform/Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <atomic>
#include <thread>

namespace {

using platform::Timing;

TEST(Timing, ScaleShrinksNominalDurations)
{
    testsupport::ScopedTimeScale scale(0.01);
    EXPECT_EQ(Timing::realMs(10000), 100);
    EXPECT_EQ(Timing::realMs(1), 1);     // never rounds a positive wait to nothing
    EXPECT_EQ(Timing::realMs(0), 0);

    QElapsedTimer real;
    real.start();
    const qint64 v0 = Timing::nowMs();
    Timing::pause(2000);   // two nominal seconds
    const qint64 virtualElapsed = Timing::nowMs() - v0;
    EXPECT_GE(virtualElapsed, 2000);
    EXPECT_LT(real.elapsed(), 1000);
}

TEST(Timing, VirtualClockStaysMonotonicAcrossScaleChanges)
{
    const qint64 a = Timing::nowMs();
    {
        testsupport::ScopedTimeScale scale(0.001);
        Timing::sleep(1000);
    }
    const qint64 b = Timing::nowMs();
    EXPECT_GE(b, a + 1000);
    testsupport::ScopedTimeScale slow(5);
    EXPECT_GE(Timing::nowMs(), b);
}

TEST(Timing, WaitUntilReturnsWhenTheConditionHoldsAndTimesOutOtherwise)
{
    testsupport::ScopedTimeScale scale(0.01);
    bool fired = false;
    QTimer::singleShot(Timing::realMs(500), [&] { fired = true; });
    const qint64 t0 = Timing::nowMs();
    EXPECT_TRUE(Timing::waitUntil([&] { return fired; }, 10000));
    EXPECT_LT(Timing::nowMs() - t0, 10000);

    const qint64 t1 = Timing::nowMs();
    EXPECT_FALSE(Timing::waitUntil([] { return false; }, 3000));
    EXPECT_GE(Timing::nowMs() - t1, 3000);
}

TEST(Timing, WaitingSleepsInsteadOfSpinning)
{
    // Half a real second of waiting with nothing to do must cost next to no CPU.
    testsupport::ScopedTimeScale scale(0.05);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    Timing::waitUntil([] { return false; }, 10000);
    getrusage(RUSAGE_SELF, &after);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    const double cpu = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    EXPECT_LT(cpu, 100.0) << "CPU ms used while waiting 500 ms";
}

// The simulator reads the clock on its own thread while a test changes the scale on another: the
// virtual clock must read as one consistent value, never going back.
TEST(Timing, ClockReadOnAnotherThreadStaysMonotonicWhileTheScaleChanges)
{
    const double previous = Timing::scale();
    std::atomic<bool> stop{false};
    std::atomic<int> backwards{0};
    std::atomic<qint64> reads{0};
    std::thread reader([&] {
        qint64 last = Timing::nowMs();
        while (!stop.load()) {
            const qint64 now = Timing::nowMs();
            if (now < last) ++backwards;
            last = now;
            ++reads;
        }
    });
    for (int i = 0; i < 200000; ++i) Timing::setScale(i % 2 ? 0.001 : 1000.0);
    stop = true;
    reader.join();
    Timing::setScale(previous);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(backwards.load(), 0);
}

TEST(Timing, TimerFollowsTheVirtualClock)
{
    testsupport::ScopedTimeScale scale(0.01);
    const double t0 = Timing::timer();
    Timing::sleep(3000);
    double d = Timing::timer() - t0;
    if (d < 0) d += 86400;   // passed midnight
    EXPECT_GE(d, 3.0);
    EXPECT_LT(d, 60.0);
}

} // namespace
