/*
 * Exercises class registration, lookup, creation and unloading with a real fixture library, a
 * library that lacks the entry points, a class local to the process and a library linked into the
 * program. Each test works on a registry file of its own, so a registration written there does not
 * reach the next test. Loaded libraries, linked servers and local classes belong to the process
 * instead, and switching the registry file does not undo them. Failures are checked through
 * errorOf, which turns a thrown error into a value whose number and description can be compared.
 */
#include "platform/ClassRegistry.h"
#include "IGreeter.h"
#include "TestSupport.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using com::ClassRegistry;

// Both macros must expand to string literals, because QStringLiteral accepts nothing else.
const QString kFixture = QStringLiteral(QUORIN_FIXTURE_LIB);
const QString kNoEntry = QStringLiteral(QUORIN_FIXTURE_NOENTRY_LIB);

// Only com::Error is caught; another exception type passes through and fails the test. When f
// returns normally the result is a default-constructed error, so callers compare number() with the
// expected code to learn whether the right failure happened.
com::Error errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    return {};
}

// A library's code linked into this program: one class, served through the entry points a
// library's QUORIN_COM_SERVER would define.
const com::Guid kLinkedClsid = com::guid("{6A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
// The fixed answer "linked" shows that an object came from this program's code, since the fixture
// library answers "Hello, ...". LiveObjects is a constant here, not a count.
struct LinkedGreeter : com::Object<IGreeter> {
    QString Greet(const QString&) override { return QStringLiteral("linked"); }
    int32_t LiveObjects() override { return 0; }
};
const com::ServerDescription& linkedDescription()
{
    // Built on the first call and kept for the rest of the program, so registering, unregistering
    // and class object requests all work from the same description.
    static const com::ServerDescription d {
        QStringLiteral("LinkedFixture"), {}, {com::classEntry<LinkedGreeter>(kLinkedClsid, QStringLiteral("Linked.Greeter"))}};
    return d;
}
// Only the address matters: libraryPathOf uses it to find which library this code belongs to.
// linkedRegister and kLinked must therefore use the same variable.
const char linkedAnchor = 0;
com::HRESULT linkedRegister() { return com::server::registerClasses(linkedDescription(), com::server::libraryPathOf(&linkedAnchor)); }
com::HRESULT linkedUnregister() { return com::server::unregisterClasses(linkedDescription()); }
com::HRESULT linkedGetClassObject(const com::Guid& clsid, const com::Guid& iid, void** out)
{
    return com::server::getClassObject(linkedDescription(), &com::detail::moduleLockCount(), clsid, iid, out);
}
// The register and unregister functions have the same signature, so exchanging them would still
// compile.
const com::LinkedServer kLinked {&linkedRegister, &linkedUnregister, &linkedGetClassObject, &linkedAnchor};

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old path has to be read before it is replaced, or TearDown would have nothing to
        // restore. TearDown runs before m_dir is destroyed, so the registry leaves the temporary
        // file first.
        m_previous = platform::Registry::filePath();
        platform::Registry::setFilePath(m_dir.file(QStringLiteral("reg.json")));
    }
    void TearDown() override { platform::Registry::setFilePath(m_previous); }
    testsupport::TempDir m_dir;
    QString m_previous;
};

TEST_F(Registration, RegisteredLibraryCreatesItsClassByProgId)
{
    ClassRegistry::registerServer(kFixture);
    // Lookup ignores case, while the reverse lookup on the next line returns the spelling that was
    // registered.
    EXPECT_EQ(ClassRegistry::clsidFromProgId(QStringLiteral("quorinfixture.cgreeter")), CLSID_CGreeter);
    EXPECT_EQ(ClassRegistry::progIdFromClsid(CLSID_CGreeter), QStringLiteral("QuorinFixture.CGreeter"));
    EXPECT_FALSE(ClassRegistry::serverPath(CLSID_CGreeter).isEmpty());

    com::Ptr<IGreeter> g = com::createObject<IGreeter>(QStringLiteral("QUORINFIXTURE.CGREETER"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Greet(QStringLiteral("ORV480")), QStringLiteral("Hello, ORV480"));
    // The count covers the library's greeters, not this pointer's references: 1 with g alone, 2
    // once byClsid is held too. A greeter still held elsewhere would upset both numbers.
    EXPECT_EQ(g->LiveObjects(), 1);
    com::Ptr<IGreeter> byClsid = com::createObject<IGreeter>(CLSID_CGreeter);
    EXPECT_EQ(g->LiveObjects(), 2);
}

TEST_F(Registration, UnregisteringRemovesTheClass)
{
    ClassRegistry::registerServer(kFixture);
    ClassRegistry::unregisterServer(kFixture);
    EXPECT_FALSE(ClassRegistry::clsidFromProgId(QStringLiteral("QuorinFixture.CGreeter")).has_value());
    // A missing ProgID fails while the name is being resolved, whereas a missing CLSID fails later
    // with a different code, so both routes are checked.
    const com::Error e = errorOf([] { ClassRegistry::create(QStringLiteral("QuorinFixture.CGreeter")); });
    EXPECT_EQ(e.number(), com::CO_E_CLASSSTRING);
    EXPECT_TRUE(e.description().contains(QStringLiteral("QuorinFixture.CGreeter")));
    EXPECT_EQ(errorOf([] { ClassRegistry::create(CLSID_CGreeter); }).number(), com::REGDB_E_CLASSNOTREG);
}

// A host finds a class by the category it registered, and can create a class of a library that is
// not registered at all.
TEST_F(Registration, ClassesAreFoundByTheirCategoryAndCreatedFromANamedLibrary)
{
    const com::Guid otherCategory = com::guid("{5A1F3C2E-7B44-4D8A-9C31-2E6F0B9A4DFF}");
    EXPECT_TRUE(ClassRegistry::classesImplementing(CATID_Greeters).empty());
    ClassRegistry::registerServer(kFixture);
    EXPECT_EQ(ClassRegistry::classesImplementing(CATID_Greeters), std::vector<com::Guid> {CLSID_CGreeter});
    EXPECT_TRUE(ClassRegistry::classesImplementing(otherCategory).empty());
    EXPECT_EQ(ClassRegistry::categoriesOf(CLSID_CGreeter), std::vector<com::Guid> {CATID_Greeters});
    ClassRegistry::unregisterServer(kFixture);
    EXPECT_TRUE(ClassRegistry::classesImplementing(CATID_Greeters).empty());

    // The class has just been unregistered, so this creation can rely only on the path passed in.
    const com::Ptr<IGreeter> g = ClassRegistry::createFrom(kFixture, CLSID_CGreeter).query<IGreeter>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Greet(QStringLiteral("x")), QStringLiteral("Hello, x"));
    // A category id is a valid GUID but not a class the library serves, which gives an error from
    // the library's class lookup rather than from loading.
    const com::Error e = errorOf([] { ClassRegistry::createFrom(kFixture, CATID_Greeters); });
    EXPECT_EQ(e.number(), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_TRUE(e.description().contains(kFixture)) << e.what();
}

TEST_F(Registration, MissingOrBrokenLibraryGivesAnErrorNamingIt)
{
    // A registration whose library has gone.
    const QString gone = m_dir.file(QStringLiteral("libgone.so"));
    // These two entries form the chain that creation follows: ProgID to CLSID, then CLSID to
    // library path. Both are needed to get past name lookup and reach the absent file.
    platform::Registry::setValue(platform::HKEY_CLASSES_ROOT, QStringLiteral("Gone.Class\\CLSID"), QString(), CLSID_CGreeter.toString());
    platform::Registry::setValue(platform::HKEY_CLASSES_ROOT,
        QStringLiteral("CLSID\\") + CLSID_CGreeter.toString() + QStringLiteral("\\InprocServer32"), QString(), gone);
    com::Error e = errorOf([] { ClassRegistry::create(QStringLiteral("Gone.Class")); });
    EXPECT_EQ(e.number(), com::CO_E_DLLNOTFOUND);
    EXPECT_TRUE(e.description().contains(gone)) << e.what();

    // A file that is not a library at all.
    const QString broken = m_dir.file(QStringLiteral("libbroken.so"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a shared library");
    // Closing flushes the text to disk before the registry tries to load the file.
    f.close();
    e = errorOf([&] { ClassRegistry::registerServer(broken); });
    EXPECT_EQ(e.number(), com::CO_E_ERRORINDLL);
    EXPECT_TRUE(e.description().contains(broken)) << e.what();

    // A library without the entry points.
    e = errorOf([] { ClassRegistry::registerServer(kNoEntry); });
    // The number is the same as for the broken file, so the entry point's name in the description
    // is what tells the two failures apart.
    EXPECT_EQ(e.number(), com::CO_E_ERRORINDLL);
    EXPECT_TRUE(e.description().contains(QStringLiteral("DllRegisterServer"))) << e.what();
}

TEST_F(Registration, LocalClassesComeFirstAndCompareProgIdsWithoutCase)
{
    struct Local : com::Object<IGreeter> {
        QString Greet(const QString&) override { return QStringLiteral("local"); }
        int32_t LiveObjects() override { return 0; }
    };
    const com::Guid clsid = com::guid("{0F0F0F0F-1111-2222-3333-444444444444}");
    ClassRegistry::registerLocal(com::classEntry<Local>(clsid, QStringLiteral("Test.Local")));
    EXPECT_EQ(com::createObject<IGreeter>(QStringLiteral("test.LOCAL"))->Greet({}), QStringLiteral("local"));
    // A local class is not tied to the temporary registry file, so it must be withdrawn here;
    // TearDown would leave it in place for later tests.
    ClassRegistry::unregisterLocal(clsid);
    EXPECT_THROW(ClassRegistry::create(clsid), com::Error);
}

// The program stands for a file that is no library at all: had the registry loaded it, every
// step below would fail with CO_E_ERRORINDLL.
TEST_F(Registration, ALinkedLibraryStandsForItsFileWhichIsNeverLoaded)
{
    const QString file = m_dir.file(QStringLiteral("liblinked.so"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a shared library");
    f.close();
    // Linking must come before registration, which would otherwise try to load the text file.
    ClassRegistry::linkServer(file, kLinked);
    EXPECT_EQ(com::server::libraryPathOf(&linkedAnchor), QFileInfo(file).absoluteFilePath());

    ClassRegistry::registerServer(file);
    // Canonical paths resolve symbolic links, so two spellings of the same file compare equal.
    // They are empty for a file that does not exist, so the file must stay on disk.
    EXPECT_EQ(QFileInfo(ClassRegistry::serverPath(kLinkedClsid)).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(com::createObject<IGreeter>(QStringLiteral("Linked.Greeter"))->Greet({}), QStringLiteral("linked"));
    ClassRegistry::unregisterServer(file);
    EXPECT_FALSE(ClassRegistry::clsidFromProgId(QStringLiteral("Linked.Greeter")).has_value());

    // A library the process has loaded cannot be linked: its copy would stay beside the linked one.
    ClassRegistry::registerServer(kFixture);
    const com::Error e = errorOf([] { ClassRegistry::linkServer(kFixture, kLinked); });
    EXPECT_EQ(e.number(), com::E_FAIL);
    EXPECT_TRUE(e.description().contains(QStringLiteral("loaded already"))) << e.what();
}

TEST_F(Registration, LibraryCanUnloadOnlyWhenNoObjectIsAlive)
{
    ClassRegistry::registerServer(kFixture);
    {
        // g keeps the library in use, so nothing may be freed inside this block. Its release at
        // the closing brace is what lets the next call unload the library.
        com::Ptr<IGreeter> g = com::createObject<IGreeter>(CLSID_CGreeter);
        EXPECT_EQ(ClassRegistry::freeUnusedLibraries(), 0);
    }
    // At least one, not exactly one, because libraries loaded by earlier tests in the same process
    // may be freed as well.
    EXPECT_GE(ClassRegistry::freeUnusedLibraries(), 1);
    // And it loads again on the next creation.
    EXPECT_EQ(com::createObject<IGreeter>(CLSID_CGreeter)->Greet(QStringLiteral("x")), QStringLiteral("Hello, x"));
}

} // namespace
