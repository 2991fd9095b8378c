/*
 * Checks that the option sets of the configuration keep their values through Save, Load and Clone,
 * and what they hold when new or when the stored element is incomplete or out of range. Values go
 * from a set into an XML element, through its text into a freshly parsed element, and from there
 * into a second set that is compared with the first. Test options are flattened into one line of
 * text for this, so a single comparison covers all their fields. The delay of new test options
 * depends on the plug-in object or the registry, so tests set that source before they create a
 * set. Tests written out by hand fix the attribute names and special cases, and a last one walks
 * the field tables of the sets.
 */
#include "ConfigFixtures.h"
#include "quorinORV480/core/MModuleUtils.h"

#include "platform/Registry.h"
#include "quorinORV480/config/CCfgButtonOptions.h"
#include "quorinORV480/config/CCfgECGOptions.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgResistOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"
#include "quorinORV480/config/ConfigErrors.h"

#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

// Every field of the test options as "name=value", in field order.
QString fieldsOf(const Ptr<CCfgTestOptions>& o)
{
    // Each arg() call fills the lowest marker still open, so the order of the calls decides which
    // value lands behind which name and must follow the text. The line is put together from two
    // strings with nine markers each. Flags print as 1 or 0.
    return QStringLiteral("Opt=%1 Halt=%2 MultiPE=%3 Total=%4 Before=%5 After=%6 On=%7 Off=%8 MeasType=%9 ")
               .arg(o->Optimized)
               .arg(o->HaltOnTestFailure)
               .arg(o->MultiplePeTests)
               .arg(o->TotalLeakage)
               .arg(o->StopBeforeNewPC)
               .arg(o->StopAfterNewPC)
               .arg(o->DelayTimePowerOn)
               .arg(o->DelayTimePowerOff)
               .arg(o->MeasType)
        + QStringLiteral("Voltage=%1 Parts=%2 Duration=%3 MAPV=%4 MAPP=%5 MAPC=%6 PL=%7 PowerOff=%8 PSD=%9")
              .arg(o->TestVoltage)
              .arg(o->AppliedParts)
              .arg(o->Duration)
              .arg(o->MAPVoltage)
              .arg(o->MAPPolarity)
              .arg(o->MAPCurrent)
              .arg(o->PLConfiguration)
              .arg(o->PowerOFFScreen)
              .arg(o->PolaritySwitchingDelay);
}

// Slots count from 1, and one that was emptied answers null; it is shown as "(empty)" so that a
// gap stays visible in the comparison.
QString filterTextOf(const Ptr<CCfgModuleOptions>& o)
{
    QStringList items;
    for (int32_t i = 1; i <= o->Filter->Count(); ++i) {
        const Ptr<CModuleFilterItem> item = o->Filter->Item(i);
        items << (item ? item->Name() + QLatin1Char('=') + item->Value() : QStringLiteral("(empty)"));
    }
    return items.join(QLatin1Char(','));
}

// The plug-in object is set up after the host fakes and taken down before them, as members are
// built in order and destroyed in reverse. New test options take their polarity delay from it.
class OptionSets : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;
};

TEST_F(OptionSets, NewSetsHoldTheirInitialValues)
{
    // The delay is read while a set is being constructed, so it has to be in place before
    // com::make; changing it later reaches only sets made afterwards. Here it shows up as PSD=3 in
    // the field text.
    plugIn->polarityDelay = 3;
    auto buttons = com::make<CCfgButtonOptions>();
    EXPECT_TRUE(buttons->EnableSkip && buttons->EnableNa && buttons->EnableStep);

    auto modules = com::make<CCfgModuleOptions>();
    EXPECT_FALSE(modules->TestSeparately || modules->ExpandGroups || modules->StopAtNew);
    EXPECT_TRUE(modules->OverridePatientLead());
    EXPECT_TRUE(modules->PLConfigurationVisible());
    ASSERT_TRUE(modules->Filter);
    EXPECT_EQ(modules->Filter->Count(), 0);
    ASSERT_TRUE(modules->ModuleSeup());
    EXPECT_EQ(modules->ModuleSeup()->Count(), 0);

    EXPECT_EQ(fieldsOf(com::make<CCfgTestOptions>()),
        QStringLiteral("Opt=1 Halt=1 MultiPE=0 Total=0 Before=0 After=0 On=2 Off=0 MeasType=0 "
                       "Voltage=0 Parts=0 Duration=2 MAPV=0 MAPP=0 MAPC=0 PL=0 PowerOff=0 PSD=3"));
    // A setting beyond the analyzer's range gives its longest delay, none the shortest one.
    plugIn->polarityDelay = 100;
    EXPECT_EQ(com::make<CCfgTestOptions>()->PolaritySwitchingDelay, 99);
    plugIn->polarityDelay = 0;
    EXPECT_EQ(com::make<CCfgTestOptions>()->PolaritySwitchingDelay, 1);

    auto ecg = com::make<CCfgECGOptions>();
    EXPECT_EQ(ecg->Duration, 10);
    EXPECT_FALSE(ecg->Indefinite);
    EXPECT_EQ(ecg->WaveformType, 0);

    auto res = com::make<CCfgResistOptions>();
    EXPECT_EQ(res->MeasType, 0);
    EXPECT_EQ(res->ResWires, 0);
    EXPECT_EQ(res->PECurrent, 0);
    EXPECT_FALSE(res->mfSkipCal);
}

// This test stands outside the fixture because the fixture would supply a plug-in object. With
// none set, the constructor falls back to the registry and applies the same lower limit: 0 becomes
// 1, while 5 is taken as it is.
TEST(OptionSetsWithoutPlugIn, PolarityDelayComesFromTheRegistryWhileThereIsNoPlugInObject)
{
    modfix::ScopedHostFakes fakes;
    MModuleUtils::SetPlugIn(nullptr);
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\ORV480");
    // A value left on the machine would hide the case of the missing one, so it is deleted first,
    // and again at the end so that the 5 does not reach other tests.
    platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, key, QStringLiteral("PolarityDelay"));
    EXPECT_EQ(com::make<CCfgTestOptions>()->PolaritySwitchingDelay, 1) << "a missing value reads 0, taken as 1 as a load takes it";
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key, QStringLiteral("PolarityDelay"), 5);
    EXPECT_EQ(com::make<CCfgTestOptions>()->PolaritySwitchingDelay, 5);
    platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, key, QStringLiteral("PolarityDelay"));
}

TEST_F(OptionSets, EverySetSavesLoadsAndClonesEveryStoredField)
{
    const Ptr<IXmlDocument> doc = newDocument();

    auto buttons = com::make<CCfgButtonOptions>();
    buttons->EnableSkip = false;
    buttons->EnableStep = false;
    const Ptr<IXmlElement> b = buttons->Save(doc);
    EXPECT_EQ(b->TagName(), QStringLiteral("EnableBtn"));
    EXPECT_EQ(attributesOf(b, {"Skip", "NA", "Step"}), QStringLiteral("Skip=\"False\" NA=\"True\" Step=\"False\""));
    auto buttonsBack = com::make<CCfgButtonOptions>();
    // Loading from the written text instead of the element itself makes sure that everything
    // needed is really in the XML.
    buttonsBack->Load(parse(xmlOf(b)));
    EXPECT_FALSE(buttonsBack->EnableSkip);
    EXPECT_TRUE(buttonsBack->EnableNa);
    EXPECT_FALSE(buttonsBack->EnableStep);
    auto buttonsClone = buttons->Clone();
    EXPECT_FALSE(buttonsClone->EnableSkip);
    buttonsClone->EnableNa = false;
    EXPECT_TRUE(buttons->EnableNa) << "a clone shares nothing";

    // The flags and numbers below are set away from their initial values, for example Optimized to
    // false and Duration from 2 to 45, so a field that Save, Load or Clone skipped would show in
    // the field text.
    auto test = com::make<CCfgTestOptions>();
    test->Optimized = false;
    test->HaltOnTestFailure = false;
    test->MultiplePeTests = true;
    test->TotalLeakage = true;
    test->StopBeforeNewPC = true;
    test->StopAfterNewPC = true;
    test->DelayTimePowerOn = 7;
    test->DelayTimePowerOff = 4;
    test->MeasType = EMeasType(2);
    test->TestVoltage = ETestVoltage(1);
    test->AppliedParts = EAppliedParts(2);
    test->Duration = 45;
    test->MAPVoltage = EOrvMAPVoltage(1);
    test->MAPPolarity = EOrvMAPPolarity(1);
    test->MAPCurrent = EOrvMAPCurrent(2);
    test->PLConfiguration = EOrvPLConfiguration(1);
    test->PowerOFFScreen = EOrvPowerOFFScreen(1);
    test->PolaritySwitchingDelay = 9;
    const Ptr<IXmlElement> t = test->Save(doc);
    // The fields are spread over the element and three children. Load looks for each child by
    // name, so these names and the attribute names below are the stored format.
    EXPECT_EQ(childNames(t), QStringLiteral("Run,StopOnPC,Delay"));
    EXPECT_EQ(attributesOf(t, {"MAPVoltage", "MAPPolarity", "MAPCurrent", "PLConfiguration", "Duration", "PowerOff"}),
        QStringLiteral("MAPVoltage=\"1\" MAPPolarity=\"1\" MAPCurrent=\"2\" PLConfiguration=\"1\" Duration=\"45\" PowerOff=\"1\""));
    EXPECT_EQ(attributesOf(t->SelectElement(QStringLiteral("Run")),
                  {"Opt", "HaltOnFail", "MultiPE", "TotalLeakage", "MeasType", "TestVoltage", "AppliedParts"}),
        QStringLiteral("Opt=\"False\" HaltOnFail=\"False\" MultiPE=\"True\" TotalLeakage=\"True\" MeasType=\"2\" TestVoltage=\"1\" "
                       "AppliedParts=\"2\""));
    EXPECT_EQ(
        attributesOf(t->SelectElement(QStringLiteral("StopOnPC")), {"Before", "After"}), QStringLiteral("Before=\"True\" After=\"True\""));
    EXPECT_EQ(attributesOf(t->SelectElement(QStringLiteral("Delay")), {"On", "Off", "PolaritySwitchingDelay"}),
        QStringLiteral("On=\"7\" Off=\"4\" PolaritySwitchingDelay=\"9\""));
    const QString expected = fieldsOf(test);
    // The new set below thus starts with a delay of 1, and the 9 it must end with can only come
    // from the XML.
    plugIn->polarityDelay = 1;
    auto testBack = com::make<CCfgTestOptions>();
    testBack->Load(parse(xmlOf(t)));
    EXPECT_EQ(fieldsOf(testBack), expected);
    EXPECT_EQ(fieldsOf(test->Clone()), expected);

    auto ecg = com::make<CCfgECGOptions>();
    ecg->Duration = 25;
    ecg->Indefinite = true;
    ecg->WaveformType = EWaveformType(15);
    const Ptr<IXmlElement> e = ecg->Save(doc);
    EXPECT_EQ(e->TagName(), QStringLiteral("ECGOptions"));
    EXPECT_EQ(
        attributesOf(e, {"WaveType", "Duration", "Indefinite"}), QStringLiteral("WaveType=\"15\" Duration=\"25\" Indefinite=\"True\""));
    // The loaded set, built by a lambda that is called on the spot, and the clone go through the
    // same checks.
    for (const Ptr<CCfgECGOptions>& back : {[&] {
                                                auto x = com::make<CCfgECGOptions>();
                                                x->Load(parse(xmlOf(e)));
                                                return x;
                                            }(),
             ecg->Clone()}) {
        EXPECT_EQ(back->Duration, 25);
        EXPECT_TRUE(back->Indefinite);
        EXPECT_EQ(back->WaveformType, 15);
    }

    auto res = com::make<CCfgResistOptions>();
    res->MeasType = EMeasType(1);
    res->ResWires = EResWires(1);
    res->PECurrent = EPECurrent(1);
    res->mfSkipCal = true;
    const Ptr<IXmlElement> r = res->Save(doc);
    EXPECT_EQ(r->TagName(), QStringLiteral("ResOptions"));
    // SkipCalibration is the one flag written as a number, -1 for true, where the other sets write
    // "True" or "False". Load reads it as a number accordingly.
    EXPECT_EQ(attributesOf(r, {"MeasType", "ResWires", "PECurrent", "SkipCalibration"}),
        QStringLiteral("MeasType=\"1\" ResWires=\"1\" PECurrent=\"1\" SkipCalibration=\"-1\""));
    for (const Ptr<CCfgResistOptions>& back : {[&] {
                                                   auto x = com::make<CCfgResistOptions>();
                                                   x->Load(parse(xmlOf(r)));
                                                   return x;
                                               }(),
             res->Clone()}) {
        EXPECT_EQ(back->MeasType, 1);
        EXPECT_EQ(back->ResWires, 1);
        EXPECT_EQ(back->PECurrent, 1);
        EXPECT_TRUE(back->mfSkipCal);
    }
}

// Save and Clone differ in what they keep. Save drops the filter item without a name and does not
// store PLConfigurationVisible, while Clone carries both over. The module setup goes into the
// PlugInData child and comes back with its module and 3 leads.
TEST_F(OptionSets, ModuleOptionsKeepFilterAndSetupThroughSaveLoadAndClone)
{
    auto options = com::make<CCfgModuleOptions>();
    options->TestSeparately = true;
    options->StopAtNew = true;
    options->setOverridePatientLead(false);
    options->setPLConfigurationVisible(false);
    options->Filter->Add(QStringLiteral("Type"), QStringLiteral("ECG"));
    options->Filter->Add(QString(), QStringLiteral("ignored"));
    options->Filter->Add(QStringLiteral("Maker"), QStringLiteral("Acme"));
    options->ModuleSeup()->Add(modfix::module(2, 3, {{QStringLiteral("Type"), QStringLiteral("ECG"), true}}), 0);

    const Ptr<IXmlElement> saved = options->Save(newDocument());
    EXPECT_EQ(childNames(saved), QStringLiteral("FilterItem,FilterItem,PlugInData")) << "an item without name is not written";
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("Override")), QStringLiteral("False"));

    auto back = com::make<CCfgModuleOptions>();
    back->Load(parse(xmlOf(saved)), {});
    EXPECT_TRUE(back->TestSeparately);
    EXPECT_FALSE(back->ExpandGroups);
    EXPECT_TRUE(back->StopAtNew);
    EXPECT_FALSE(back->OverridePatientLead());
    EXPECT_TRUE(back->PLConfigurationVisible()) << "not stored: True after every load";
    EXPECT_EQ(filterTextOf(back), QStringLiteral("Type=ECG,Maker=Acme"));
    ASSERT_EQ(back->ModuleSeup()->Count(), 1);
    EXPECT_EQ(back->ModuleSeup()->Item(1)->Leads(), 3);

    const Ptr<CCfgModuleOptions> clone = options->Clone();
    EXPECT_FALSE(clone->PLConfigurationVisible());
    EXPECT_FALSE(clone->OverridePatientLead());
    EXPECT_EQ(filterTextOf(clone), QStringLiteral("Type=ECG,=ignored,Maker=Acme")) << "the clone's filter holds every filled slot";
    // The clone needs a filter and a setup of its own, otherwise editing the clone would change
    // the options it came from.
    EXPECT_NE(clone->Filter.get(), options->Filter.get());
    ASSERT_TRUE(clone->ModuleSeup());
    EXPECT_NE(clone->ModuleSeup().get(), options->ModuleSeup().get());
    EXPECT_EQ(clone->ModuleSeup()->Count(), 1);
}

// Stored option elements that are incomplete or out of range, and what they load as.
struct LoadCase {
    const char* name;
    const char* xml;
    const char* fields; // fieldsOf() after the load
};

// A missing attribute gets a fixed default, not the value a new set starts with: Opt reads 0
// although a new set has 1, and the delay reads 2 although the plug-in object says 3. A missing On
// or Duration reads 2.
TEST_F(OptionSets, TestOptionsLoadWithDefaultsAndClamps)
{
    plugIn->polarityDelay = 3;
    // Duration ends up within 2 to 60 (0 gives 2, 61 gives 60) and the polarity delay within 1 to
    // 99 (-3 gives 1, 100 gives 99). The delay is limited before it is narrowed: 65537 gives 99,
    // not the 1 of its low bits. MeasType has no limit, so 7 stays. In the last case 2.5 rounds to
    // 2 and 3.5 to 4, " 1x" reads as its leading 1, and only the exact text "True" sets a flag.
    const LoadCase cases[] = {
        {"empty children", "<TestOptions><Run/><StopOnPC/><Delay/></TestOptions>",
            "Opt=0 Halt=0 MultiPE=0 Total=0 Before=0 After=0 On=2 Off=0 MeasType=0 Voltage=0 Parts=0 Duration=2 MAPV=0 MAPP=0 MAPC=0 PL=0 "
            "PowerOff=0 PSD=2"},
        {"duration 0, delay 0",
            "<TestOptions Duration=\"0\"><Run Opt=\"True\"/><StopOnPC/><Delay PolaritySwitchingDelay=\"0\"/></TestOptions>",
            "Opt=1 Halt=0 MultiPE=0 Total=0 Before=0 After=0 On=2 Off=0 MeasType=0 Voltage=0 Parts=0 Duration=2 MAPV=0 MAPP=0 MAPC=0 PL=0 "
            "PowerOff=0 PSD=1"},
        {"duration 61, delay -3", "<TestOptions Duration=\"61\"><Run/><StopOnPC/><Delay PolaritySwitchingDelay=\"-3\"/></TestOptions>",
            "Opt=0 Halt=0 MultiPE=0 Total=0 Before=0 After=0 On=2 Off=0 MeasType=0 Voltage=0 Parts=0 Duration=60 MAPV=0 MAPP=0 MAPC=0 PL=0 "
            "PowerOff=0 PSD=1"},
        // Beyond the analyzer's 99 s ("rptime=100" is refused by it): the longest it takes.
        {"delay 100", "<TestOptions Duration=\"3\"><Run/><StopOnPC/><Delay PolaritySwitchingDelay=\"100\"/></TestOptions>",
            "Opt=0 Halt=0 MultiPE=0 Total=0 Before=0 After=0 On=2 Off=0 MeasType=0 Voltage=0 Parts=0 Duration=3 MAPV=0 MAPP=0 MAPC=0 PL=0 "
            "PowerOff=0 PSD=99"},
        {"delay 65537 (1 in its low 16 bits)",
            "<TestOptions Duration=\"3\"><Run/><StopOnPC/><Delay PolaritySwitchingDelay=\"65537\"/></TestOptions>",
            "Opt=0 Halt=0 MultiPE=0 Total=0 Before=0 After=0 On=2 Off=0 MeasType=0 Voltage=0 Parts=0 Duration=3 MAPV=0 MAPP=0 MAPC=0 PL=0 "
            "PowerOff=0 PSD=99"},
        {"duration 60 stays", "<TestOptions Duration=\"60\"><Run/><StopOnPC/><Delay On=\"5\" Off=\"6\"/></TestOptions>",
            "Opt=0 Halt=0 MultiPE=0 Total=0 Before=0 After=0 On=5 Off=6 MeasType=0 Voltage=0 Parts=0 Duration=60 MAPV=0 MAPP=0 MAPC=0 PL=0 "
            "PowerOff=0 PSD=2"},
        {"fractions round half to even, texts read 0",
            "<TestOptions Duration=\"2.5\" MAPCurrent=\"3.5\" MAPVoltage=\"abc\" PowerOff=\" 1x\"><Run MeasType=\"7\" "
            "TestVoltage=\"true\"/><StopOnPC Before=\"true\" After=\"True\"/><Delay On=\"65538\"/></TestOptions>",
            "Opt=0 Halt=0 MultiPE=0 Total=0 Before=0 After=1 On=2 Off=0 MeasType=7 Voltage=0 Parts=0 Duration=2 MAPV=0 MAPP=0 MAPC=4 PL=0 "
            "PowerOff=1 PSD=2"},
    };
    for (const LoadCase& c : cases) {
        // Every case loads into a new set, so nothing is carried over from the case before.
        auto o = com::make<CCfgTestOptions>();
        o->Load(parse(QString::fromUtf8(c.xml)));
        EXPECT_EQ(fieldsOf(o), QString::fromUtf8(c.fields)) << c.name;
    }
}

TEST_F(OptionSets, TestOptionsWithoutAChildStopThereAndKeepWhatWasRead)
{
    auto o = com::make<CCfgTestOptions>();
    // These two values are neither initial values nor in the XML. Still finding them after the
    // failed load proves that the part behind the missing child was not reached.
    o->DelayTimePowerOn = 9;
    o->Duration = 33;
    // Run and StopOnPC are read; the missing Delay ends the load before Delay and the own
    // attributes.
    EXPECT_EQ(errorOf([&] {
        o->Load(parse(QStringLiteral("<TestOptions Duration=\"5\"><Run MeasType=\"2\"/><StopOnPC After=\"True\"/></TestOptions>")));
    }),
        com::vberr::ObjectNotSet);
    EXPECT_EQ(o->MeasType, 2);
    EXPECT_TRUE(o->StopAfterNewPC);
    EXPECT_EQ(o->DelayTimePowerOn, 9);
    EXPECT_EQ(o->Duration, 33);

    // Without Run the load ends before the first field, so Optimized keeps its initial True. A Run
    // element that merely lacks Opt would have turned it to False.
    auto p = com::make<CCfgTestOptions>();
    EXPECT_EQ(errorOf([&] { p->Load(parse(QStringLiteral("<TestOptions/>"))); }), com::vberr::ObjectNotSet);
    EXPECT_TRUE(p->Optimized) << "nothing was read";
}

TEST_F(OptionSets, ButtonEcgAndResistanceElementsWithoutAttributes)
{
    auto buttons = com::make<CCfgButtonOptions>();
    // All three start as True in a new set, so a missing attribute really writes False and does
    // not leave the field alone.
    buttons->Load(parse(QStringLiteral("<EnableBtn/>")));
    EXPECT_FALSE(buttons->EnableSkip || buttons->EnableNa || buttons->EnableStep);
    buttons->Load(parse(QStringLiteral("<EnableBtn Skip=\"true\" NA=\"TRUE\" Step=\"True\"/>")));
    EXPECT_FALSE(buttons->EnableSkip);
    EXPECT_FALSE(buttons->EnableNa);
    EXPECT_TRUE(buttons->EnableStep);

    auto ecg = com::make<CCfgECGOptions>();
    // The missing Duration reads 0, not the 10 of a new set, and the wave type is taken without a
    // range check.
    ecg->Load(parse(QStringLiteral("<ECGOptions WaveType=\"99\"/>")));
    EXPECT_EQ(ecg->Duration, 0) << "no clamp";
    EXPECT_EQ(ecg->WaveformType, 99);

    auto res = com::make<CCfgResistOptions>();
    // Any number other than 0 counts as true, not just the -1 that Save writes. The current rounds
    // from 1.5 to 2.
    res->Load(parse(QStringLiteral("<ResOptions SkipCalibration=\"1\" PECurrent=\"1.5\"/>")));
    EXPECT_TRUE(res->mfSkipCal);
    EXPECT_EQ(res->PECurrent, 2);
    // This flag works the opposite way to the ones stored as text: "True" is no number, reads 0
    // and switches it off.
    res->Load(parse(QStringLiteral("<ResOptions SkipCalibration=\"True\"/>")));
    EXPECT_FALSE(res->mfSkipCal) << "a text that is no number reads 0";
}

TEST_F(OptionSets, ModuleOptionsLoadResetsAndReadsOnlyFilterItemsAndSetups)
{
    auto o = com::make<CCfgModuleOptions>();
    o->TestSeparately = true;
    o->setPLConfigurationVisible(false);
    o->Filter->Add(QStringLiteral("Old"), QStringLiteral("1"));
    // Holding the old setup keeps it alive, so the comparison below cannot be misled by a new
    // object at the same address. Load must bring a new setup and not just empty the one others
    // may still hold.
    const Ptr<CModuleSetup> oldSetup = o->ModuleSeup();

    o->Load(parse(QStringLiteral("<ModuleOptions/>")), {});
    EXPECT_FALSE(o->TestSeparately);
    EXPECT_TRUE(o->OverridePatientLead()) << "a missing Override reads True";
    EXPECT_TRUE(o->PLConfigurationVisible());
    EXPECT_EQ(o->Filter->Count(), 0);
    EXPECT_NE(o->ModuleSeup().get(), oldSetup.get());
    EXPECT_EQ(o->ModuleSeup()->Count(), 0);

    o->Load(parse(QStringLiteral("<ModuleOptions Override=\"true\"/>")), {});
    EXPECT_FALSE(o->OverridePatientLead()) << "only the exact text True reads True";

    // An unknown child and a FilterItem without name add no item: an item with an empty name
    // matches no module, so the group would reject every module.
    o->Load(parse(QStringLiteral("<ModuleOptions><Criterion Name=\"Type\">ECG</Criterion><FilterItem>x</FilterItem>"
                                 "<FilterItem Name=\"Type\">ECG</FilterItem></ModuleOptions>")),
        {});
    EXPECT_EQ(filterTextOf(o), QStringLiteral("Type=ECG"));
    // Class 2 and one lead satisfy the conditions outside the filter, so the two ApplyFilter
    // answers below depend on the filter alone.
    auto ecgModule = modfix::module(2, 1, {{QStringLiteral("Type"), QStringLiteral("ECG"), true}});
    EXPECT_TRUE(ecgModule->ApplyFilter(o->Filter));
    o->Load(parse(QStringLiteral("<ModuleOptions><Unknown/></ModuleOptions>")), {});
    EXPECT_EQ(o->Filter->Count(), 0);
    EXPECT_TRUE(ecgModule->ApplyFilter(o->Filter)) << "an unknown child must not make the filter reject every module";

    // With two module setups the second one stays.
    o->Load(parse(QStringLiteral(
                "<ModuleOptions>"
                "<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"1\" Class=\"1\" Leads=\"1\" "
                "FirstLead=\"1\"/></ModuleSetup></PlugInData>"
                "<PlugInData PlugIn=\"ORV480\"><ModuleSetup>"
                "<Module ID=\"4\" Class=\"3\" Leads=\"2\" FirstLead=\"1\"/><Module ID=\"5\" Class=\"2\" Leads=\"1\" FirstLead=\"3\"/>"
                "</ModuleSetup></PlugInData></ModuleOptions>")),
        {});
    // The count is 2 and not 3: the second setup replaces the first instead of being added to it,
    // and the first entry is the module with ID 4.
    ASSERT_EQ(o->ModuleSeup()->Count(), 2);
    EXPECT_EQ(o->ModuleSeup()->Item(1)->ID(), 4);
}

// Save goes through every slot and uses the item in it, so an emptied one raises ObjectNotSet.
// ReArrange closes the gap, after which only item B is written, followed by the module setup.
TEST_F(OptionSets, ModuleOptionsWithAnEmptiedFilterSlotFailToSave)
{
    auto o = com::make<CCfgModuleOptions>();
    o->Filter->Add(QStringLiteral("A"), QStringLiteral("1"));
    o->Filter->Add(QStringLiteral("B"), QStringLiteral("2"));
    o->Filter->Remove(1, false);
    EXPECT_EQ(errorOf([&] { o->Save(newDocument()); }), com::vberr::ObjectNotSet);
    o->Filter->ReArrange();
    EXPECT_EQ(childNames(o->Save(newDocument())), QStringLiteral("FilterItem,PlugInData"));
}

// The document used here refuses every element name. Each of these sets must then report the
// failure to the host once, under its own class name, and raise the same number to its caller.
TEST_F(OptionSets, ADocumentWithoutElementsRaisesElementNotCreatedOfTheOptionSet)
{
    struct Case {
        const char* source;
        std::function<void(const Ptr<IXmlDocument>&)> save;
    };
    const Case cases[] = {
        {"CCfgButtonOptions", [](const Ptr<IXmlDocument>& d) { com::make<CCfgButtonOptions>()->Save(d); }},
        {"CCfgModuleOptions", [](const Ptr<IXmlDocument>& d) { com::make<CCfgModuleOptions>()->Save(d); }},
        {"CCfgECGOptions", [](const Ptr<IXmlDocument>& d) { com::make<CCfgECGOptions>()->Save(d); }},
        {"CCfgResistOptions", [](const Ptr<IXmlDocument>& d) { com::make<CCfgResistOptions>()->Save(d); }},
    };
    for (const Case& c : cases) {
        // The records are cleared for each case, so the count of 1 below belongs to this save
        // alone.
        fakes.errors().hostErrors.clear();
        const Ptr<IXmlDocument> refusing = com::make<RefusingDocument>(QStringList {QStringLiteral("*")});
        EXPECT_EQ(errorOf([&] { c.save(refusing); }), cfgerr::ElementNotCreated) << c.source;
        ASSERT_EQ(fakes.errors().hostErrors.size(), 1u) << c.source;
        const modfix::HostErrorCall& call = fakes.errors().hostErrors.front();
        EXPECT_EQ(call.plugInId, QStringLiteral("ORV480"));
        EXPECT_EQ(call.number, cfgerr::ElementNotCreated);
        EXPECT_EQ(call.source, QString::fromLatin1(c.source));
        EXPECT_EQ(call.kind, 2);
    }
    // The test options make no such test: the missing element fails at its first use.
    fakes.errors().hostErrors.clear();
    // No host error is recorded on this path; the caller gets only the plain ObjectNotSet.
    EXPECT_EQ(errorOf([&] { com::make<CCfgTestOptions>()->Save(com::make<RefusingDocument>(QStringList {QStringLiteral("*")})); }),
        com::vberr::ObjectNotSet);
    EXPECT_TRUE(fakes.errors().hostErrors.empty());
}

// Each stored field of an option set in turn is written on a new set (a value other than its
// initial one), saved and loaded into another new set, and cloned: the loaded set and the clone
// hold every field as the written set does, so no field is lost by Load, Save or Clone and writing
// one leaves the others alone.
template <class Set> void roundTripEveryField(const std::function<void(Set&, const Ptr<IXmlElement>&)>& load)
{
    using optfields::Form;
    // The field tables drive the test, so a field added to a table is covered without a change
    // here. The get and set of a table entry work on 32-bit numbers for every form, flags
    // included.
    for (const optfields::Field<Set>& f : Set::Fields()) {
        SCOPED_TRACE(f.name);
        const Ptr<Set> written = com::make<Set>();
        // The initial value is read from the set itself, as it can depend on the plug-in object.
        const int32_t initial = f.get(*written);
        // A number goes up by one, for example Duration from 2 to 3; a flag is turned over, 1 to 0
        // or 0 to 1.
        f.set(*written, f.form == Form::Long ? initial + 1 : int32_t(initial == 0));
        // If the setter had no effect, the comparisons below would hold without proving anything.
        // A failing ASSERT leaves only this helper, so the calling test goes on with the next set.
        ASSERT_NE(f.get(*written), initial);

        const Ptr<IXmlElement> saved = written->Save(newDocument());
        // A field is stored either in a named child, such as Run, or on the set's own element.
        const Ptr<IXmlElement> holder = f.child ? saved->SelectElement(QString::fromLatin1(f.child)) : saved;
        ASSERT_TRUE(holder);
        const int32_t v = f.get(*written);
        // The stored text is checked directly, because a Save and a Load that agreed on a wrong
        // form would still pass the round trip. A Bool is written as a word, a LongBool as -1 or
        // 0, and everything else as a plain number.
        const QString text = f.form == Form::Bool ? QString::fromLatin1(v ? "True" : "False")
            : f.form == Form::LongBool            ? QString::number(v ? -1 : 0)
                                                  : QString::number(v);
        EXPECT_EQ(holder->GetAttribute(QString::fromLatin1(f.name)), text);

        const Ptr<Set> loaded = com::make<Set>();
        load(*loaded, parse(xmlOf(saved)));
        const Ptr<Set> cloned = written->Clone();
        // All fields are compared, not just the changed one, so a value that lands in a
        // neighbouring field is noticed as well.
        for (const optfields::Field<Set>& g : Set::Fields()) {
            EXPECT_EQ(g.get(*loaded), g.get(*written)) << "loaded " << g.name;
            EXPECT_EQ(g.get(*cloned), g.get(*written)) << "cloned " << g.name;
        }
    }
}

TEST_F(OptionSets, EveryFieldOfTheTablesSurvivesSaveLoadAndClone)
{
    // The delay has to leave room for the step of one: from 3 it goes to 4, which Load keeps.
    // Starting at 99 it would go to 100 and come back as 99.
    plugIn->polarityDelay = 3;
    roundTripEveryField<CCfgTestOptions>([](CCfgTestOptions& o, const Ptr<IXmlElement>& e) { o.Load(e); });
    roundTripEveryField<CCfgResistOptions>([](CCfgResistOptions& o, const Ptr<IXmlElement>& e) { o.Load(e); });
    roundTripEveryField<CCfgECGOptions>([](CCfgECGOptions& o, const Ptr<IXmlElement>& e) { o.Load(e); });
    roundTripEveryField<CCfgButtonOptions>([](CCfgButtonOptions& o, const Ptr<IXmlElement>& e) { o.Load(e); });
    // Load takes a second argument for the module options, which is why the helper gets the call
    // as a function and does not make it itself.
    roundTripEveryField<CCfgModuleOptions>([](CCfgModuleOptions& o, const Ptr<IXmlElement>& e) { o.Load(e, {}); });
}

} // namespace
