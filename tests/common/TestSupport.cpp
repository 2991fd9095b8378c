#include "TestSupport.h"

#include "platform/Registry.h"
#include "platform/Timing.h"

#include <QDir>

namespace testsupport {

namespace {
QTemporaryDir& processDir()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void initProcess()
{
    platform::Registry::setFilePath(processDir().filePath(QStringLiteral("registry.json")));
}

QString dataDir()
{
    return QStringLiteral(QUORIN_TEST_DATA_DIR);
}

TempDir::TempDir() : m_dir(std::make_unique<QTemporaryDir>()) {}
QString TempDir::path() const { return m_dir->path(); }
QString TempDir::file(const QString& name) const { return m_dir->filePath(name); }

ScopedTimeScale::ScopedTimeScale(double scale) : m_previous(platform::Timing::scale())
{
    platform::Timing::setScale(scale);
}

ScopedTimeScale::~ScopedTimeScale()
{
    platform::Timing::setScale(m_previous);
}

} // namespace testsupport
