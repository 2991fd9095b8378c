// This program links a component library (the instrument library), so its entry points are
// global symbols here; registering another library must still record that library's own file.
#include "IGreeter.h"
#include "TestSupport.h"
#include "platform/ClassRegistry.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <gtest/gtest.h>

extern "C" com::HRESULT DllCanUnloadNow();

namespace {

TEST(Interposition, RegistrationRecordsTheRegisteredLibrarysOwnFile)
{
    // A call into the linked library's entry points keeps it (and them) in this program's scope.
    EXPECT_EQ(DllCanUnloadNow(), com::S_OK);
    testsupport::TempDir dir;
    const QString previous = platform::Registry::filePath();
    platform::Registry::setFilePath(dir.file(QStringLiteral("reg.json")));
    com::ClassRegistry::registerServer(QStringLiteral(QUORIN_FIXTURE_LIB));
    EXPECT_EQ(QFileInfo(com::ClassRegistry::serverPath(CLSID_CGreeter)).canonicalFilePath(),
        QFileInfo(QStringLiteral(QUORIN_FIXTURE_LIB)).canonicalFilePath());
    EXPECT_EQ(
        com::createObject<IGreeter>(QStringLiteral("QuorinFixture.CGreeter"))->Greet(QStringLiteral("a")), QStringLiteral("Hello, a"));
    platform::Registry::setFilePath(previous);
}

} // namespace
