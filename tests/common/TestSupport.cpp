/*
 * Gives the test process a registry file of its own and lets tests swap process-wide settings for
 * a while. initProcess is called once, ahead of the tests. The Scoped classes remember the present
 * state in the constructor, set the new one and put the old one back in the destructor, so nested
 * objects for the same setting must end in reverse order of their creation.
 */
#include "TestSupport.h"

#include "platform/ClassRegistry.h"
#include "platform/Registry.h"
#include "platform/Timing.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

namespace {
QTemporaryDir& processDir()
{
    // Built on the first call and removed with its contents at normal process exit, so the
    // registry file lasts for the whole test run.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

bool keepPicture(QWidget* widget, const QString& name)
{
    // Grabbed before the output folder is looked up, so a widget that gives no picture is reported
    // even when nothing is to be saved.
    const QPixmap picture = widget->grab();
    if (picture.isNull()) return false;
    const QString dir = qEnvironmentVariable("QUORIN_TEST_OUTPUT");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    return true;
}

void initProcess()
{
    // Named in the environment as well: a test that puts the registry layer back to its default
    // file, and every program a test starts, still use this process's file, never the user's.
    const QString registry = processDir().filePath(QStringLiteral("registry.json"));
    qputenv("QUORIN_REGISTRY", QFile::encodeName(registry));
    platform::Registry::setFilePath(registry);
    // An installed plug-in has its settings key: its registration makes it.
    platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\ORV480"));
    if (!qEnvironmentVariableIsSet("QUORIN_TIMEOUT_FLOOR_MS")) platform::Timing::setTimeOutFloorMs(kTestTimeOutFloorMs);
}

QString dataDir() { return QStringLiteral(QUORIN_TEST_DATA_DIR); }

TempDir::TempDir() : m_dir(std::make_unique<QTemporaryDir>()) { }
QString TempDir::path() const { return m_dir->path(); }
QString TempDir::file(const QString& name) const { return m_dir->filePath(name); }

ScopedTimeScale::ScopedTimeScale(double scale) : m_previous(platform::Timing::scale()) { platform::Timing::setScale(scale); }

ScopedTimeScale::~ScopedTimeScale() { platform::Timing::setScale(m_previous); }

ScopedTimeOutFloor::ScopedTimeOutFloor(int realMs) : m_previous(platform::Timing::timeOutFloorMs())
{
    platform::Timing::setTimeOutFloorMs(realMs);
}

ScopedTimeOutFloor::~ScopedTimeOutFloor() { platform::Timing::setTimeOutFloorMs(m_previous); }

ScopedClassOverride::ScopedClassOverride(const com::Guid& clsid, com::Unknown replacement) :
    m_clsid(clsid), m_progId(com::ClassRegistry::progIdFromClsid(clsid))
{
    // Must come before registerLocal, after which create would give the replacement. A com::Error
    // here means there is nothing to put back, and the destructor then unregisters the class.
    try {
        m_previous = com::ClassRegistry::create(clsid);
    } catch (const com::Error&) {
        m_previous = nullptr;
    }
    com::ClassRegistry::registerLocal(com::ClassEntry {clsid, m_progId, {}, [replacement] { return replacement; }});
}

ScopedClassOverride::~ScopedClassOverride()
{
    if (m_previous) {
        // The lambda outlives this object, so it captures a local copy instead of reaching for the
        // member. It hands out this one saved instance at each creation.
        const com::Unknown previous = m_previous;
        com::ClassRegistry::registerLocal(com::ClassEntry {m_clsid, m_progId, {}, [previous] { return previous; }});
    } else {
        com::ClassRegistry::unregisterLocal(m_clsid);
    }
}

} // namespace testsupport
