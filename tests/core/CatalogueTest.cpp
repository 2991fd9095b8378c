// The plug-in object with its catalogue: the shipped file, broken files, test creation.

#include "CatalogueFixtures.h"
#include "TestSupport.h"

#include "host/data/CHostTestContainer.h"
#include "hostapi/Host.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IPlugInElements.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include "quorinORV480vti/_COrvSafetyTest.h"
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <QHash>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using catalogue::ScopedCatalogue;

using testsupport::raised;

// Walks the tree depth first and appends each element before its children. The list is not
// cleared, since the recursive calls add to the same one.
void collect(const Ptr<ITestContainer>& container, QList<Ptr<ITestElement>>& out)
{
    for (const Ptr<ITestElement>& e : container->NewEnum()) {
        out << e;
        // The query gives null for an element that holds no others, which ends the recursion
        // there.
        if (const Ptr<ITestContainer> inner = e.query<ITestContainer>()) collect(inner, out);
    }
}

// Checks the shipped file as a whole first, then one test in detail. The loop applies the rules
// that hold for every element, and 1310 stands for the flags, the analyzer pair and the limits of
// a single entry.
TEST(ShippedCatalogue, LoadsEveryFamilyWithUniqueIdsInTheirHundreds)
{
    ScopedCatalogue file(catalogue::shipped());
    // The catalogue must be named in the registry before this call, because Initialize reads it
    // from there.
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    const Ptr<ITestContainer> tests = plugIn->Tests();

    QList<int32_t> top;
    for (const Ptr<ITestElement>& e : tests->NewEnum()) top << e->TestID();
    // Compared as a list, so the order of the families counts as well as their IDs.
    EXPECT_EQ(top,
        (QList<int32_t> {
            100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100}));

    QList<Ptr<ITestElement>> all;
    collect(tests, all);
    QSet<int32_t> ids;
    for (const Ptr<ITestElement>& e : all) {
        // Each ID is looked up before it is inserted; the other way round every element would
        // report itself as a duplicate.
        const int32_t id = e->TestID();
        EXPECT_FALSE(ids.contains(id)) << "duplicate test ID " << id;
        ids.insert(id);
        EXPECT_EQ(e->ID(), id);
        EXPECT_EQ(e->PlugInID(), QStringLiteral("ORV480"));
        EXPECT_FALSE(e->Info()->Name().isEmpty()) << id;
        // One spelling of each abbreviation in the names shown: "ECG", as in the test types.
        for (const QString& text : {e->Info()->Name(), e->Info()->TestType()})
            EXPECT_FALSE(text.contains(QStringLiteral("Ecg"))) << id << " " << text.toStdString();
        // The result is used below without a null check, so every element of the catalogue, groups
        // included, has to offer IAutoTest.
        const Ptr<IAutoTest> test = e.as<IAutoTest>();
        if (const Ptr<ITestElement> parent = e->Parent(); parent && parent->PlugInID() == QLatin1String("ORV480")) {
            // Integer division leaves the family: 1310 / 100 and 1300 / 100 are both 13. The
            // condition above limits this to elements whose parent is one of the plug-in's own, so
            // the top level is left out.
            EXPECT_EQ(parent->TestID() / 100, id / 100) << id << " under " << parent->TestID();
            EXPECT_FALSE(e->Info()->Parameter().isEmpty()) << id;
        }
        // Groups stop here: they only hold other tests, so the checks of the analyzer test and of
        // the limit units do not apply to them.
        if (test->IsGroup()) continue;
        // Every test has a valid analyzer test: a bad pair would have been skipped and left 0.
        EXPECT_NE(int(test->SafetyTest()->TestCode()), 0) << id;
        // Limit units are the test's own, so limits compare with the reading.
        const Ptr<IStandards> standards = e->Limits()->Standards();
        // A test without standards is allowed and has no limit units to compare.
        if (!standards) continue;
        for (const Ptr<IStandard>& s : standards->NewEnum())
            for (const Ptr<ILimit>& l : s->Limits()->NewEnum()) EXPECT_EQ(l->Unit(), test->Unit()) << id << " " << l->Key().toStdString();
    }
    // Counts groups and sub-tests together: the 21 elements of the top level and 55 below them. A
    // test added to or taken from the shipped file changes this number.
    EXPECT_EQ(ids.size(), 76);

    // Sub-tests are found at any depth, templates with their flags and limits.
    const Ptr<ITestElement> t1310 = tests->FindElement(1310);
    ASSERT_TRUE(t1310);
    const Ptr<IAutoTest> auto1310 = t1310.as<IAutoTest>();
    EXPECT_TRUE(auto1310->RequireModules());
    EXPECT_TRUE(auto1310->HasTotalLimits());
    // The unit ends in a blank, and the comparison includes it. The limits of 1310 must carry the
    // same blank, because the loop above compares their units character by character.
    EXPECT_EQ(auto1310->Unit(), QStringLiteral("µA "));
    // Test code and power configuration are one pair, 10 and 3 here; the broken catalogues below
    // show that a code with a configuration it does not take is refused.
    EXPECT_EQ(int(auto1310->SafetyTest()->TestCode()), 10);
    EXPECT_EQ(int(auto1310->SafetyTest()->PowerConfig()), 3);
    const Ptr<IStandard> iec = t1310->Limits()->Standards()->Item(0, QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));
    ASSERT_TRUE(iec);
    const Ptr<ILimit> cf = iec->Limits()->ItemByKey(QStringLiteral("::CF"));
    ASSERT_TRUE(cf);
    EXPECT_FLOAT_EQ(cf->Value(LIMIT_UPPER), 10.0f);
    // A limit the sources give no figure for stays without a value.
    const Ptr<IStandard> iec353 = t1310->Limits()->Standards()->Item(0, QStringLiteral("ORV480"), QStringLiteral("IEC 62353:2014"));
    ASSERT_TRUE(iec353);
    // Asks HasValue instead of reading the value, because "no figure" must stay distinct from a
    // limit of 0. The key itself must exist, as the result is used directly.
    EXPECT_FALSE(iec353->Limits()->ItemByKey(QStringLiteral("::CF_TOT"))->HasValue(LIMIT_UPPER));
    // The utility module must hand out this very object, not another instance with the same
    // content.
    EXPECT_EQ(MModuleUtils::GetPlugIn(), plugIn);
}

// Takes every template through four stages, which are create, clone, save and load, and compares
// the results with the template itself, so that data lost already in CreateTest shows too.
TEST(ShippedCatalogue, CreateTestGivesElementsWhoseCloneSaveAndLoadKeepTheirData)
{
    ScopedCatalogue file(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    QList<Ptr<ITestElement>> all;
    collect(plugIn->Tests(), all);
    // The host makes the children of a loading group through the plug-in.
    const auto previous = CHostTestContainer::defaultElementFactory();
    // The factory belongs to the container class and not to one container, so it serves every
    // group loaded from here on. The function holds a Ptr to the plug-in, which keeps the object
    // alive as long as the factory is set.
    CHostTestContainer::setDefaultElementFactory([plugIn](const QString&, int32_t testId) { return plugIn->CreateTest(testId); });
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    // Groups and sub-tests both pass through here, so each sub-test is created on its own as well
    // as within its group.
    for (const Ptr<ITestElement>& templ : all) {
        const int32_t id = templ->TestID();
        const Ptr<ITestElement> made = plugIn->CreateTest(id);
        ASSERT_TRUE(made) << id;
        EXPECT_FALSE(plugIn->UpdateNomenClature());
        // A new element starts without standards; its limits come from the template when created.
        const Ptr<IStandards> standards = made->Limits()->Standards();
        // Having no list of standards and having an empty one are both accepted as "none".
        EXPECT_EQ(standards ? standards->Count() : 0, 0) << id;

        const Ptr<ITestElement> clone = made->Clone();
        // Save may answer null. The loaded element is then left as CreateTest made it and still
        // goes through the comparisons below.
        const Ptr<IXmlElement> saved = made->Save(doc, 0);
        // Load fills an existing element, so a second one of the same ID is created for it.
        // Loading into the first would hide a value that was never saved.
        const Ptr<ITestElement> loaded = plugIn->CreateTest(id);
        if (saved) loaded->Load(saved, nullptr);
        for (const Ptr<ITestElement>& e : {clone, loaded}) {
            EXPECT_EQ(e->TestID(), id);
            EXPECT_EQ(e->Info()->Name(), templ->Info()->Name()) << id;
            EXPECT_EQ(e->Info()->TestType(), templ->Info()->TestType()) << id;
            EXPECT_EQ(e->Info()->Parameter(), templ->Info()->Parameter()) << id;
            // Both sides are asked through the same interface, so flags and unit are compared as
            // the plug-in itself sees them.
            const Ptr<IAutoTest> a = e.as<IAutoTest>();
            const Ptr<IAutoTest> t = templ.as<IAutoTest>();
            EXPECT_EQ(a->Unit(), t->Unit()) << id;
            EXPECT_EQ(a->RequireModules(), t->RequireModules()) << id;
            EXPECT_EQ(a->HasTotalLimits(), t->HasTotalLimits()) << id;
            EXPECT_EQ(a->HasDCLimits(), t->HasDCLimits()) << id;
            // A group has no analyzer test to ask for its code, so the pair is compared for the
            // other kinds only.
            if (!t->IsGroup()) {
                EXPECT_EQ(a->SafetyTest()->TestCode(), t->SafetyTest()->TestCode()) << id;
                EXPECT_EQ(a->SafetyTest()->PowerConfig(), t->SafetyTest()->PowerConfig()) << id;
            }
        }
        // A group's clone holds clones of the template's children.
        if (const Ptr<ITestContainer> group = templ.query<ITestContainer>()) {
            // Clone was called on the created element and not on the template, so an equal count
            // also shows that CreateTest gave the group its children.
            EXPECT_EQ(clone.as<ITestContainer>()->Count(), group->Count()) << id;
        }
        for (const Ptr<ITestElement>& e : {made, clone, loaded}) e->Terminate();
    }
    // Puts back the factory found at the start. Otherwise containers in later tests would go on
    // getting their children from this plug-in and its catalogue.
    CHostTestContainer::setDefaultElementFactory(previous);
    // An ID the catalogue does not hold gives null and raises nothing, so callers have to check
    // the result.
    EXPECT_FALSE(plugIn->CreateTest(4711));
}

// Fetches the same standard before and after the change of terms. The first copy serves as the
// measure for the second, and the template is read last to show that leaving out a limit did not
// touch it.
TEST(ShippedCatalogue, TemplateStandardsAreCopiesWithoutTheBFLimitUnderAamiTerms)
{
    ScopedCatalogue file(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    const QString source = QStringLiteral("ORV480");
    const QString name = QStringLiteral("IEC 60601-1:2005");
    const Ptr<IStandard> iec = plugIn->GetTemplateStandard(1310, source, name);
    ASSERT_TRUE(iec);
    EXPECT_TRUE(iec->Limits()->ItemByKey(QStringLiteral("::BF")));
    // A name the test does not have and a test ID the catalogue does not have both end in null.
    EXPECT_FALSE(plugIn->GetTemplateStandard(1310, source, QStringLiteral("No such standard")));
    EXPECT_FALSE(plugIn->GetTemplateStandard(4711, source, name));

    // The new terms apply to the next call; the plug-in is not initialised again.
    plugIn->PlugInSetup()->setNomenclature(1);
    const Ptr<IStandard> aami = plugIn->GetTemplateStandard(1310, source, name);
    EXPECT_FALSE(aami->Limits()->ItemByKey(QStringLiteral("::BF")));
    // Only the exact key ::BF is left out. Keys that merely begin with it, such as ::BF_AC, stay.
    EXPECT_TRUE(aami->Limits()->ItemByKey(QStringLiteral("::BF_AC")));
    // The earlier copy still has its BF limit after the switch, so the new one must be shorter by
    // exactly one.
    EXPECT_EQ(aami->Limits()->Count(), iec->Limits()->Count() - 1);
    // The template keeps its own limit.
    const Ptr<IStandard> templ = plugIn->Tests()->FindElement(1310)->Limits()->Standards()->Item(0, source, name);
    EXPECT_TRUE(templ->Limits()->ItemByKey(QStringLiteral("::BF")));
}

// The insulation of the applied parts (1020 to PE, 1030 mains to applied parts) is judged by the
// figure for type BF and CF parts under IEC 62353 and VDE 751.1: at least 70 MΩ. 1050 has none.
TEST(ShippedCatalogue, AppliedPartInsulationHasTheTypeFFigure)
{
    ScopedCatalogue file(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    const QString source = QStringLiteral("ORV480");
    for (const int32_t testId : {1020, 1030}) {
        for (const char* name : {"IEC 62353:2014", "VDE 751.1"}) {
            const Ptr<IStandard> standard = plugIn->GetTemplateStandard(testId, source, QString::fromLatin1(name));
            ASSERT_TRUE(standard) << testId << " " << name;
            const Ptr<ILimit> limit = standard->Limits()->ItemByKey(QStringLiteral("::ST"));
            ASSERT_TRUE(limit) << testId << " " << name;
            EXPECT_FLOAT_EQ(limit->Value(LIMIT_LOWER), 70.0f) << testId << " " << name;
            // Insulation is judged by a minimum alone. An upper figure could turn a very good
            // reading into a failure.
            EXPECT_FALSE(limit->HasValue(LIMIT_UPPER));
            // With only the lower figure of 70 set, 550 is above it and passes, while 50 on the
            // next line is below it and fails.
            EXPECT_EQ(standard->Evaluate(QStringLiteral("::ST"), QVariant(550.0)), STANDARD_PASSED);
            EXPECT_EQ(standard->Evaluate(QStringLiteral("::ST"), QVariant(50.0)), STANDARD_FAILED);
        }
    }
    // Test 1050 itself exists in the catalogue, so the null comes from the missing standard and
    // not from an unknown ID.
    EXPECT_FALSE(plugIn->GetTemplateStandard(1050, source, QStringLiteral("IEC 62353:2014")));
}

// The upper figures of the published tables, read back from the shipped file: where a standard
// gives the d.c. part its own lower figure, where it publishes one figure for the r.m.s. value
// only (its a.c. and d.c. keys carry none), and the figures that were missing.
TEST(ShippedCatalogue, CarriesThePublishedFiguresPerKey)
{
    ScopedCatalogue file(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    const char* iec601 = "IEC 60601-1:2005";
    const char* iec353 = "IEC 62353:2014";
    const char* vde = "VDE 751.1";
    const char* iec1010 = "IEC 61010-1:2010";
    // A row stands for every pairing of its tests and keys. The first one has two tests and four
    // keys, which makes eight limits that must all be 100.
    struct Row {
        QList<int32_t> tests;
        const char* standard;
        QStringList keys;
        std::optional<float> upper; // nullopt: the key is there without a figure
    };
    // The tests of one list share their figures under IEC 60601-1. The figures of sfcPatient and
    // sfcAux are above those of ncPatient and ncAux for the same key.
    const QList<int32_t> ncPatient {1310, 1320}, sfcPatient {1330, 1340, 1350, 1360};
    const QList<int32_t> ncAux {1510, 1520}, sfcAux {1530, 1540, 1550, 1560};
    // The keys without a suffix are missing on purpose: under the standards that use this list
    // they carry the figure, and these parts must have none.
    const QStringList rmsOnlyParts {"::B_AC", "::B_DC", "::BF_AC", "::BF_DC", "::CF_AC", "::CF_DC"};
    // The same tests appear in several rows because their keys differ. For 1310, ::B is 100 while
    // ::B_DC is 10, and ::CF is 10 for all its parts. Under IEC 61010-1 the relation turns round:
    // the d.c. figure of 2010 is 2000 against 500 for a.c., so no rule of "d.c. is lower" can be
    // taken from the rows above it.
    const std::vector<Row> rows = {
        // A d.c. figure ten times below the a.c. one, for the composite key to be judged against.
        {ncPatient, iec601, {"::B", "::B_AC", "::BF", "::BF_AC"}, 100.0f},
        {ncPatient, iec601, {"::B_DC", "::BF_DC", "::CF", "::CF_AC", "::CF_DC"}, 10.0f},
        {sfcPatient, iec601, {"::B", "::BF"}, 500.0f},
        {sfcPatient, iec601, {"::B_DC", "::BF_DC", "::CF"}, 50.0f},
        // Total patient leakage.
        {ncPatient, iec601, {"::B_TOT", "::B_ACTOT", "::BF_TOT", "::BF_ACTOT"}, 500.0f},
        {ncPatient, iec601, {"::B_DCTOT", "::BF_DCTOT", "::CF_TOT", "::CF_ACTOT", "::CF_DCTOT"}, 50.0f},
        {sfcPatient, iec601, {"::B_TOT", "::B_ACTOT", "::BF_TOT", "::BF_ACTOT"}, 1000.0f},
        {sfcPatient, iec601, {"::B_DCTOT", "::BF_DCTOT", "::CF_TOT", "::CF_ACTOT", "::CF_DCTOT"}, 100.0f},
        // Patient auxiliary current of type B, and the d.c. figure of type BF.
        {ncAux, iec601, {"::B", "::B_AC", "::BF", "::BF_AC"}, 100.0f},
        {ncAux, iec601, {"::B_DC", "::BF_DC", "::CF_DC"}, 10.0f},
        {sfcAux, iec601, {"::B", "::B_AC", "::BF"}, 500.0f},
        {sfcAux, iec601, {"::B_DC", "::BF_DC", "::CF_DC"}, 50.0f},
        // Mains on the applied part, total.
        {{1410, 1420}, iec601, {"::BF", "::BF_TOT"}, 5000.0f},
        {{1410, 1420}, iec601, {"::CF_TOT"}, 100.0f},
        {{1410, 1420}, iec601, {"::CF"}, 50.0f},
        // One figure for the r.m.s. value: the composite key has it, a part of the current none.
        {ncPatient, iec353, {"::B", "::BF"}, 100.0f},
        {ncPatient, vde, {"::CF"}, 10.0f},
        {ncPatient, iec353, rmsOnlyParts, std::nullopt},
        {ncPatient, vde, rmsOnlyParts, std::nullopt},
        {{910, 1910, 1920}, iec353, {"::BF"}, 5000.0f},
        {{910, 1910, 1920}, vde, {"::CF"}, 50.0f},
        {{910, 1910, 1920}, iec353, rmsOnlyParts, std::nullopt},
        {{910, 1910, 1920}, vde, rmsOnlyParts, std::nullopt},
        {{1610}, iec353, {"::ST"}, 1000.0f},
        {{1620}, vde, {"::ST"}, 500.0f},
        {{1810, 1820}, iec353, {"::ST"}, 500.0f},
        {{1830, 1840}, vde, {"::ST"}, 100.0f},
        {{1610, 1620, 1810, 1820, 1830, 1840}, iec353, {"::ST_AC", "::ST_DC"}, std::nullopt},
        {{1610, 1620, 1810, 1820, 1830, 1840}, vde, {"::ST_AC", "::ST_DC"}, std::nullopt},
        // Accessible current, normal condition and single fault.
        {{2010, 2020}, iec1010, {"::ST", "::ST_AC"}, 500.0f},
        {{2010, 2020}, iec1010, {"::ST_DC"}, 2000.0f},
        {{2030, 2040, 2050, 2060}, iec1010, {"::ST", "::ST_AC"}, 3500.0f},
        {{2030, 2040, 2050, 2060}, iec1010, {"::ST_DC"}, 15000.0f},
    };
    for (const Row& row : rows) {
        for (const int32_t test : row.tests) {
            // Fetched through the plug-in and not from the template. No test here changes the
            // nomenclature first, so the ::BF keys are present.
            const Ptr<IStandard> standard = plugIn->GetTemplateStandard(test, QStringLiteral("ORV480"), QString::fromLatin1(row.standard));
            ASSERT_TRUE(standard) << test << " " << row.standard;
            for (const QString& key : row.keys) {
                const Ptr<ILimit> limit = standard->Limits()->ItemByKey(key);
                // A missing key ends the test here. That is a different result from a key without
                // a figure, which the rows with nullopt expect.
                ASSERT_TRUE(limit) << test << " " << row.standard << " " << key.toStdString();
                // The currents in this table have a maximum only, so a lower figure on any of
                // these keys is an error in the catalogue.
                EXPECT_FALSE(limit->HasValue(LIMIT_LOWER)) << test << " " << key.toStdString();
                // For nullopt the value is not read at all; the check is that the limit says it
                // has none.
                if (row.upper)
                    EXPECT_FLOAT_EQ(limit->Value(LIMIT_UPPER), *row.upper) << test << " " << row.standard << " " << key.toStdString();
                else EXPECT_FALSE(limit->HasValue(LIMIT_UPPER)) << test << " " << row.standard << " " << key.toStdString();
            }
        }
    }
    // Accessible voltage and protective earth stay without a figure under IEC 61010-1.
    for (const int32_t test : {310, 360, 400})
        EXPECT_FALSE(plugIn->GetTemplateStandard(test, QStringLiteral("ORV480"), QString::fromLatin1(iec1010))) << test;
}

// --- broken catalogues ---

const QByteArray kGood = R"(<C><TemplateData>
  <TestElement ClassName="quorinORV480.CTestGroup" ID="1300">
    <Name LID="1::Patient"/>
    <TestElement ClassName="quorinORV480.CTestMulti" ID="1310"><Name LID="2::Patient NC"/><ORV480Test ID="10" PC="3"/></TestElement>
  </TestElement>
</TemplateData></C>)";

// Each case names one faulty catalogue in the registry, lets Initialize fail on it and then asks
// the same object for its data. Both halves matter: the host must get the right error number, and
// the object must behave as if it had never been initialised.
TEST(BrokenCatalogue, EndsInTheHostErrorOfItsKindAndLeavesNothingLoaded)
{
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        QString path;
        int32_t number;
    };
    // Writes the file while the table is being built and gives back its path. The temporary folder
    // is declared first, so the files still exist when the cases run.
    const auto file = [&](const char* name, const QByteArray& text) { return catalogue::write(dir, QString::fromLatin1(name), text); };
    // An opening tag only. Each case that uses it has to close it again: "bad entry deep down"
    // opens it twice and closes it twice.
    const QByteArray group = R"(<TestElement ClassName="quorinORV480.CTestGroup" ID="1300">)";
    // A missing file and a folder have numbers of their own; every fault in the content shares
    // one. Class names are compared exactly, so a small g or a trailing blank is enough for a
    // refusal. One bad entry refuses the whole catalogue, even at the third level. The last case
    // has a known code, 2, with configuration 5; the same code with 1 loads in the test after this
    // one.
    const std::vector<Case> cases = {
        {"missing file", dir.file(QStringLiteral("none.mpc")), int32_t(0x8004A22A)},
        {"a folder", dir.path(), int32_t(0x8004A28F)},
        {"torn XML", file("torn.mpc", kGood.left(kGood.size() / 2)), int32_t(0x8004A22C)},
        {"no TemplateData", file("nodata.mpc", "<C><Other/></C>"), int32_t(0x8004A22C)},
        {"empty TemplateData", file("empty.mpc", "<C><TemplateData/></C>"), int32_t(0x8004A22C)},
        {"class name in other case",
            file("case.mpc", "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestgroup\" ID=\"100\"/></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"class name with a blank",
            file("blank.mpc", "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestGroup \" ID=\"100\"/></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"empty ID", file("noid.mpc", "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestSingle\" ID=\"\"/></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"bad entry deep down",
            file("deep.mpc",
                "<C><TemplateData>" + group + group
                    + "<TestElement ClassName=\"x\" ID=\"1310\"/></TestElement></TestElement></TemplateData></C>"),
            int32_t(0x8004A22C)},
        // A test without its analyzer test would run as test code 0.
        {"no analyzer test",
            file("nocode.mpc",
                "<C><TemplateData>" + group
                    + "<TestElement ClassName=\"quorinORV480.CTestMulti\" "
                      "ID=\"1310\"/></TestElement></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"analyzer test code missing",
            file("nocodeattr.mpc",
                "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestSingle\" "
                "ID=\"400\"><ORV480Test PC=\"1\"/></TestElement></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"analyzer test code garbled",
            file("garbled.mpc",
                "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestSingle\" "
                "ID=\"400\"><ORV480Test ID=\"x2\" PC=\"1\"/></TestElement></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"analyzer test code unknown",
            file("unknown.mpc",
                "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestSingle\" "
                "ID=\"400\"><ORV480Test ID=\"25\" PC=\"1\"/></TestElement></TemplateData></C>"),
            int32_t(0x8004A22C)},
        {"power configuration the test does not take",
            file("pair.mpc",
                "<C><TemplateData><TestElement ClassName=\"quorinORV480.CTestSingle\" "
                "ID=\"400\"><ORV480Test ID=\"2\" PC=\"5\"/></TestElement></TemplateData></C>"),
            int32_t(0x8004A22C)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so the registry value of one case is removed before the next is
        // set.
        ScopedCatalogue scoped(c.path);
        // Created directly and not through the fixture's helper, because the error of Initialize
        // is caught here and the object is still needed after it.
        const Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
        const auto error = raised([&] { plugIn->Initialize(); });
        ASSERT_TRUE(error);
        // Both sides go through numberText, so a mismatch is reported in the form in which the
        // error shows its number.
        EXPECT_EQ(error->numberText(), com::Error(c.number, {}, {}).numberText());
        EXPECT_FALSE(error->description().isEmpty());
        // Nothing half-loaded: the object stays uninitialised.
        const auto tests = raised([&] { plugIn->Tests(); });
        ASSERT_TRUE(tests);
        // The same number that Setup raises on an object on which Initialize was never called.
        EXPECT_EQ(tests->number(), int32_t(0x8004A229));
        EXPECT_TRUE(raised([&] { plugIn->Setup(); }));
        // CreateTest answers null here and does not raise. Several of the faulty files contain an
        // entry 1310, so one kept from a failed load would be found.
        EXPECT_FALSE(plugIn->CreateTest(1310));
    }
}

// The counterpart to the refusals above: this catalogue is full of entries and attributes the
// loader passes over, and it must still load. The assertions then show what became of each one.
TEST(BrokenCatalogue, WhatTheLoaderSkipsIsSkipped)
{
    testsupport::TempDir dir;
    const QString path = catalogue::write(dir, QStringLiteral("skips.mpc"), R"(<C><TemplateData>
  <Other/>
  <TestElement ClassName="quorinORV480.CTestSingle" ID=" 4 0 0">
    <Name>inner text never shows</Name>
    <ORV480Test ID="2" PC="1"/>
    <Module Required="true"/><DCLimit Required="-1"/><TotalLimit Required="True"/>
    <TestElement ClassName="quorinORV480.CTestSingle" ID="410"/>
  </TestElement>
  <TestElement ClassName="quorinORV480.CTestSingle" ID="abc"><Name LID="7::Letters"/><Name LID="8::Last wins"/><ORV480Test ID="3" PC="1"/></TestElement>
  <TestElement ClassName="quorinORV480.CTestSingle" ID="2100"><ORV480Test ID="24" PC="3"/></TestElement>
  <TestElement ClassName="quorinORV480.CTestSingle" ID="700"><ORV480Test ID="14" PC="1"/></TestElement>
  <TestElement ClassName="quorinORV480.CTestSingle" ID="500"><ORV480Test ID="8" PC="3"/></TestElement>
</TemplateData></C>)");
    ScopedCatalogue scoped(path);
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    const Ptr<ITestContainer> tests = plugIn->Tests();
    // Five entries remain at the top. The element Other is not a test, and 410 lies inside a
    // single test, which takes no children.
    ASSERT_EQ(tests->Count(), 5);

    const Ptr<ITestElement> pe = tests->Item(1);
    // The blanks within " 4 0 0" are dropped before the number is read.
    EXPECT_EQ(pe->TestID(), 400);
    // The name comes from the LID attribute. This entry has only inner text, so its name is empty.
    EXPECT_EQ(pe->Info()->Name(), QString());
    const Ptr<IAutoTest> peTest = pe.as<IAutoTest>();
    EXPECT_EQ(int32_t(peTest->SafetyTest()->TestCode()), 2);
    // Only the spelling "True" sets a flag. Required="true" on the module and "-1" on the d.c.
    // limit both count as not set, while the total limit with "True" is set.
    EXPECT_FALSE(peTest->RequireModules());
    EXPECT_FALSE(peTest->HasDCLimits());
    EXPECT_TRUE(peTest->HasTotalLimits());
    // Skipped within its parent, and not moved up to the top level either.
    EXPECT_FALSE(tests->FindElement(410));
    EXPECT_EQ(pe->Configuration()->HasDialog(), true); // a resistance configuration

    // An ID made of letters is read as 0 and the entry is kept, whereas an empty ID refuses the
    // catalogue, as the cases above show.
    EXPECT_EQ(tests->Item(2)->TestID(), 0);
    // The second Name replaces the first, and the part up to "::" is not shown.
    EXPECT_EQ(tests->Item(2)->Info()->Name(), QStringLiteral("Last wins"));
    EXPECT_TRUE(tests->Item(3)->Configuration()); // the ECG test's configuration
    EXPECT_TRUE(tests->Item(4)->Configuration()); // a resistance configuration
    EXPECT_FALSE(tests->Item(5)->Configuration()); // 500 has none
}

TEST(PlugInObject, IdentityAndStateBeforeInitialize)
{
    // No catalogue is named in this test, so the host objects are loaded here directly; elsewhere
    // ScopedCatalogue does it.
    hostobjects::load();
    const Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
    EXPECT_EQ(plugIn->ID(), QStringLiteral("ORV480"));
    EXPECT_EQ(plugIn->Flags(), 1);
    EXPECT_FALSE(plugIn->ControlPanel());
    EXPECT_FALSE(plugIn->PlugInMenu());
    EXPECT_EQ(CPlugInORV480::VersionText(1, 2, 6), QStringLiteral("1.2.6"));
    EXPECT_FALSE(plugIn->Version().isEmpty());
    // Before Initialize there are two kinds of answer: Setup raises an error, while CreateTest and
    // GetTemplateStandard give null. Callers must be ready for both.
    const auto setup = raised([&] { plugIn->Setup(); });
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->number(), int32_t(0x8004A229));
    EXPECT_FALSE(plugIn->CreateTest(400));
    EXPECT_FALSE(plugIn->GetTemplateStandard(400, QStringLiteral("ORV480"), QStringLiteral("IEC 62353:2014")));
}

// What the host shows of an element beyond ITestElement it asks the plug-in object: the kind, the
// unit, the analyzer test and a group's own module setup; of an element that is not the plug-in's
// it learns nothing.
TEST(PlugInObject, TellsTheHostWhatItsElementsAre)
{
    ScopedCatalogue file(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    // The host reaches these answers by asking the plug-in object for a second interface, so the
    // query itself is part of what is tested.
    const Ptr<IPlugInElements> elements = plugIn.query<IPlugInElements>();
    ASSERT_TRUE(elements);
    struct Case {
        int32_t testId;
        ElementKind kind;
        const char* unit;
        std::optional<ElementInstrumentTest> test;
        bool ownModules;
    };
    // The pair is test code and power configuration. The group 1300 has a unit but no analyzer
    // test, and it alone owns a module setup. The unit of 1320 is expected here without a trailing
    // blank.
    const Case cases[] = {
        {400, ELEMENT_SINGLE, "Ω", ElementInstrumentTest {2, 1}, false},
        {210, ELEMENT_SINGLE, "V", ElementInstrumentTest {1, 8}, false},
        {1320, ELEMENT_MULTI, "µA", ElementInstrumentTest {10, 6}, false},
        {1300, ELEMENT_GROUP, "µA", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const Ptr<ITestElement> element = plugIn->CreateTest(c.testId);
        ASSERT_TRUE(element) << c.testId;
        EXPECT_EQ(elements->KindOf(element), c.kind) << c.testId;
        // Ω and µ lie outside ASCII, so the expected text has to be read as UTF-8.
        EXPECT_EQ(elements->UnitOf(element), QString::fromUtf8(c.unit)) << c.testId;
        const std::optional<ElementInstrumentTest> test = elements->InstrumentTestOf(element);
        // Ends the test when only one side has a value, since both are read below once the
        // plug-in's answer has one.
        ASSERT_EQ(test.has_value(), c.test.has_value()) << c.testId;
        if (test) {
            EXPECT_EQ(test->testCode, c.test->testCode) << c.testId;
            EXPECT_EQ(test->powerConfig, c.test->powerConfig) << c.testId;
        }
        EXPECT_EQ(bool(elements->OwnModuleSetupOf(element)), c.ownModules) << c.testId;
        element->Terminate();
    }
    // An element made by the host's own class, which the plug-in does not know.
    const Ptr<ITestElement> foreign = com::createObject<IHostTestElement>(CLSID_CHostTestElement).query<ITestElement>();
    ASSERT_TRUE(foreign);
    // A null element is treated like a foreign one: kind OTHER, an empty unit and no test or
    // module setup, without an error.
    for (const Ptr<ITestElement>& other : {foreign, Ptr<ITestElement>()}) {
        EXPECT_EQ(elements->KindOf(other), ELEMENT_OTHER);
        EXPECT_TRUE(elements->UnitOf(other).isEmpty());
        EXPECT_FALSE(elements->InstrumentTestOf(other));
        EXPECT_FALSE(elements->OwnModuleSetupOf(other));
    }
}

// The icon of every size and test ID is the bitmap of its kind, at the size asked for.
TEST(PlugInObject, IconsByTestIdAndSize)
{
    // Initialize is not called: the icons depend on ID and size alone and must be there without a
    // catalogue.
    const Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
    struct Case {
        int32_t testId, size;
        const char* bitmap; // nullptr: no icon
        QSize pixels;
    };
    // Size 0 is 16 by 16, size 1 is 32 by 16 and size 2 is 32 by 32. Size 2 shows the plug-in's
    // own bitmap for a test ID as well as for 0. ID 0 does so at size 0 too, but takes the item
    // bitmap at size 1. IDs that are no group, such as 150 and 2200, fall back to the item. Sizes
    // 3 and -1 have no icon, although ID 100 has one at size 0.
    const Case cases[] = {
        {0, 0, "ORV480(16X16)", {16, 16}},
        {0, 1, "TE_ITEM_32X16", {32, 16}},
        {0, 2, "ORV480(32X32)", {32, 32}},
        {100, 0, "TE_GROUP_16X16", {16, 16}},
        {1700, 1, "TE_GROUP_32X16", {32, 16}},
        {2100, 0, "TE_ECG_16X16", {16, 16}},
        {2100, 1, "TE_ECG_32X16", {32, 16}},
        {150, 0, "TE_ITEM_16X16", {16, 16}},
        {2200, 1, "TE_ITEM_32X16", {32, 16}},
        {1310, 2, "ORV480(32X32)", {32, 32}},
        {100, 3, nullptr, {}},
        {100, -1, nullptr, {}},
    };
    for (const Case& c : cases) {
        const QIcon icon = plugIn->Icon(c.testId, c.size);
        if (!c.bitmap) {
            EXPECT_TRUE(icon.isNull()) << c.testId << " size " << c.size;
            continue;
        }
        ASSERT_FALSE(icon.isNull()) << c.testId << " size " << c.size;
        const QImage expected(QStringLiteral(":/quorinORV480/icons/%1.png").arg(QLatin1String(c.bitmap)));
        // Also catches a bitmap missing from the resources: an image that could not be loaded has
        // no size, and the comparison after it would mean little.
        ASSERT_EQ(expected.size(), c.pixels) << c.bitmap;
        // Both images are brought to one pixel format, because images stored in different formats
        // do not compare equal.
        const QImage shown = icon.pixmap(c.pixels).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected.convertToFormat(QImage::Format_RGB32)) << c.testId << " size " << c.size << " is not " << c.bitmap;
    }
    // Group and item icons differ, so the host can tell them apart.
    EXPECT_NE(plugIn->Icon(100, 0).pixmap(16, 16).toImage(), plugIn->Icon(400, 0).pixmap(16, 16).toImage());
}

// Each named range against the comparison the code wrote before it had names (every ID up to 2200,
// so that no bound moved), and the shipped catalogue's tests it holds.
TEST(TestIdRanges, MatchTheComparisonsTheyReplaceAndHoldTheirFamilies)
{
    // Plain function pointers are enough, as the conditions capture nothing and convert to them.
    struct Range {
        const char* name;
        bool (*named)(int32_t);
        bool (*written)(int32_t);
        QSet<int32_t> catalogueIds;
    };
    // Mind the bounds. A family starts at its hundred, its sub-tests one above: 1300 is in the
    // "1300 family" but not in the "1300 sub-tests". "Totals without class B" starts above 1400,
    // so group 1400 is out while 1410, group 1500 and even 2100 are in. The groups end at 2000,
    // and 2100 counts as a catalogue single.
    const Range ranges[] = {
        {"single tests", testid::isSingleTest, [](int32_t t) { return t >= 400 && t <= 899; }, {400, 500, 600, 700, 800}},
        {"groups", testid::isGroupTestId,
            [](int32_t t) { return t == 100 || t == 200 || t == 300 || (t >= 900 && t <= 2000 && t % 100 == 0); },
            {100, 200, 300, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000}},
        {"catalogue singles", testid::isCatalogueSingle,
            [](int32_t t) { return t == 400 || t == 500 || t == 600 || t == 700 || t == 800 || t == 2100; },
            {400, 500, 600, 700, 800, 2100}},
        {"groups keeping the run's modules", testid::keepsRunModuleSetup,
            [](int32_t t) { return t == 100 || t == 1300 || t == 1400 || t == 1500 || t == 900 || t == 1900 || t == 1000; },
            {100, 900, 1000, 1300, 1400, 1500, 1900}},
        {"groups with a measurement type", testid::groupHasMeasType,
            [](int32_t t) {
                // Exact IDs and not a span. Of the hundreds from 900 to 2000, the groups 1000,
                // 1400 and 1700 are left out, and so are 100, 200 and 300.
                const std::initializer_list<int32_t> ids {900, 1100, 1200, 1300, 1500, 1600, 1800, 1900, 2000};
                return std::find(ids.begin(), ids.end(), t) != ids.end();
            },
            {900, 1100, 1200, 1300, 1500, 1600, 1800, 1900, 2000}},
        {"groups with unused parts", testid::groupHasUnusedParts,
            [](int32_t t) {
                // Only the group IDs themselves match. A sub-test such as 1310 does not, although
                // it lies between two of them.
                const std::initializer_list<int32_t> ids {1100, 1200, 1300, 1400, 1500};
                return std::find(ids.begin(), ids.end(), t) != ids.end();
            },
            {1100, 1200, 1300, 1400, 1500}},
        {"groups with both ways", testid::groupHasBothUnusedParts, [](int32_t t) { return t == 1300 || t == 1400 || t == 1500; },
            {1300, 1400, 1500}},
        {"groups with total leakage", testid::groupHasTotalLeakage, [](int32_t t) { return t == 1300 || t == 1400; }, {1300, 1400}},
        {"totals without class B", testid::totalsLeaveOutClassB, [](int32_t t) { return t > 1400; },
            {1410, 1420, 1500, 1510, 1520, 1530, 1540, 1550, 1560, 1600, 1610, 1620, 1700, 1710, 1720, 1800, 1810, 1820, 1830, 1840, 1900,
                1910, 1920, 2000, 2010, 2020, 2030, 2040, 2050, 2060, 2100}},
        {"protective earth", testid::isProtectiveEarthTest, [](int32_t t) { return t == 400; }, {400}},
        {"point-to-point leakage", testid::isPointToPointLeakageTest, [](int32_t t) { return t == 800; }, {800}},
        {"lead resistance", testid::measuresLeadResistance, [](int32_t t) { return t == 400 || t == 700; }, {400, 700}},
        {"resistance options", testid::hasResistanceOptions, [](int32_t t) { return t == 400 || t == 700 || t == 800; }, {400, 700, 800}},
        {"900 family", testid::isAltAppliedPartFamily, [](int32_t t) { return t >= 900 && t <= 999; }, {900, 910}},
        {"900 sub-tests", testid::isAltAppliedPartTest, [](int32_t t) { return t >= 901 && t <= 999; }, {910}},
        {"1000 family", testid::isInsulationFamily, [](int32_t t) { return t >= 1000 && t <= 1099; }, {1000, 1010, 1020, 1030, 1040, 1050}},
        {"module insulation", testid::isModuleInsulationTest, [](int32_t t) { return t == 1020 || t == 1030 || t == 1050; },
            {1020, 1030, 1050}},
        {"voltage-ruled insulation", testid::isVoltageRuledInsulationTest, [](int32_t t) { return t == 1020 || t == 1050; }, {1020, 1050}},
        {"1300 family", testid::isPatientLeakageFamily, [](int32_t t) { return t >= 1300 && t <= 1399; },
            {1300, 1310, 1320, 1330, 1340, 1350, 1360}},
        {"1300 sub-tests", testid::isPatientLeakageTest, [](int32_t t) { return t >= 1301 && t <= 1399; },
            {1310, 1320, 1330, 1340, 1350, 1360}},
        {"1400 family", testid::isMainsOnAppliedPartFamily, [](int32_t t) { return t >= 1400 && t <= 1499; }, {1400, 1410, 1420}},
        {"1400 sub-tests", testid::isMainsOnAppliedPartTest, [](int32_t t) { return t >= 1401 && t <= 1499; }, {1410, 1420}},
        {"1500 family", testid::isPatientAuxFamily, [](int32_t t) { return t >= 1500 && t <= 1599; },
            {1500, 1510, 1520, 1530, 1540, 1550, 1560}},
        {"1500 sub-tests", testid::isPatientAuxTest, [](int32_t t) { return t >= 1501 && t <= 1599; },
            {1510, 1520, 1530, 1540, 1550, 1560}},
        {"1300 to 1500 families", testid::isPatientCurrentFamily, [](int32_t t) { return t >= 1300 && t <= 1599; },
            {1300, 1310, 1320, 1330, 1340, 1350, 1360, 1400, 1410, 1420, 1500, 1510, 1520, 1530, 1540, 1550, 1560}},
        {"class-B sub-tests", testid::measuresClassB, [](int32_t t) { return (t >= 1301 && t <= 1399) || (t >= 1501 && t <= 1599); },
            {1310, 1320, 1330, 1340, 1350, 1360, 1510, 1520, 1530, 1540, 1550, 1560}},
        {"1900 family", testid::isDirectAppliedPartFamily, [](int32_t t) { return t >= 1900 && t <= 1999; }, {1900, 1910, 1920}},
        {"1900 sub-tests", testid::isDirectAppliedPartTest, [](int32_t t) { return t >= 1901 && t <= 1999; }, {1910, 1920}},
        {"2000 family", testid::isAccessibleLeakageFamily, [](int32_t t) { return t >= 2000 && t <= 2099; },
            {2000, 2010, 2020, 2030, 2040, 2050, 2060}},
        {"application tests", testid::isApplicationTest, [](int32_t t) { return (t >= 901 && t <= 999) || (t >= 1901 && t <= 1999); },
            {910, 1910, 1920}},
        {"module tests", testid::isModuleTest,
            [](int32_t t) {
                // The middle span runs from 1301 to 1599 without a gap, so it takes in the groups
                // 1400 and 1500 but not 1300. The set below lists them for that reason. Of the
                // 1000 family only 1020, 1030 and 1050 belong.
                return (t >= 901 && t <= 999) || (t >= 1301 && t <= 1599) || (t >= 1901 && t <= 1999) || t == 1020 || t == 1030
                    || t == 1050;
            },
            {910, 1020, 1030, 1050, 1310, 1320, 1330, 1340, 1350, 1360, 1400, 1410, 1420, 1500, 1510, 1520, 1530, 1540, 1550, 1560, 1910,
                1920}},
    };

    ScopedCatalogue file(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    QList<Ptr<ITestElement>> all;
    collect(plugIn->Tests(), all);
    // Only a rough guard that the catalogue was read in full; the exact number is checked in the
    // first test of the file.
    ASSERT_GT(all.size(), 70);

    for (const Range& r : ranges) {
        SCOPED_TRACE(r.name);
        // Runs through the gaps between the catalogue's IDs as well and 100 past its last one,
        // 2100. The first difference ends the test and names the ID.
        for (int32_t id = 0; id <= 2200; ++id) ASSERT_EQ(r.named(id), r.written(id)) << "test ID " << id;
        QSet<int32_t> held;
        for (const Ptr<ITestElement>& e : all)
            if (r.named(e->TestID())) held << e->TestID();
        // Equal sets mean that nothing is missing and nothing extra is held. A test added to the
        // catalogue therefore has to be entered in every range that covers its ID.
        EXPECT_EQ(held, r.catalogueIds);
    }
}

} // namespace
