// The plug-in's settings in the registry.

#include "CatalogueFixtures.h"

#include "hostapi/ITestElement.h"
#include "quorinORV480/base/MMiscTools.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Checks how CPlugInSetup loads from and saves to the registry, with the values present, missing,
// or gone along with their whole key. Each test prepares a key, runs RegLoad or RegSave on a setup
// object, and compares the object's fields with what the registry holds. The registry outlives
// each setup object, so the tests put a key into a known state before they load from it.
const int32_t HKLM = platform::HKEY_LOCAL_MACHINE;

// An absent value comes back as an empty optional, which keeps "never written" distinct from a
// stored 0.
std::optional<QVariant> stored(const QString& key, const QString& name) { return platform::Registry::value(HKLM, key, name); }

TEST(PlugInSettings, RoundTripThroughTheRegistryWithoutWritingTheCatalogue)
{
    hostobjects::load();
    const QString key = CPlugInSetup::PlugInKey();
    catalogue::ScopedCatalogue file(QStringLiteral("/opt/catalogues/site.mpc"));
    platform::Registry::setValue(HKLM, key, QStringLiteral("Nomenclature"), 1);
    platform::Registry::setValue(HKLM, key, QStringLiteral("PolarityDelay"), 7);

    const Ptr<CPlugInSetup> setup = com::make<CPlugInSetup>();
    // With root 0 the key argument has no effect: the values still come from PlugInKey() under
    // HKLM.
    setup->RegLoad(0, QStringLiteral("ignored\\key"));
    EXPECT_EQ(setup->TemplatePath(), QStringLiteral("/opt/catalogues/site.mpc"));
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_EQ(setup->PolarityDelay(), 7);
    EXPECT_EQ(MMiscTools::ReadNomenclature(), 1);
    EXPECT_EQ(MMiscTools::ReadPolarityDelay(), 7);

    setup->setNomenclature(0);
    setup->setPolarityDelay(3);
    // This path changes only in memory. RegSave writes the two numbers but leaves Configuration
    // alone, so the next load brings the old path back.
    setup->setTemplatePath(QStringLiteral("/elsewhere.mpc"));
    setup->RegSave(0, {});
    EXPECT_EQ(stored(key, QStringLiteral("Nomenclature")), QVariant(0));
    EXPECT_EQ(stored(key, QStringLiteral("PolarityDelay")), QVariant(3));
    EXPECT_EQ(stored(key, QStringLiteral("Configuration")), QVariant(QStringLiteral("/opt/catalogues/site.mpc")));

    // A fresh object has no fields left from the first one, so its 0 and 3 must have come from the
    // registry.
    const Ptr<CPlugInSetup> again = com::make<CPlugInSetup>();
    again->RegLoad();
    EXPECT_EQ(again->Nomenclature(), 0);
    EXPECT_EQ(again->PolarityDelay(), 3);
    EXPECT_EQ(again->TemplatePath(), QStringLiteral("/opt/catalogues/site.mpc"));
}

TEST(PlugInSettings, MissingValuesKeepTheFieldsAndTheCatalogueDefaultsToTheLibraryFolder)
{
    hostobjects::load();
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\SettingsTest");
    // Deleting and then creating leaves a key that exists but is empty. It has to exist, because
    // loading from a missing named key throws.
    platform::Registry::deleteKey(HKLM, key);
    platform::Registry::createKey(HKLM, key);
    const Ptr<CPlugInSetup> setup = com::make<CPlugInSetup>();
    // Values other than 0, so a load that reset missing fields would show.
    setup->setNomenclature(1);
    setup->setPolarityDelay(5);
    // Another root and key are opened exactly as given.
    setup->RegLoad(HKLM, key);
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_EQ(setup->PolarityDelay(), 5);
    const QFileInfo path(setup->TemplatePath());
    EXPECT_EQ(path.fileName(), QStringLiteral("QuorinORV480.mpc"));
    EXPECT_EQ(path.absolutePath(), QFileInfo(QStringLiteral(QUORIN_PLUGIN_LIB)).absolutePath());

    // PolarityDelay stays missing here, so its 5 survives this second load too and is what RegSave
    // then writes.
    platform::Registry::setValue(HKLM, key, QStringLiteral("Nomenclature"), QString());
    setup->RegLoad(HKLM, key);
    EXPECT_EQ(setup->Nomenclature(), 0); // an empty value reads as 0
    setup->RegSave(HKLM, key);
    EXPECT_FALSE(stored(key, QStringLiteral("Configuration")));
    EXPECT_EQ(stored(key, QStringLiteral("PolarityDelay")), QVariant(5));
    platform::Registry::deleteKey(HKLM, key);
}

// A registry that has never seen the plug-in (loaded without registration): the settings keep
// their defaults and the catalogue beside the library loads; a key the caller names must exist.
TEST(PlugInSettings, WithoutThePlugInsKeyTheDefaultsHold)
{
    hostobjects::load();
    const QString key = CPlugInSetup::PlugInKey();
    // The key comes back as it was however the test ends.
    struct Restore {
        QString key;
        // Initialised after the member key, which it reads, and before the deleteKey below;
        // declaring it first would read an unset key.
        std::optional<QVariant> configuration = platform::Registry::value(HKLM, key, QStringLiteral("Configuration"));
        // Also runs when an ASSERT returns early. The key is created again even if it had no
        // Configuration value.
        ~Restore()
        {
            platform::Registry::createKey(HKLM, key);
            if (configuration) platform::Registry::setValue(HKLM, key, QStringLiteral("Configuration"), *configuration);
        }
    } restore {key};
    platform::Registry::deleteKey(HKLM, key);
    ASSERT_FALSE(platform::Registry::keyExists(HKLM, key));

    EXPECT_EQ(MMiscTools::ReadNomenclature(), 0);
    EXPECT_EQ(MMiscTools::ReadPolarityDelay(), 0);
    const Ptr<CPlugInSetup> setup = com::make<CPlugInSetup>();
    setup->RegLoad(0, {});
    EXPECT_EQ(setup->Nomenclature(), 0);
    EXPECT_EQ(setup->PolarityDelay(), 0);
    EXPECT_EQ(QFileInfo(setup->TemplatePath()).absolutePath(), QFileInfo(QStringLiteral(QUORIN_PLUGIN_LIB)).absolutePath());
    EXPECT_FALSE(platform::Registry::keyExists(HKLM, key)) << "reading writes nothing";

    // The plug-in initialises on the catalogue beside its library.
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    const Ptr<ITestElement> pe = plugIn->CreateTest(400);
    ASSERT_TRUE(pe);
    pe->Terminate();

    // Another key that is missing is an error, for loading and for saving.
    for (const bool save : {false, true}) {
        try {
            if (save) setup->RegSave(HKLM, QStringLiteral("Software\\Kelvra\\quorin\\NoSuchKey"));
            else setup->RegLoad(HKLM, QStringLiteral("Software\\Kelvra\\quorin\\NoSuchKey"));
            // Reached only if nothing was thrown. The failure is not fatal, so the save case still
            // runs after a failed load case.
            ADD_FAILURE() << "no error, save " << save;
        } catch (const com::Error& e) {
            // The literal is too large for int32_t and so is unsigned; the cast turns it into
            // -2147179890 to compare with the signed number.
            EXPECT_EQ(e.number(), int32_t(0x8004A28E)) << "save " << save;
        }
    }
}

} // namespace
