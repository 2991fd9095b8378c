// The plug-in's settings in the registry.

#include "CatalogueFixtures.h"

#include "quorinORV480/core/MMiscTools.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const int32_t HKLM = platform::HKEY_LOCAL_MACHINE;

std::optional<QVariant> stored(const QString& key, const QString& name) { return platform::Registry::value(HKLM, key, name); }

TEST(PlugInSettings, RoundTripThroughTheRegistryWithoutWritingTheCatalogue)
{
    hostobjects::load();
    const QString key = CPlugInSetup::PlugInKey();
    catalogue::ScopedCatalogue file(QStringLiteral("/opt/catalogues/site.mpc"));
    platform::Registry::setValue(HKLM, key, QStringLiteral("Nomenclature"), 1);
    platform::Registry::setValue(HKLM, key, QStringLiteral("PolarityDelay"), 7);

    const Ptr<CPlugInSetup> setup = com::make<CPlugInSetup>();
    setup->RegLoad(0, QStringLiteral("ignored\\key"));
    EXPECT_EQ(setup->TemplatePath(), QStringLiteral("/opt/catalogues/site.mpc"));
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_EQ(setup->PolarityDelay(), 7);
    EXPECT_EQ(MMiscTools::ReadNomenclature(), 1);
    EXPECT_EQ(MMiscTools::ReadPolarityDelay(), 7);

    setup->setNomenclature(0);
    setup->setPolarityDelay(3);
    setup->setTemplatePath(QStringLiteral("/elsewhere.mpc"));
    setup->RegSave(0, {});
    EXPECT_EQ(stored(key, QStringLiteral("Nomenclature")), QVariant(0));
    EXPECT_EQ(stored(key, QStringLiteral("PolarityDelay")), QVariant(3));
    EXPECT_EQ(stored(key, QStringLiteral("Configuration")), QVariant(QStringLiteral("/opt/catalogues/site.mpc")));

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
    platform::Registry::deleteKey(HKLM, key);
    platform::Registry::createKey(HKLM, key);
    const Ptr<CPlugInSetup> setup = com::make<CPlugInSetup>();
    setup->setNomenclature(1);
    setup->setPolarityDelay(5);
    // Another root and key are opened exactly as given.
    setup->RegLoad(HKLM, key);
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_EQ(setup->PolarityDelay(), 5);
    const QFileInfo path(setup->TemplatePath());
    EXPECT_EQ(path.fileName(), QStringLiteral("QuorinORV480.mpc"));
    EXPECT_EQ(path.absolutePath(), QFileInfo(QStringLiteral(QUORIN_PLUGIN_LIB)).absolutePath());

    platform::Registry::setValue(HKLM, key, QStringLiteral("Nomenclature"), QString());
    setup->RegLoad(HKLM, key);
    EXPECT_EQ(setup->Nomenclature(), 0);   // an empty value reads as 0
    setup->RegSave(HKLM, key);
    EXPECT_FALSE(stored(key, QStringLiteral("Configuration")));
    EXPECT_EQ(stored(key, QStringLiteral("PolarityDelay")), QVariant(5));
    platform::Registry::deleteKey(HKLM, key);
}

} // namespace
