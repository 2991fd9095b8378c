#include "platform/Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::HKEY_LOCAL_MACHINE;
using platform::Registry;

class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = Registry::filePath();
        Registry::setFilePath(m_dir.file(QStringLiteral("reg.json")));
    }
    void TearDown() override { Registry::setFilePath(m_previous); }
    testsupport::TempDir m_dir;
    QString m_previous;
};

const QString kKey = QStringLiteral("Software\\Kelvra\\quorin\\ORV480");

TEST_F(RegistryFile, ValuesWrittenAndReadBack)
{
    EXPECT_FALSE(Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Nomenclature")).has_value());
    ASSERT_TRUE(Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Nomenclature"), 1));
    ASSERT_TRUE(Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Configuration"), QStringLiteral("/opt/x.mpc")));
    ASSERT_TRUE(Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Big"), qint64(0xFFFFFFFFLL)));

    const auto n = Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("nomenclature")); // case-insensitive
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->metaType().id(), QMetaType::Int);
    EXPECT_EQ(n->toInt(), 1);
    EXPECT_EQ(
        Registry::value(HKEY_LOCAL_MACHINE, kKey.toUpper(), QStringLiteral("Configuration"))->toString(), QStringLiteral("/opt/x.mpc"));
    EXPECT_EQ(Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Big"))->toInt(), -1); // a DWORD is 32 bits
    EXPECT_TRUE(QFile::exists(Registry::filePath()));
}

TEST_F(RegistryFile, KeysAndDeletion)
{
    Registry::setValue(HKEY_LOCAL_MACHINE, kKey + QStringLiteral("\\Module Info"), QStringLiteral("Field1"), QStringLiteral("Serial"));
    Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("PolarityDelay"), 2);
    EXPECT_TRUE(Registry::keyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra")));
    EXPECT_EQ(Registry::subKeys(HKEY_LOCAL_MACHINE, kKey), QStringList {QStringLiteral("Module Info")});
    EXPECT_TRUE(Registry::deleteValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("PolarityDelay")));
    EXPECT_FALSE(Registry::deleteValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("PolarityDelay")));
    EXPECT_TRUE(Registry::deleteKey(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_FALSE(Registry::keyExists(HKEY_LOCAL_MACHINE, kKey + QStringLiteral("\\Module Info")));
}

TEST_F(RegistryFile, DamagedFileReadsAsEmptyAndIsRepairedByTheNextWrite)
{
    QFile f(Registry::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ \"HKEY_LOCAL_MACHINE\\\\Software\": { torn");
    f.close();
    EXPECT_FALSE(Registry::value(HKEY_LOCAL_MACHINE, QStringLiteral("Software"), QStringLiteral("x")).has_value());
    ASSERT_TRUE(Registry::setValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software"), QStringLiteral("x"), 5));
    EXPECT_EQ(Registry::value(HKEY_LOCAL_MACHINE, QStringLiteral("Software"), QStringLiteral("x"))->toInt(), 5);
    // The damaged content is kept beside the repaired file.
    const QStringList kept = QDir(m_dir.path()).entryList({QStringLiteral("reg.json.damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    QFile copy(m_dir.file(kept.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("torn"));
}

TEST_F(RegistryFile, UnwritablePlaceReportsFailure)
{
    Registry::setFilePath(QStringLiteral("/proc/quorin-no-such-dir/reg.json"));
    EXPECT_FALSE(Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x"), 1));
    EXPECT_FALSE(Registry::createKey(HKEY_LOCAL_MACHINE, kKey));
    // Removing a key that a reader does not see still has to be written: it fails here.
    EXPECT_FALSE(Registry::deleteKey(HKEY_LOCAL_MACHINE, kKey));
}

TEST_F(RegistryFile, DeletingAKeyThatIsNotThereSucceedsWithoutWriting)
{
    EXPECT_TRUE(Registry::deleteKey(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_FALSE(QFile::exists(Registry::filePath()));
}

// A device or a named pipe in place of the file: read as an empty registry at once (a pipe would
// block for ever, a device never end), and never replaced by a write.
TEST_F(RegistryFile, DevicesAndPipesAreNeitherReadNorWritten)
{
    const QString fifo = m_dir.file(QStringLiteral("reg.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        Registry::setFilePath(path);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x")).has_value()) << path.toStdString();
        EXPECT_TRUE(Registry::subKeys(HKEY_LOCAL_MACHINE, QStringLiteral("Software")).isEmpty());
        EXPECT_LT(t.elapsed(), 5000) << path.toStdString();
        EXPECT_FALSE(Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x"), 1)) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the pipe is still a pipe";
}

// The file is parsed again only when it changed on disk, whoever changed it.
TEST_F(RegistryFile, UnchangedFileIsNotReadAgain)
{
    ASSERT_TRUE(Registry::setValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x"), 1));
    EXPECT_EQ(Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x"))->toInt(), 1);
    const quint64 reads = Registry::fileReads();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x"))->toInt(), 1);
    EXPECT_EQ(Registry::fileReads(), reads);

    // Another writer replaces the file: the next read sees it.
    QFile f(Registry::filePath() + QStringLiteral(".new"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ \"HKEY_LOCAL_MACHINE\\\\Software\\\\Kelvra\\\\quorin\\\\ORV480\": { \"x\": { \"dword\": 7 } } }");
    f.close();
    ASSERT_TRUE(QFile::remove(Registry::filePath()));
    ASSERT_TRUE(QFile::rename(f.fileName(), Registry::filePath()));
    EXPECT_EQ(Registry::value(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("x"))->toInt(), 7);
}

// Every test process has a registry file of its own, named in its environment as well: a test
// that puts the registry layer back to its default file, and every program a test starts, still
// use it, never the user's file, which parallel test processes would share.
TEST(TestProcessRegistry, IsTheProcesssOwnAlsoAfterTheDefaultIsPutBack)
{
    const QString own = Registry::filePath();
    const QString users = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quorin/registry.json");
    EXPECT_NE(QFileInfo(own).absoluteFilePath(), QFileInfo(users).absoluteFilePath());
    EXPECT_EQ(qEnvironmentVariable("QUORIN_REGISTRY"), own);
    Registry::setFilePath(QString());
    const QString afterReset = Registry::filePath();
    Registry::setFilePath(own);
    EXPECT_EQ(afterReset, own);
}

} // namespace
