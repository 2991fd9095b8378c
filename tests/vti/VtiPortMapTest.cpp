// COM port numbers and the devices they stand for.

#include "TestSupport.h"
#include "VtiSimSupport.h"
#include "VtiTypesFakes.h"
#include "platform/Registry.h"
#include "platform/SerialPortMap.h"
#include "quorinORV480vti/CChannel.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::SerialPortMap;

// Checks the mapping between COM numbers and device paths, which reads two sources: one
// environment variable per number and string values under a registry key. Both sources outlive a
// single test, so SetUp empties them before each test and TearDown does the same afterwards. The
// tests fill one or both sources and then look up a path by number, a number by device, or ask for
// a free number. The last test opens a channel on a simulator through such a mapping.
class VtiPortMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = SerialPortMap::kFirstPort; n <= SerialPortMap::kLastPort; ++n)
            qunsetenv(SerialPortMap::environmentName(n).toLatin1().constData());
        platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, SerialPortMap::registryKey());
    }
    void TearDown() override { SetUp(); }
    static void setRegistry(int n, const QVariant& v)
    {
        // A failed ASSERT returns from this helper only, so the calling test still runs on to its
        // own checks.
        ASSERT_TRUE(
            platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, SerialPortMap::registryKey(), QStringLiteral("COM%1").arg(n), v));
    }
};

TEST_F(VtiPortMapTest, TheVariableComesBeforeTheRegistry)
{
    EXPECT_EQ(SerialPortMap::devicePath(3), QString());
    // The blanks around the path are deliberate: the lookup has to return it trimmed.
    setRegistry(3, QStringLiteral(" /dev/ttyUSB0 "));
    EXPECT_EQ(SerialPortMap::devicePath(3), QStringLiteral("/dev/ttyUSB0"));
    qputenv("QUORIN_PORT_3", "/dev/ttyACM1");
    EXPECT_EQ(SerialPortMap::devicePath(3), QStringLiteral("/dev/ttyACM1"));
    EXPECT_EQ(SerialPortMap::devicePath(4), QString());
    setRegistry(4, 17); // a number is no device
    EXPECT_EQ(SerialPortMap::devicePath(4), QString());
    EXPECT_EQ(SerialPortMap::devicePath(0), QString());
    EXPECT_EQ(SerialPortMap::devicePath(256), QString());
}

TEST_F(VtiPortMapTest, FindsTheNumberOfADeviceUnderAnyOfItsNames)
{
    testsupport::TempDir dir;
    const QString device = dir.file(QStringLiteral("device"));
    QFile f(device);
    // Opening for writing creates the file, so the link has an existing target to resolve to.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString link = dir.file(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(device, link));
    setRegistry(12, device);
    EXPECT_EQ(SerialPortMap::portNumber(device), 12);
    EXPECT_EQ(SerialPortMap::portNumber(link), 12);
    // Now 12 names the file directly and 2 names it through the link.
    qputenv("QUORIN_PORT_2", link.toLocal8Bit());
    EXPECT_EQ(SerialPortMap::portNumber(device), 2); // the lowest number that names it
    EXPECT_EQ(SerialPortMap::portNumber(dir.file(QStringLiteral("other"))), 0);
    EXPECT_EQ(SerialPortMap::portNumber(QString()), 0);
}

TEST_F(VtiPortMapTest, AssignsTheFirstFreeNumberForThisProcess)
{
    setRegistry(1, QStringLiteral("/dev/ttyS0"));
    qputenv("QUORIN_PORT_2", "/dev/ttyS1");
    // The device already has number 2, so no new number is taken. With 1 and 2 in use, the next
    // unknown device gets 3.
    EXPECT_EQ(SerialPortMap::assign(QStringLiteral("/dev/ttyS1")), 2);
    EXPECT_EQ(SerialPortMap::assign(QStringLiteral("/dev/pts/77")), 3);
    // The assignment is stored as an environment variable, so it ends with the process.
    EXPECT_EQ(qEnvironmentVariable("QUORIN_PORT_3"), QStringLiteral("/dev/pts/77"));
    EXPECT_EQ(SerialPortMap::assign(QStringLiteral("/dev/pts/77")), 3); // the same device keeps its number
    EXPECT_EQ(SerialPortMap::assign(QString()), 0);
}

// A device may be named without /dev/ (ttyUSB0), as the serial port finds it there.
TEST_F(VtiPortMapTest, ADeviceNameWithoutItsFolderOpens)
{
    testsupport::ScopedTimeScale scale(0.02);
    vtifakes::ScopedHostFakes fakes;
    orvsim::Simulator sim;
    vtisim::startOrFail(sim);
    ASSERT_TRUE(sim.slavePath().startsWith(QLatin1String("/dev/")));
    // Cuts the five characters of "/dev/", which the assertion above has confirmed are there.
    vtisim::ScopedPortMapping mapping(9, sim.slavePath().mid(5)); // "pts/N"
    CChannel ch;
    ASSERT_NO_THROW(ch.OpenPort(9));
    EXPECT_EQ(ch.Transmit(QStringLiteral("stat"), QStringLiteral("\r\n")), QStringLiteral("0004"));
}

} // namespace
