/*
 * Checks how CLimitData creates, saves, merges, judges, clones and prints the limit standards of a
 * test element. Each fixture wires a group 1300 and a sub-test 1320 to one limit object, and the
 * measurement type set on the group's configuration decides which limit keys apply. Two
 * collections matter throughout: the standards in use, which the tests edit, and the pristine
 * ones, which UpdateStandardsCollection falls back on when the keys change. Results are mostly
 * compared as text built by contents() and describe(), so a lost value, key or type shows up in
 * the failure message.
 */
#include "ConfigFixtures.h"
#include "hostapi/IDialog.h"

#include "hostapi/HostErrors.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IMeasurement.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/ConfigErrors.h"
#include "quorinORV480/config/ConfigGlobals.h"

#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

const QString kQuorin = QStringLiteral("Quorin");

// A measurement with a fixed key, value and flags, enough for FindFailedStandards to judge.
class Reading : public com::Object<IMeasurement> {
public:
    Reading(QString key, QVariant value, QString flags = {}) : key(std::move(key)), value(std::move(value)), flags(std::move(flags)) { }
    QString key;
    QVariant value;
    QString flags;

    QString Description() override { return {}; }
    // Differs from LimitKey() on purpose of the lookup: for "::B" this gives "::1::B", which no
    // standard holds, so limits are found only through LimitKey().
    QString Key() override { return QStringLiteral("::1") + key; }
    QString LimitKey() override { return key; }
    int32_t Status() override { return 0; }
    QString Unit() override { return QStringLiteral("mA"); }
    QVariant Value() override { return value; }
    QVariant PresetValue() override { return {}; }
    // The type follows the QVariant passed in: 5 for text such as "OL", 1 for everything else, so
    // one class serves numeric and textual readings.
    int32_t ValueType() override { return value.metaType().id() == QMetaType::QString ? 5 : 1; }
    QString ValueFormat() override { return QStringLiteral("0.000"); }
    QString Flags() override { return flags; }
    QString ToolTipText() override { return {}; }
    void Load(const Ptr<IXmlElement>&, const HostObject&) override { }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&) override { return {}; }
};

// A group 1300 with its configuration and a sub-test 1320 on the module path, each with its
// limit data.
class LimitData : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The fakes and the plug-in
    // therefore outlive the elements, and config and group exist before the initialisers below
    // that use them.
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;
    Ptr<CConfigTestGroup> config = com::make<CConfigTestGroup>();
    Ptr<TestElement> group = TestElement::make(1300, config);
    Ptr<TestElement> test = TestElement::make(1320, {}, group);
    Ptr<CLimitData> limits = com::make<CLimitData>();

    void SetUp() override
    {
        test->requireModules = true;
        // The limits learn their element here and the element gets its limits in the next line;
        // CreateStandard needs the element to know the keys.
        limits->Initialize(test, true);
        test->setLimits(limits);
    }
    void TearDown() override
    {
        // The child is terminated before its parent.
        test->Terminate();
        group->Terminate();
    }

    // Index 0 goes with a lookup by source and name; positions start at 1, as in contents(). The
    // standard is fetched anew on each call, because an update may put another object into the
    // collection.
    Ptr<IStandard> held(const QString& name) const { return limits->Standards()->Item(0, kQuorin, name); }

    // Three standards with values, the last one holding both limits of a key.
    void fill()
    {
        // Without a template each new standard gets the keys ::B, ::BF and ::CF, so Item(1),
        // Item(2) and Item(3) below are these keys in that order.
        limits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
        limits->CreateStandard(kQuorin, QStringLiteral("IEC 60601"));
        limits->CreateStandard(QStringLiteral("Clinic"), QStringLiteral("House rules"));
        held(QStringLiteral("IEC 62353"))->Limits()->Item(1)->SetValue(LIMIT_UPPER, 0.1f);
        held(QStringLiteral("IEC 62353"))->Limits()->Item(3)->SetValue(LIMIT_UPPER, 0.01f);
        held(QStringLiteral("IEC 60601"))->Limits()->Item(2)->SetValue(LIMIT_UPPER, 0.05f);
        const Ptr<IStandard> house = limits->Standards()->Item(0, QStringLiteral("Clinic"), QStringLiteral("House rules"));
        house->Limits()->Item(1)->SetValue(LIMIT_UPPER, 1234.5f);
        // A negative lower limit close to zero: it tests the sign and small fractions in the XML,
        // and lets a reading of -0.0001 pass where -1 fails.
        house->Limits()->Item(1)->SetValue(LIMIT_LOWER, -0.000125f);
    }

    // Gives one text per collection, with the type after the name and each limit as
    // key=upper/lower, "-" standing for no value. The first standard of fill() reads "Quorin/IEC
    // 62353:1 ::B=0.1/- ::BF=-/- ::CF=0.01/-".
    static QString contents(const Ptr<IStandards>& standards)
    {
        QStringList parts;
        // Positions run from 1 up to and including Count().
        for (int32_t i = 1; i <= standards->Count(); ++i) {
            const Ptr<IStandard> s = standards->Item(i, QString(), QString());
            parts << s->Source() + QLatin1Char('/') + s->Name() + QLatin1Char(':') + QString::number(s->StandardType()) + QLatin1Char(' ')
                    + describe(s);
        }
        return parts.join(QStringLiteral(" | "));
    }
};

TEST_F(LimitData, NewStandardsGetAnEmptyLimitPerKeyOfTheTest)
{
    const Ptr<IStandard> s = limits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->StandardType(), 1);
    EXPECT_EQ(describe(s), QStringLiteral("::B=-/- ::BF=-/- ::CF=-/-"));
    ASSERT_TRUE(limits->Standards());
    EXPECT_EQ(limits->Standards()->Count(), 1);
    // A created standard enters the pristine collection as well, so a later change of keys has
    // something to return to.
    EXPECT_EQ(contents(limits->Pristine()), contents(limits->Standards()));
}

TEST_F(LimitData, TemplateStandardsComeWithTheirValues)
{
    const Ptr<IStandard> t = newStandard(kQuorin, QStringLiteral("IEC 60601"), 4);
    addLimit(t, QStringLiteral("::B"), 0.1f);
    addLimit(t, QStringLiteral("::CF"), 0.01f);
    // Templates are found by element number, source and name together; 1320 is the number of the
    // fixture's sub-test.
    plugIn->templates[{1320, kQuorin, QStringLiteral("IEC 60601")}] = t;

    const Ptr<IStandard> s = limits->CreateStandard(kQuorin, QStringLiteral("IEC 60601"));
    // The template lacks ::BF, and the new standard does not gain it: a template replaces the key
    // list of the test instead of adding to it.
    EXPECT_EQ(describe(s), QStringLiteral("::B=0.1/- ::CF=0.01/-"));
    EXPECT_EQ(s->StandardType(), 4);
    // A shared object would let edits of one test's limits change the template for the next
    // standard made from it.
    EXPECT_NE(s.get(), t.get()) << "a copy of the template";
}

TEST_F(LimitData, SaveAndLoadKeepEveryStandardAndValue)
{
    fill();
    const QString before = contents(limits->Standards());

    const Ptr<IXmlElement> saved = limits->Save(newDocument());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->TagName(), QStringLiteral("ExpectedResult"));

    // This object is never initialised with an element, so loading must take keys and types from
    // the XML alone.
    auto back = com::make<CLimitData>();
    // Goes through the XML as text, so the floats must survive being written and parsed, 1234.5
    // and -0.000125 among them.
    back->Load(parse(xmlOf(saved)), {});
    ASSERT_TRUE(back->Standards());
    EXPECT_EQ(contents(back->Standards()), before);
    EXPECT_EQ(contents(back->Pristine()), before);
    // Equal contents but two collections; if they were one, editing a standard would also change
    // the values to come back to.
    EXPECT_NE(back->Standards().get(), back->Pristine().get());

    // An empty element leaves no standards, and nothing is saved then.
    back->Load(parse(QStringLiteral("<ExpectedResult/>")), {});
    EXPECT_FALSE(back->Standards());
    EXPECT_FALSE(back->Pristine());
    EXPECT_FALSE(back->Save(newDocument()));
}

TEST_F(LimitData, LoadRefusesAnotherTagAndBrokenContentKeepingItsStandards)
{
    fill();
    const QString before = contents(limits->Standards());
    // Kept apart from the current contents because fill() enters its values after the standards
    // were created, so the two collections differ here.
    const QString pristineBefore = contents(limits->Pristine());

    // Only the case of the tag differs from "ExpectedResult", so the comparison must be
    // case-sensitive.
    EXPECT_EQ(errorOf([&] { limits->Load(parse(QStringLiteral("<expectedresult/>")), {}); }), cfgerr::WrongLimitTag);
    // One failure is reported twice: first without a plug-in id, then under the plug-in's id with
    // the error number.
    ASSERT_EQ(fakes.errors().hostErrors.size(), 2u);
    EXPECT_EQ(fakes.errors().hostErrors[0].plugInId, QString());
    EXPECT_EQ(fakes.errors().hostErrors[0].source, QStringLiteral("QuorinVPI.CLimitData"));
    EXPECT_EQ(fakes.errors().hostErrors[0].kind, 1);
    EXPECT_EQ(fakes.errors().hostErrors[1].plugInId, QStringLiteral("ORV480"));
    EXPECT_EQ(fakes.errors().hostErrors[1].number, cfgerr::WrongLimitTag);
    EXPECT_EQ(fakes.errors().hostErrors[1].source, QStringLiteral("QuorinVPI.CLimitData"));
    EXPECT_EQ(fakes.errors().hostErrors[1].kind, 1);
    EXPECT_EQ(contents(limits->Standards()), before);

    const Ptr<IXmlElement> broken = parse(QStringLiteral("<ExpectedResult><Standard Source=\"Quorin\" Name=\"X\" Type=\"1\">"
                                                         "<Limit Key=\"::B\" Upper=\"lots\"/></Standard></ExpectedResult>"));
    // The tag is right but "lots" is no number, so this fails while reading the content and ends
    // in another error code, recorded in errObjects.
    EXPECT_EQ(errorOf([&] { limits->Load(broken, {}); }), HOST_E_LOAD_CONTENT);
    ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
    EXPECT_EQ(fakes.errors().errObjects[0].source, QStringLiteral("QuorinVPI.CLimitData"));
    // Standard X must not have replaced anything: a load that fails halfway leaves both
    // collections as they were.
    EXPECT_EQ(contents(limits->Standards()), before);
    EXPECT_EQ(contents(limits->Pristine()), pristineBefore);
}

TEST_F(LimitData, CreateStandardHandsOutTheStandardTheCollectionHolds)
{
    // With an editor, every new standard is merged: the collection holds a merged copy. Edits
    // made on the returned standard must land in the test's limits.
    const Ptr<IDialog> dialog = limits->CreateDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(limits->View());
    const Ptr<IStandard> s = limits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
    ASSERT_TRUE(s);
    s->Limits()->Item(1)->SetValue(LIMIT_UPPER, 0.5f);
    EXPECT_EQ(describe(held(QStringLiteral("IEC 62353"))), QStringLiteral("::B=0.5/- ::BF=-/- ::CF=-/-"));
    // Same object, not merely equal contents; otherwise the 0.5 entered above would go into a copy
    // nobody reads.
    EXPECT_EQ(s.get(), held(QStringLiteral("IEC 62353")).get());
}

TEST_F(LimitData, StandardsFollowTheMeasurementTypeAndComeBackToThePristineValues)
{
    const Ptr<IStandard> t = newStandard(kQuorin, QStringLiteral("IEC 62353"));
    addLimit(t, QStringLiteral("::B"), 0.1f);
    addLimit(t, QStringLiteral("::BF"), 0.1f);
    addLimit(t, QStringLiteral("::CF"), 0.01f);
    plugIn->templates[{1320, kQuorin, QStringLiteral("IEC 62353")}] = t;
    limits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
    held(QStringLiteral("IEC 62353"))->Limits()->Item(1)->SetValue(LIMIT_UPPER, 0.2f); // entered after the pristine copy

    config->Test()->MeasType = EMeasType(1);
    // Type 1 asks for the _AC keys. Neither the current nor the pristine standard has one, so the
    // merge yields an empty limit per key.
    limits->UpdateStandardsCollection();
    EXPECT_EQ(describe(held(QStringLiteral("IEC 62353"))), QStringLiteral("::B_AC=-/- ::BF_AC=-/- ::CF_AC=-/-"));

    config->Test()->MeasType = EMeasType(0);
    // Now the current standard has only _AC keys while the pristine one has ::B, ::BF and ::CF, so
    // the pristine values win: ::B is 0.1 again, not the 0.2 entered.
    limits->UpdateStandardsCollection();
    EXPECT_EQ(describe(held(QStringLiteral("IEC 62353"))), QStringLiteral("::B=0.1/- ::BF=0.1/- ::CF=0.01/-"))
        << "the pristine values come back; what was entered before the change is not kept";

    // Total limits switched on after the pristine copy: the pristine standard has other keys of
    // the test, so the total keys do not appear.
    test->hasTotalLimits = true;
    limits->UpdateStandardsCollection();
    EXPECT_EQ(keysOf(held(QStringLiteral("IEC 62353"))), QStringList({"::B", "::BF", "::CF"}));
}

// A loaded element's pristine copy holds what was loaded, also after the standards were edited
// (the copy is made only then).
TEST_F(LimitData, LoadedValuesComeBackAfterEditsAndAMeasurementTypeChange)
{
    fill();
    const QString loaded = contents(limits->Standards());
    // Loading its own saved XML makes the values of fill() the pristine ones; before this the
    // pristine standards were still empty.
    limits->Load(parse(xmlOf(limits->Save(newDocument()))), {});
    held(QStringLiteral("IEC 62353"))->Limits()->Item(1)->SetValue(LIMIT_UPPER, 0.2f);
    // Removing a limit is an edit too: the 0.05 of ::BF must come back below just like the changed
    // 0.1 of ::B.
    held(QStringLiteral("IEC 60601"))->Limits()->Item(2)->ClearValue(LIMIT_UPPER);
    EXPECT_NE(contents(limits->Standards()), loaded);
    EXPECT_EQ(contents(limits->Pristine()), loaded);

    config->Test()->MeasType = EMeasType(1);
    limits->UpdateStandardsCollection();
    EXPECT_EQ(describe(held(QStringLiteral("IEC 62353"))), QStringLiteral("::B_AC=-/- ::BF_AC=-/- ::CF_AC=-/-"));
    config->Test()->MeasType = EMeasType(0);
    limits->UpdateStandardsCollection();
    // The detour over the _AC keys drops both edits: ::B is 0.1 instead of 0.2, and ::BF of the
    // other standard is 0.05 instead of empty.
    EXPECT_EQ(describe(held(QStringLiteral("IEC 62353"))), QStringLiteral("::B=0.1/- ::BF=-/- ::CF=0.01/-"));
    EXPECT_EQ(describe(held(QStringLiteral("IEC 60601"))), QStringLiteral("::B=-/- ::BF=0.05/- ::CF=-/-"));
}

// The merge of a current and a pristine standard for a test with the keys ::B, ::BF, ::CF.
struct MergeCase {
    const char* name;
    // Keys such as ::X, ::Y and ::Z are unknown to the test and must never reach the result.
    std::vector<std::pair<const char*, float>> pristine; // key and upper value
    std::vector<std::pair<const char*, float>> current;
    const char* result;
    // Both inputs have type 7. The result keeps it when the pristine standard has a current key,
    // and gets 1 otherwise.
    int32_t type;
};

TEST_F(LimitData, MergeGivesEachOfItsOutcomes)
{
    // In the first case the test's ::BF is dropped because only the current standard has it, and
    // ::X because the test lacks it. The current standards list ::CF before ::B, yet the results
    // start with ::B: the order is that of the test's keys.
    const MergeCase cases[] = {
        {"both have current keys: the current values of the keys both have", {{"::B", 1}, {"::CF", 3}, {"::X", 9}},
            {{"::CF", 30}, {"::BF", 20}, {"::B", 10}}, "::B=10/- ::CF=30/-", 7},
        {"only the pristine standard has current keys: its values", {{"::BF", 2}, {"::Y", 8}}, {{"::Z", 5}}, "::BF=2/-", 7},
        {"only the current standard has current keys: its values", {{"::Y", 8}}, {{"::CF", 30}, {"::B", 10}}, "::B=10/- ::CF=30/-", 1},
        {"neither: an empty limit per current key, type 1", {{"::Y", 8}}, {{"::Z", 5}}, "::B=-/- ::BF=-/- ::CF=-/-", 1},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<IStandard> pristine = newStandard(kQuorin, QStringLiteral("IEC 62353"), 7);
        for (const auto& [key, value] : c.pristine) addLimit(pristine, QString::fromLatin1(key), value);
        const Ptr<IStandard> current = newStandard(kQuorin, QStringLiteral("IEC 62353"), 7);
        for (const auto& [key, value] : c.current) addLimit(current, QString::fromLatin1(key), value);
        // Taken before the merge to show afterwards that neither input was changed.
        const QString pristineBefore = describe(pristine);
        const QString currentBefore = describe(current);

        // The current standard comes first, the reverse of the field order in MergeCase. Both
        // parameters have the same type, so the compiler would not notice a swap.
        const Ptr<IStandard> merged = limits->MergeStandard(current, pristine);
        EXPECT_EQ(describe(merged), QString::fromLatin1(c.result));
        EXPECT_EQ(merged->StandardType(), c.type);
        EXPECT_EQ(merged->Name(), QStringLiteral("IEC 62353"));
        EXPECT_EQ(describe(pristine), pristineBefore);
        EXPECT_EQ(describe(current), currentBefore);
    }
}

TEST_F(LimitData, FailedStandardsJudgeTheReadingIncludingOverRange)
{
    fill(); // IEC 62353 ::B upper 0.1, ::CF upper 0.01; IEC 60601 ::BF upper 0.05; House ::B 1234.5/-0.000125
    // The selection only names standards: these have no limits of their own, and the values
    // compared come from the standards held by the limit data. A name that is not held is passed
    // over.
    const Ptr<IStandards> selected = newStandards();
    selected->Add(newStandard(kQuorin, QStringLiteral("IEC 62353")));
    selected->Add(newStandard(QStringLiteral("Clinic"), QStringLiteral("House rules")));
    selected->Add(newStandard(kQuorin, QStringLiteral("Not held")));

    // Turns the result into comparable text. When nothing fails FindFailedStandards returns null
    // rather than an empty collection, so that is tested before the loop.
    const auto failedNames = [&](const Ptr<IMeasurement>& m) {
        const Ptr<IStandards> failed = limits->FindFailedStandards(m, selected);
        if (!failed) return QStringLiteral("none");
        QStringList names;
        for (const Ptr<IStandard>& s : failed->NewEnum()) names << s->Name();
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), 0.05)), QStringLiteral("none"));
    // 0.2 exceeds the 0.1 of IEC 62353 but not the 1234.5 of House rules.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), 0.2)), QStringLiteral("IEC 62353"));
    // A number given as text is judged like the number itself.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), QStringLiteral("0.2"))), QStringLiteral("IEC 62353"));
    // An upper limit bounds the size of a reading: -1 is as far above 0.1 as +1 is.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), -1.0)), QStringLiteral("IEC 62353,House rules"));
    // Passes both: its size is far below 0.1, and -0.0001 still lies above the lower limit
    // -0.000125. Lower limits compare with the sign, upper ones without.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), -0.0001)), QStringLiteral("none"));
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), 5000.0)), QStringLiteral("IEC 62353,House rules"));
    // An over-range reading lies above every upper limit and meets every lower one: never 0.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), QStringLiteral("OL"))), QStringLiteral("IEC 62353,House rules"));
    // The over-range text is recognised regardless of case and surrounding blanks.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), QStringLiteral(" ol "))), QStringLiteral("IEC 62353,House rules"));
    // The flag alone marks over-range too, and outweighs the value 0.0, which would pass both
    // standards.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::B"), 0.0, QStringLiteral("O"))), QStringLiteral("IEC 62353,House rules"));
    // House rules has the key ::CF but no value for it, so it cannot fail.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::CF"), QStringLiteral("OL"))), QStringLiteral("IEC 62353"));
    // IEC 60601 is not selected; a key without limit is not judged.
    EXPECT_EQ(failedNames(com::make<Reading>(QStringLiteral("::BF"), 1.0)), QStringLiteral("none"));
    EXPECT_EQ(failedNames(nullptr), QStringLiteral("none"));

    const Ptr<IStandards> onlyOther = newStandards();
    onlyOther->Add(newStandard(kQuorin, QStringLiteral("Not held")));
    EXPECT_FALSE(limits->FindFailedStandards(com::make<Reading>(QStringLiteral("::B"), 9.0), onlyOther));
    // Without any standards created the answer is null as well, even for a reading of 9.
    auto empty = com::make<CLimitData>();
    EXPECT_FALSE(empty->FindFailedStandards(com::make<Reading>(QStringLiteral("::B"), 9.0), selected));
}

TEST_F(LimitData, OverRangeAgainstALowerLimitOnlyPasses)
{
    limits->CreateStandard(kQuorin, QStringLiteral("Insulation"));
    // Only the lower limit is set, so the rule that over-range exceeds every upper limit has
    // nothing to act on.
    held(QStringLiteral("Insulation"))->Limits()->Item(1)->SetValue(LIMIT_LOWER, 2.0f);
    const Ptr<IStandards> selected = newStandards();
    selected->Add(newStandard(kQuorin, QStringLiteral("Insulation")));
    // An insulation resistance beyond the range is good, not the value 0 that fails a lower limit.
    EXPECT_FALSE(limits->FindFailedStandards(com::make<Reading>(QStringLiteral("::B"), QStringLiteral("OL")), selected));
    // 1.5 lies below 2, which shows that the limit is really applied and the pass above is no
    // accident.
    EXPECT_TRUE(limits->FindFailedStandards(com::make<Reading>(QStringLiteral("::B"), 1.5), selected));
}

TEST_F(LimitData, CloneCopiesStandardsAndDialogFlagButNoOwnerOrEditor)
{
    fill();
    // Gives the original an editor, so that the missing View() of the clone below means something.
    const Ptr<IDialog> dialog = limits->CreateDialog();
    ASSERT_TRUE(dialog);
    const Ptr<CLimitData> clone = limits->Clone().query<CLimitData>();
    ASSERT_TRUE(clone);
    EXPECT_EQ(contents(clone->Standards()), contents(limits->Standards()));
    EXPECT_NE(clone->Standards().get(), limits->Standards().get());
    // The clone's pristine copy starts from the current standards of the original, with the values
    // fill() entered, not from the original's pristine ones.
    EXPECT_EQ(contents(clone->Pristine()), contents(limits->Standards()));
    EXPECT_TRUE(clone->HasDialog());
    EXPECT_FALSE(clone->Owner());
    EXPECT_FALSE(clone->View());
    // Position 1 is the clone's IEC 62353; changing it to 99 must leave the original's 0.1 alone.
    clone->Standards()->Item(1, QString(), QString())->Limits()->Item(1)->SetValue(LIMIT_UPPER, 99.0f);
    EXPECT_EQ(held(QStringLiteral("IEC 62353"))->Limits()->Item(1)->Value(LIMIT_UPPER), 0.1f);

    auto ecg = com::make<CLimitData>();
    // The same true is passed as in SetUp, yet element 2100 ends up without a dialog: the element
    // has a say in the flag, and the clone inherits the outcome.
    ecg->Initialize(TestElement::make(2100), true);
    EXPECT_FALSE(ecg->HasDialog());
    EXPECT_FALSE(ecg->CreateDialog());
    EXPECT_FALSE(ecg->View());
    EXPECT_FALSE(ecg->Clone()->HasDialog());
}

TEST_F(LimitData, PrintListsTheStandardsAndAnEmptyLastEntry)
{
    // A global list, set to a known single empty entry so that the first report can be seen to
    // leave it untouched.
    gStandards = {Ptr<IStandard>()};
    auto empty = com::make<CLimitData>();
    empty->PrintReport({}, {});
    EXPECT_EQ(gStandards.size(), 1) << "without standards the list stays";

    fill();
    limits->PrintReport({}, {});
    // Three standards from fill() plus the empty last entry.
    ASSERT_EQ(gStandards.size(), 4);
    // The list refers to the held standards themselves, not to copies.
    EXPECT_EQ(gStandards[0].get(), held(QStringLiteral("IEC 62353")).get());
    EXPECT_EQ(gStandards[1].get(), held(QStringLiteral("IEC 60601")).get());
    EXPECT_EQ(gStandards[2]->Name(), QStringLiteral("House rules"));
    EXPECT_FALSE(gStandards[3]);
    // The list outlives this test, so it is put back and releases the standards of the fixture.
    gStandards = {Ptr<IStandard>()};
}

TEST_F(LimitData, RefreshRebuildsGroupsAlwaysAndSubTestsOnlyWhenForced)
{
    // The group's own limit data follows its own measurement type (module path).
    group->requireModules = true;
    auto groupLimits = com::make<CLimitData>();
    groupLimits->Initialize(group, true);
    groupLimits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
    bool force = false;
    // The first refresh creates the editor; the group refreshes without force here and below.
    groupLimits->RefreshLimitView(group, group, force);
    ASSERT_TRUE(groupLimits->View());
    EXPECT_EQ(groupLimits->View()->RowKey(1), QStringLiteral("::B"));

    config->Test()->MeasType = EMeasType(2);
    groupLimits->RefreshLimitView(group, group, force);
    // Still three rows after the change of type: the rows are replaced, not appended to those of
    // ::B, ::BF and ::CF.
    EXPECT_EQ(groupLimits->View()->RowCount(), 3);
    EXPECT_EQ(groupLimits->View()->RowKey(1), QStringLiteral("::B_DC"));
    EXPECT_EQ(keysOf(groupLimits->Standards()->Item(1, QString(), QString())), QStringList({"::B_DC", "::BF_DC", "::CF_DC"}));
    // The cast picks the ILimitData base of the object, so that two pointers of the same interface
    // are compared.
    EXPECT_EQ(groupLimits->View()->LimitData().get(), static_cast<ILimitData*>(groupLimits.get()));

    // A sub-test is refreshed only when forced.
    limits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
    // There is no editor yet, so even an unforced refresh builds one for the sub-test, with the
    // _DC keys of type 2 set above.
    limits->RefreshLimitView(test, test, force);
    ASSERT_TRUE(limits->View());
    config->Test()->MeasType = EMeasType(1);
    // Type 1 would give _AC keys, but without force the sub-test keeps its _DC rows.
    limits->RefreshLimitView(test, test, force);
    EXPECT_EQ(limits->View()->RowKey(1), QStringLiteral("::B_DC"));
    force = true;
    limits->RefreshLimitView(test, test, force);
    EXPECT_EQ(limits->View()->RowKey(1), QStringLiteral("::B_AC"));
    EXPECT_EQ(limits->View()->RowCount(), 3);
    group->setLimits(nullptr);
}

} // namespace
