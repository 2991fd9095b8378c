#include "platform/Timing.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace {

using platform::Timing;

TEST(Timing, ScaleShrinksNominalDurations)
{
    testsupport::ScopedTimeScale scale(0.01);
    EXPECT_EQ(Timing::realMs(10000), 100);
    EXPECT_EQ(Timing::realMs(1), 1); // never rounds a positive wait to nothing
    EXPECT_EQ(Timing::realMs(0), 0);

    QElapsedTimer real;
    real.start();
    const qint64 v0 = Timing::nowMs();
    Timing::pause(2000); // two nominal seconds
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
    EXPECT_TRUE(Timing::waitUntil([&] { return fired; }, 100000));
    EXPECT_LT(Timing::nowMs() - t0, 100000);

    const qint64 t1 = Timing::nowMs();
    EXPECT_FALSE(Timing::waitUntil([] { return false; }, 3000));
    EXPECT_GE(Timing::nowMs() - t1, 3000);
}

TEST(Timing, WaitingSleepsInsteadOfSpinning)
{
    // Half a real second of waiting with nothing to do must cost next to no CPU.
    testsupport::ScopedTimeScale scale(0.05);
    rusage before {}, after {};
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
    std::atomic<bool> stop {false};
    std::atomic<int> backwards {0};
    std::atomic<qint64> reads {0};
    std::thread reader([&] {
        qint64 last = Timing::nowMs();
        while (!stop.load()) {
            const qint64 now = Timing::nowMs();
            if (now < last) ++backwards;
            last = now;
            ++reads;
        }
    });
    // The writer changes the scale until the reader, however late it was scheduled, has read
    // the clock many times meanwhile.
    while (reads.load() == 0) std::this_thread::yield();
    const qint64 readsBefore = reads.load();
    QElapsedTimer bound;
    bound.start();
    for (int i = 0; (i < 200000 || reads.load() < readsBefore + 10000) && bound.elapsed() < 20000; ++i)
        Timing::setScale(i % 2 ? 0.001 : 1000.0);
    stop = true;
    reader.join();
    Timing::setScale(previous);
    EXPECT_GE(reads.load(), readsBefore + 10000);
    EXPECT_EQ(backwards.load(), 0);
}

TEST(Timing, TimerFollowsTheVirtualClock)
{
    testsupport::ScopedTimeScale scale(0.01);
    const double t0 = Timing::timer();
    Timing::sleep(3000);
    double d = Timing::timer() - t0;
    if (d < 0) d += 86400; // passed midnight
    // Two times of day in seconds, subtracted: their difference may miss 3 in the last bits.
    EXPECT_GE(d, 3.0 - 1e-9);
    EXPECT_LT(d, 60.0);
}

// Reply time-outs get a floor in real milliseconds; nothing else does.
struct TimeOutFloorRow {
    const char* name;
    double scale;
    int floorMs;
    qint64 nominalMs;
    qint64 expectedMs; // nominal ms of the stretched time-out
};

class TimingTimeOutFloorTest : public ::testing::TestWithParam<TimeOutFloorRow> { };

TEST_P(TimingTimeOutFloorTest, StretchesOnlyTimeOutsShorterThanTheFloor)
{
    const TimeOutFloorRow& row = GetParam();
    testsupport::ScopedTimeScale scale(row.scale);
    testsupport::ScopedTimeOutFloor floor(row.floorMs);
    EXPECT_EQ(Timing::timeOutFloorMs(), row.floorMs);
    const qint64 stretched = Timing::timeOutMs(row.nominalMs);
    EXPECT_EQ(stretched, row.expectedMs);
    if (row.nominalMs > 0) {
        EXPECT_GE(Timing::realMs(stretched), row.floorMs);
    }
    // Pacing waits keep their scaled length.
    EXPECT_EQ(Timing::realMs(row.nominalMs), row.nominalMs > 0 ? std::max<int>(1, int(std::ceil(row.nominalMs * row.scale))) : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, TimingTimeOutFloorTest,
    ::testing::Values(TimeOutFloorRow {"no_floor", 0.02, 0, 1000, 1000},
        TimeOutFloorRow {"scaled_below_the_floor", 0.02, 2000, 1000, 100000},
        TimeOutFloorRow {"scaled_above_the_floor", 0.5, 2000, 10000, 10000}, TimeOutFloorRow {"exactly_the_floor", 0.2, 2000, 10000, 10000},
        TimeOutFloorRow {"nominal_scale", 1.0, 2000, 1000, 2000}, TimeOutFloorRow {"uneven_scale_rounds_up", 0.003, 2000, 1000, 666667},
        TimeOutFloorRow {"no_wait_stays_none", 0.02, 2000, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Timing, ATimeOutUnderTheFloorLastsTheFloorInRealTime)
{
    testsupport::ScopedTimeScale scale(0.001);
    testsupport::ScopedTimeOutFloor floor(300);
    QElapsedTimer real;
    real.start();
    EXPECT_FALSE(Timing::waitUntil([] { return false; }, Timing::timeOutMs(1000))); // 1 ms scaled
    EXPECT_GE(real.nsecsElapsed(), 299'000'000); // to the millisecond both clocks count in
}

TEST(Timing, TheFloorIsRestoredAfterItsScope)
{
    const int before = Timing::timeOutFloorMs();
    {
        testsupport::ScopedTimeOutFloor none(0);
        EXPECT_EQ(Timing::timeOutFloorMs(), 0);
        testsupport::ScopedTimeOutFloor negative(-5);
        EXPECT_EQ(Timing::timeOutFloorMs(), 0);
    }
    EXPECT_EQ(Timing::timeOutFloorMs(), before);
}

} // namespace
