/*
 * Runs the two consumers of the limit keys side by side: AddStandardLimitItems, which fills a
 * standard's limits, and SetupLimitView, which fills the editor's rows. Test elements are built
 * from a case description, given to both, and the resulting keys are compared in order. Separate
 * tests cover missing objects, configurations of the wrong kind and unusual nomenclatures, and a
 * final sweep compares both consumers with an independently written rule. The nomenclature comes
 * from a plug-in object installed by the fixtures, and the key suffix from a global session, so
 * both must be set before the call under test.
 */
#include "ConfigFixtures.h"

#include "hostapi/ILimitView.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/LimitKeyTables.h"
#include "quorinORV480/config/MTestLimits.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480vti/COrvTestOptions.h"
#include "quorinORV480vti/COrvVti.h"

#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

// Where the options of the test under test come from.
enum class Options {
    None, // the element has no configuration (or no parent with one)
    OwnGroup, // a CConfigTestGroup of its own
    OwnResistance, // a CConfigResistance of its own
    ParentGroup, // a parent of this plug-in with a CConfigTestGroup
    ForeignParent, // a parent of another plug-in with a CConfigTestGroup
};

// One element and the keys it must get. measType matters only when options creates a
// configuration; with None it is not read. Nomenclature 0 means IEC terms and 1 AAMI terms.
struct KeyCase {
    const char* name;
    int32_t testId;
    bool single; // a CTestSingle
    bool requireModules;
    Options options;
    int32_t measType;
    int32_t nomenclature;
    bool hasTotalLimits;
    QStringList keys; // expected, in order
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const QStringList kNone;

// An element takes the single-value path when it is a CTestSingle or does not require modules,
// otherwise the module path. On the single path nomenclature and total limits change nothing. On
// the module path the measurement type picks the suffix, AAMI terms drop ::BF, and totals append a
// second round of keys: type 1 with AAMI and totals gives ::B_AC, ::CF_AC, ::B_ACTOT, ::CF_ACTOT.
std::vector<KeyCase> keyCases()
{
    return {
        // Single-value path.
        {"single test 500 without configuration", 500, true, false, Options::None, 0, 0, false, {"::ST"}},
        {"single test 400 with resistance DC", 400, true, false, Options::OwnResistance, 2, 0, false, {"::ST_DC"}},
        {"single test 700 with resistance AC", 700, true, false, Options::OwnResistance, 1, 1, false, {"::ST_AC"}},
        {"single test 800 with resistance AC+DC", 800, true, false, Options::OwnResistance, 0, 0, true, {"::ST"}},
        {"resistance options outside 0 to 2", 400, true, false, Options::OwnResistance, 7, 0, false, kNone},
        {"group on the single path with its own DC options", 1100, false, false, Options::OwnGroup, 2, 0, false, {"::ST_DC"}},
        {"group with measurement type 3 on the single path", 1000, false, false, Options::OwnGroup, 3, 0, true, kNone},
        {"sub-test of a group of this plug-in, AC", 910, false, false, Options::ParentGroup, 1, 0, false, {"::ST_AC"}},
        {"sub-test whose parent is another plug-in's", 1310, false, false, Options::ForeignParent, 2, 0, false, {"::ST"}},
        {"sub-test without parent", 1310, false, false, Options::None, 0, 1, true, {"::ST"}},
        {"a CTestSingle takes the single path even when it requires modules", 600, true, true, Options::None, 0, 0, true, {"::ST"}},
        // Module path.
        {"module path without options, IEC, totals", 1310, false, true, Options::None, 0, 0, true,
            {"::B", "::BF", "::CF", "::B_TOT", "::BF_TOT", "::CF_TOT"}},
        {"module path, parent of another plug-in, IEC", 1310, false, true, Options::ForeignParent, 2, 0, false, {"::B", "::BF", "::CF"}},
        {"module path AC+DC, AAMI, totals", 1320, false, true, Options::ParentGroup, 0, 1, true, {"::B", "::CF", "::B_TOT", "::CF_TOT"}},
        {"module path AC, IEC, no totals", 1320, false, true, Options::ParentGroup, 1, 0, false, {"::B_AC", "::BF_AC", "::CF_AC"}},
        {"module path AC, IEC, totals", 1320, false, true, Options::ParentGroup, 1, 0, true,
            {"::B_AC", "::BF_AC", "::CF_AC", "::B_ACTOT", "::BF_ACTOT", "::CF_ACTOT"}},
        {"module path AC, AAMI, totals", 1320, false, true, Options::ParentGroup, 1, 1, true,
            {"::B_AC", "::CF_AC", "::B_ACTOT", "::CF_ACTOT"}},
        {"module path DC, IEC, totals", 1510, false, true, Options::ParentGroup, 2, 0, true,
            {"::B_DC", "::BF_DC", "::CF_DC", "::B_DCTOT", "::BF_DCTOT", "::CF_DCTOT"}},
        {"module path DC, AAMI, totals", 1510, false, true, Options::ParentGroup, 2, 1, true,
            {"::B_DC", "::CF_DC", "::B_DCTOT", "::CF_DCTOT"}},
        {"group on the module path with its own AC options", 1300, false, true, Options::OwnGroup, 1, 1, false, {"::B_AC", "::CF_AC"}},
        {"module path, measurement type 3", 1320, false, true, Options::ParentGroup, 3, 0, true, kNone},
        {"1020 AC+DC keeps a single key", 1020, false, true, Options::ParentGroup, 0, 0, false, {"::ST"}},
        {"1020 without options, AAMI", 1020, false, true, Options::ForeignParent, 0, 1, true, {"::ST"}},
        {"1030 AC gets the class keys", 1030, false, true, Options::ParentGroup, 1, 0, false, {"::B_AC", "::BF_AC", "::CF_AC"}},
        {"1050 AC+DC with totals keeps a single key", 1050, false, true, Options::ParentGroup, 0, 0, true, {"::ST"}},
        {"1040 AC+DC gets the class keys", 1040, false, true, Options::ParentGroup, 0, 0, false, {"::B", "::BF", "::CF"}},
        // The ECG test has no limits on either path.
        {"ECG test", 2100, true, false, Options::None, 0, 0, false, kNone},
        {"ECG test as a module test", 2100, false, true, Options::None, 0, 0, true, kNone},
    };
}

// Each case runs through both parameterized tests below, so the standard and the editor are held
// to the same expected list.
class LimitKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    // Members are built in this order and destroyed in reverse, so the host fakes are in place
    // before the plug-in object and outlive it.
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;

    // Builds the element a case describes. The fixed unit uA is what both tests later look for in
    // each limit or row.
    Ptr<TestElement> elementFor(const KeyCase& c)
    {
        auto e = TestElement::make(c.testId);
        e->single = c.single;
        e->requireModules = c.requireModules;
        e->hasTotalLimits = c.hasTotalLimits;
        e->unit = QStringLiteral("uA");
        // Makes a new group configuration per call, so the element's own and its parent's options
        // are built in the same way.
        const auto groupConfig = [&] {
            auto g = com::make<CConfigTestGroup>();
            // The cast passes the case's plain number through, including 3, which has to lead to
            // no keys.
            g->Test()->MeasType = EMeasType(c.measType);
            return Ptr<IConfigData>(g);
        };
        switch (c.options) {
        case Options::None: break;
        case Options::OwnGroup: e->setConfiguration(groupConfig()); break;
        case Options::OwnResistance: {
            auto r = com::make<CConfigResistance>();
            r->Test()->MeasType = EMeasType(c.measType);
            e->setConfiguration(r);
            break;
        }
        case Options::ParentGroup:
        case Options::ForeignParent: {
            // Integer division rounds the ID down to its group: 910 becomes 900 and 1320 becomes
            // 1300.
            auto p = TestElement::make(c.testId / 100 * 100, groupConfig());
            // The foreign parent carries the same configuration and differs just in its plug-in
            // ID. With type 2 the sub-test 1310 must therefore get ::ST and not ::ST_DC, which
            // shows that the parent's options were ignored.
            if (c.options == Options::ForeignParent) p->setPlugInId(QStringLiteral("OTHER"));
            e->setParent(p);
            break;
        }
        }
        return e;
    }
};

TEST_P(LimitKeys, StandardGetsTheKeysOfTheTestInOrderWithItsUnit)
{
    const KeyCase& c = GetParam();
    // The nomenclature is read during the call under test, so it has to be set first.
    plugIn->nomenclature = c.nomenclature;
    const Ptr<TestElement> e = elementFor(c);
    const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 62353"));

    // One object serves as both the test, the second argument, and the element, the third. The
    // edge tests pass them separately.
    MTestLimits::AddStandardLimitItems(s, e, e);

    EXPECT_EQ(keysOf(s), c.keys);
    // Limits are numbered from 1, so the loop includes Count().
    for (int32_t i = 1; i <= s->Limits()->Count(); ++i) {
        const Ptr<ILimit> l = s->Limits()->Item(i);
        EXPECT_EQ(l->Unit(), QStringLiteral("uA")) << l->Key().toStdString();
        // A new limit has a key and a unit but neither bound; the bounds are values still to be
        // entered.
        EXPECT_FALSE(l->HasValue(LIMIT_UPPER));
        EXPECT_FALSE(l->HasValue(LIMIT_LOWER));
    }
}

TEST_P(LimitKeys, EditorRowsMatchTheStandardsKeysWithTheirCaptions)
{
    const KeyCase& c = GetParam();
    plugIn->nomenclature = c.nomenclature;
    const Ptr<TestElement> e = elementFor(c);
    // A fresh view per case starts without rows, so the row count is what this one call added.
    const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));

    MTestLimits::SetupLimitView(view, e, e);

    QStringList rows;
    for (int32_t r = 1; r <= view->RowCount(); ++r) {
        rows << view->RowKey(r);
        EXPECT_EQ(view->RowUnit(r), QStringLiteral("uA"));
        const QString caption = limitkeys::caption(view->RowKey(r), c.nomenclature == 1);
        // Stops the test here, because an empty caption would otherwise match an empty row caption
        // and hide an unknown key.
        ASSERT_FALSE(caption.isEmpty()) << view->RowKey(r).toStdString();
        // Rows hold the text without its language id: 20801::Body in the table is expected as Body
        // in the view.
        EXPECT_EQ(view->RowCaption(r), englishOf(caption));
    }
    EXPECT_EQ(rows, c.keys);
    // The loop above takes units from the view, so this counter covers just the reads made by
    // SetupLimitView.
    EXPECT_EQ(e->unitReads, 1) << "the unit is read once, first";
    if (c.single) {
        EXPECT_EQ(e->requireModulesReads, 0) << "a CTestSingle is never asked whether it requires modules";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so other characters are
// replaced: "1020 AC+DC keeps" turns into "1020_AC_DC_keeps". Names must stay unique after the
// replacement, so two cases may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Tests, LimitKeys, ::testing::ValuesIn(keyCases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The same surroundings as LimitKeys without a parameter, for tests that build their elements by
// hand. The catalogue sweep at the end uses it too.
class LimitKeysEdges : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;
};

TEST_F(LimitKeysEdges, NothingWithoutElementOnEitherPath)
{
    // false leads to the single-value path and true to the module path; a missing element has to
    // stop both.
    for (bool modules : {false, true}) {
        auto test = TestElement::make(1310);
        test->requireModules = modules;
        // Totals are on, so a module path that went ahead without an element would show up as
        // several keys.
        test->hasTotalLimits = true;
        const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("X"));
        MTestLimits::AddStandardLimitItems(s, test, nullptr);
        EXPECT_EQ(s->Limits()->Count(), 0);

        const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
        MTestLimits::SetupLimitView(view, test, nullptr);
        EXPECT_EQ(view->RowCount(), 0);
    }
    // No test at all: the standard gets nothing, the editor fails on reading the unit.
    const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("X"));
    const auto e = TestElement::make(1000);
    MTestLimits::AddStandardLimitItems(s, nullptr, e);
    EXPECT_EQ(s->Limits()->Count(), 0);
    const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
    try {
        MTestLimits::SetupLimitView(view, nullptr, e);
        // Records the failure when no exception arrives; the handler below then checks that the
        // error is the right one.
        ADD_FAILURE() << "a missing test was accepted";
    } catch (const com::Error& err) {
        EXPECT_EQ(err.number(), com::vberr::ObjectNotSet);
    }
}

TEST_F(LimitKeysEdges, ConfigurationOfAnotherKindFailsToTheCaller)
{
    // A resistance test holding an ECG configuration, a sub-test whose parent holds one.
    auto resistance = TestElement::make(400, com::make<CConfigECG>());
    resistance->single = true;
    // The empty second argument leaves the sub-test without a configuration of its own, so its
    // options are looked up in parent 1300.
    auto sub = TestElement::make(1310, {}, TestElement::make(1300, com::make<CConfigECG>()));
    // Puts the sub-test on the module path, while the resistance test takes the single path, so
    // the type check is covered on both.
    sub->requireModules = true;
    for (const Ptr<TestElement>& e : {resistance, sub}) {
        const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("X"));
        try {
            MTestLimits::AddStandardLimitItems(s, e, e);
            ADD_FAILURE() << "test " << e->TestID() << " took a configuration of another kind";
        } catch (const com::Error& err) {
            EXPECT_EQ(err.number(), com::vberr::TypeMismatch);
        }
        // The error comes before the first key is added, so the standard is not left half filled.
        EXPECT_EQ(s->Limits()->Count(), 0);
    }
}

TEST_F(LimitKeysEdges, Group900OnTheSingleValuePathFollowsItsGroupOptions)
{
    // Test IDs 400 to 999 ending in 00 take resistance options; group 900 holds a group's
    // configuration instead and must not fail every standard it is given.
    auto config = com::make<CConfigTestGroup>();
    config->Test()->MeasType = EMeasType(2);
    auto group = TestElement::make(900, config);
    // Marks the element as a group, which the caption checks below depend on: its rows read "Test
    // group value" where a single test's read "Single test".
    group->group = true;
    const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("X"));
    MTestLimits::AddStandardLimitItems(s, group, group);
    // 900 ends in 00 and lies between 400 and 999, so its ID alone would point to resistance
    // options. The key shows that type 2 was read from the group's configuration.
    EXPECT_EQ(keysOf(s), QStringList({"::ST_DC"}));
    const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
    MTestLimits::SetupLimitView(view, group, group);
    EXPECT_EQ(view->RowCount(), 1);
    EXPECT_EQ(view->RowKey(1), QStringLiteral("::ST_DC"));
    // A group's row limits the value assigned to the group: it is no single test.
    EXPECT_EQ(view->RowCaption(1), QStringLiteral("Test group value DC"));
    for (const auto& [measType, caption] : {std::pair {0, "Test group value"}, std::pair {1, "Test group value AC"}}) {
        // Changes the configuration the group already holds, so the caption must follow the
        // options as they are at the time of the call.
        config->Test()->MeasType = EMeasType(measType);
        // A new view for each type keeps the rows of the earlier call out of the count.
        const Ptr<ILimitView> other = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
        MTestLimits::SetupLimitView(other, group, group);
        ASSERT_EQ(other->RowCount(), 1);
        EXPECT_EQ(other->RowCaption(1), QString::fromLatin1(caption));
    }
}

TEST_F(LimitKeysEdges, NomenclatureOtherThanZeroOrOneDiffersOnlyInTheBodyFloatKeys)
{
    // The standard gets BF keys only for IEC terms, the editor shows them for every value but 1.
    plugIn->nomenclature = 2;
    auto e = TestElement::make(1310);
    e->requireModules = true;
    const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("X"));
    MTestLimits::AddStandardLimitItems(s, e, e);
    // With value 2 the standard leaves ::BF out, as it does for AAMI terms.
    EXPECT_EQ(keysOf(s), QStringList({"::B", "::CF"}));

    const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
    // Clears the reads made while filling the standard, so the count below belongs to the editor
    // alone.
    plugIn->nomenclatureReads = 0;
    MTestLimits::SetupLimitView(view, e, e);
    EXPECT_EQ(view->RowCount(), 3);
    // Body float sits between ::B and ::CF, in the same place as under IEC terms.
    EXPECT_EQ(view->RowKey(2), QStringLiteral("::BF"));
    EXPECT_EQ(plugIn->nomenclatureReads, 1) << "the editor reads the nomenclature once";
}

TEST(LimitKeySuffix, FollowsTheOpenSessionsOptionsAndFailsWithoutSession)
{
    // The session is global and may be left over from another test, so it is removed before
    // checking the failure.
    MGlobalVTI::SetVti(nullptr);
    try {
        // The argument is 8 in every call here, so differences in the result come from the
        // session's options.
        MTestLimits::GetLimitKeySuffix(8);
        ADD_FAILURE() << "a suffix without session";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::ObjectNotSet);
    }

    // A session put in place without connecting it: its own test options.
    const Ptr<COrvVti> vti = com::make<COrvVti>();
    MGlobalVTI::SetVti(vti);
    // These are the session's own options, not a copy: each change below must show in the next
    // suffix without setting the session again.
    const Ptr<_COrvTestOptions> options = vti->testOptions();
    options->setMeasType(emt_AC);
    options->setTotalLeakage(false);
    EXPECT_EQ(MTestLimits::GetLimitKeySuffix(8), QStringLiteral("_AC"));
    options->setMeasType(emt_ACDC);
    options->setTotalLeakage(true);
    // AC plus DC has no suffix of its own, so with totals on just _TOT remains.
    EXPECT_EQ(MTestLimits::GetLimitKeySuffix(8), QStringLiteral("_TOT"));
    options->setMeasType(EMeasType(5));
    // Totals are still on, yet an unknown type gives an empty suffix and raises no error, unlike a
    // missing session.
    EXPECT_EQ(MTestLimits::GetLimitKeySuffix(8), QString());
    // Takes the session out again so that later tests do not inherit its options.
    MGlobalVTI::SetVti(nullptr);
}

} // namespace

namespace {

// Every test ID of the catalogue, each nomenclature, measurement type and total-limit flag, on
// the path its kind of element takes: the editor's rows are the standard's keys, key for key and
// in order, and both are the keys of the table of resulting key lists.
std::vector<int32_t> catalogueTestIds()
{
    // These 17 IDs and the 24 added by the loops make 41 without duplicates; 900 to 2000 come from
    // the first loop and so are not listed here.
    std::vector<int32_t> ids {100, 200, 300, 400, 500, 600, 700, 800, 2100, 910, 1020, 1030, 1050, 1410, 1420, 1910, 1920};
    for (int32_t g = 900; g <= 2000; g += 100) ids.push_back(g);
    for (int32_t s = 1310; s <= 1360; s += 10) ids.push_back(s);
    for (int32_t s = 1510; s <= 1560; s += 10) ids.push_back(s);
    return ids;
}

// The resulting key lists, written out from the table rather than from the code's helpers.
QStringList expectedKeys(int32_t id, bool singlePath, bool hasOptions, int32_t measType, int32_t nomenclature, bool totals)
{
    // Comes before the path is considered, since the ECG test has no keys on either one.
    if (id == 2100) return {};
    // Without options the type counts as 0, whatever value the sweep is currently passing.
    const int32_t mt = hasOptions ? measType : 0;
    if (singlePath) {
        if (mt == 0) return {"::ST"};
        if (mt == 1) return {"::ST_AC"};
        if (mt == 2) return {"::ST_DC"};
        return {};
    }
    if (mt < 0 || mt > 2) return {};
    // Has to come before the class keys are built, because these three keep the single key even
    // with totals on.
    if (mt == 0 && (id == 1020 || id == 1030 || id == 1050)) return {"::ST"};
    const QString base = mt == 1 ? "_AC" : mt == 2 ? "_DC" : "";
    const QString total = mt == 1 ? "_ACTOT" : mt == 2 ? "_DCTOT" : "_TOT";
    QStringList keys;
    // The outer loop runs over suffixes, so all classes without totals come first: ::B, ::BF,
    // ::CF, then ::B_TOT, ::BF_TOT, ::CF_TOT.
    for (const QString& suffix : totals ? QStringList {base, total} : QStringList {base}) {
        keys << "::B" + suffix;
        // One rule can serve both consumers because the sweep uses nomenclature 0 and 1 alone; for
        // other values the standard and the editor disagree about ::BF.
        if (nomenclature == 0) keys << "::BF" + suffix;
        keys << "::CF" + suffix;
    }
    return keys;
}

TEST_F(LimitKeysEdges, EveryCatalogueTestGetsMatchingKeysAndRows)
{
    int checked = 0;
    for (int32_t id : catalogueTestIds()) {
        const bool endsIn00 = id % 100 == 0;
        const bool singleTest = id >= 400 && id <= 800 && endsIn00;
        // Single tests are CTestSingle; groups and sub-tests take either path.
        const std::vector<int> paths = singleTest ? std::vector<int> {0} : std::vector<int> {1, 2};
        // Path 0 is a CTestSingle, 1 an element that requires no modules and 2 one that does.
        // Paths 0 and 1 both end in single-value keys.
        for (int path : paths)
            for (int32_t nomenclature : {0, 1})
                for (int32_t measType : {0, 1, 2, 3})
                    for (bool totals : {false, true}) {
                        plugIn->nomenclature = nomenclature;
                        Ptr<TestElement> e;
                        bool hasOptions = true;
                        if (singleTest) {
                            // These two get no configuration, so all four measurement types must
                            // give plain ::ST.
                            if (id == 500 || id == 600) {
                                e = TestElement::make(id);
                                hasOptions = false;
                            } else {
                                auto r = com::make<CConfigResistance>();
                                r->Test()->MeasType = EMeasType(measType);
                                e = TestElement::make(id, r);
                            }
                            e->single = true;
                        } else {
                            auto g = com::make<CConfigTestGroup>();
                            g->Test()->MeasType = EMeasType(measType);
                            // IDs ending in 00 hold the options themselves; others find them in
                            // their parent, for example 1310 in 1300.
                            e = endsIn00 ? TestElement::make(id, g) : TestElement::make(id, {}, TestElement::make(id / 100 * 100, g));
                            e->requireModules = path == 2;
                        }
                        // Replaces the group configuration set above. The ECG test must give no
                        // keys and also raise no type mismatch for this kind.
                        if (id == 2100) e->setConfiguration(com::make<CConfigECG>());
                        e->hasTotalLimits = totals;
                        const QString where = QStringLiteral("test %1 path %2 nomenclature %3 type %4 totals %5")
                                                  .arg(id)
                                                  .arg(path)
                                                  .arg(nomenclature)
                                                  .arg(measType)
                                                  .arg(totals);

                        const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("X"));
                        MTestLimits::AddStandardLimitItems(s, e, e);
                        const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
                        MTestLimits::SetupLimitView(view, e, e);
                        QStringList rows;
                        for (int32_t r = 1; r <= view->RowCount(); ++r) rows << view->RowKey(r);

                        const QStringList expected = expectedKeys(id, path != 2, hasOptions, measType, nomenclature, totals);
                        // ASSERT ends the sweep at the first mismatch, and the text names the
                        // combination, instead of repeating one fault for hundreds of them.
                        ASSERT_EQ(keysOf(s), expected) << where.toStdString();
                        ASSERT_EQ(rows, expected) << where.toStdString();
                        e->Terminate();
                        ++checked;
                    }
    }
    // Guards against a sweep that silently checks nothing. Each ID and path gives 2 * 4 * 2 = 16
    // combinations; five single tests with one path and 36 other IDs with two make 77 * 16 = 1232.
    EXPECT_GT(checked, 500);
}

} // namespace
