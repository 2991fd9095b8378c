/*
 * Checks through their interfaces what limits, standards and collections of standards store, how
 * they find an entry and how a measured value is judged. The fixture loads the host library before
 * each test, since the objects are created from the class registry by their class IDs; newStandard
 * and addLimit then build the data. Limits are found by key within a standard, standards by source
 * and name within a collection, and positions count from 1 in both. The clone tests turn whole
 * collections into text, change one side and compare the texts again.
 */
#include "host/data/CLimitList.h"
#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandardJudgement.h"
#include "hostapi/IStandards.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

Ptr<IStandard> newStandard(const QString& source, const QString& name, int32_t type = 1)
{
    Ptr<IStandard> s = com::createObject<IStandard>(CLSID_CStandard);
    s->Init(source, name, type);
    return s;
}

// A side that is not given stays unset, which is not the same as a limit of 0: an unset side is
// not judged. The values are set on the object that Add returned, so that object has to be the one
// the list holds. The caption is derived from the key, "::B caption" for "::B", and CloneIsDeep
// relies on it.
Ptr<ILimit> addLimit(const Ptr<IStandard>& s, const QString& key, std::optional<float> upper, std::optional<float> lower,
    const QString& unit = QStringLiteral("mA"))
{
    Ptr<ILimit> l = s->Limits()->Add(key, key + QStringLiteral(" caption"), unit);
    if (upper) l->SetValue(LIMIT_UPPER, *upper);
    if (lower) l->SetValue(LIMIT_LOWER, *lower);
    return l;
}

class Standards : public ::testing::Test {
protected:
    void SetUp() override { hostobjects::load(); }
};

TEST_F(Standards, LimitKeepsUpperAndLowerApart)
{
    Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"));
    Ptr<ILimit> l = s->Limits()->Add(QStringLiteral("::B"), QStringLiteral("B"), QStringLiteral("mA"));
    EXPECT_FALSE(l->HasValue(LIMIT_UPPER));
    EXPECT_FALSE(l->HasValue(LIMIT_LOWER));
    // An unset side reads as 0, so only HasValue tells it from a limit that was set to 0.
    EXPECT_EQ(l->Value(LIMIT_UPPER), 0.0f);

    // 0.5 and -1.25 have exact binary forms, so comparing them for equality is sound.
    l->SetValue(LIMIT_UPPER, 0.5f);
    EXPECT_TRUE(l->HasValue(LIMIT_UPPER));
    EXPECT_FALSE(l->HasValue(LIMIT_LOWER));
    EXPECT_EQ(l->Value(LIMIT_UPPER), 0.5f);
    l->SetValue(LIMIT_LOWER, -1.25f);
    EXPECT_EQ(l->Value(LIMIT_LOWER), -1.25f);
    l->ClearValue(LIMIT_UPPER);
    EXPECT_FALSE(l->HasValue(LIMIT_UPPER));
    EXPECT_TRUE(l->HasValue(LIMIT_LOWER));

    // Neither number names a side. The call has to raise an error; returning 0 would look like an
    // unset limit.
    for (int32_t which : {-1, 2}) {
        try {
            l->Value(which);
            // Without this line a call that raised nothing would pass unnoticed, as the checks
            // stand in the catch block.
            ADD_FAILURE() << "which " << which << " was accepted";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vberr::InvalidProcedureCall);
        }
    }
    EXPECT_THROW(l->SetValue(LIMIT_UPPER, std::numeric_limits<float>::quiet_NaN()), com::Error);
    EXPECT_THROW(l->SetValue(LIMIT_UPPER, std::numeric_limits<float>::infinity()), com::Error);
    // The upper side was cleared above, so a refused NaN or infinity that had been stored all the
    // same would show here.
    EXPECT_FALSE(l->HasValue(LIMIT_UPPER));
}

TEST_F(Standards, LimitListIsOrderedAndKeyedExactly)
{
    Ptr<ILimitList> list = com::createObject<ILimitList>(CLSID_CLimitList);
    // Add returns the limit it made, so its value can be set in the same statement. This upper
    // value of 1 has to be gone once the key is added again below.
    list->Add(QStringLiteral("::B"), {}, QStringLiteral("mA"))->SetValue(LIMIT_UPPER, 1.0f);
    list->Add(QStringLiteral("::BF"), {}, QStringLiteral("mA"));
    list->Add(QStringLiteral("::CF"), {}, QStringLiteral("mA"));
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item(1)->Key(), QStringLiteral("::B"));
    EXPECT_EQ(list->Item(3)->Key(), QStringLiteral("::CF"));
    // A position outside 1 to 3 gives a null pointer and no error when reading, unlike Remove,
    // which raises one.
    EXPECT_FALSE(list->Item(0));
    EXPECT_FALSE(list->Item(4));
    // Keys are compared with their case: "::b" is not "::B".
    EXPECT_FALSE(list->ItemByKey(QStringLiteral("::b")));

    // The same key again: a new, empty limit in the old one's place.
    Ptr<ILimit> again = list->Add(QStringLiteral("::B"), QStringLiteral("new"), QStringLiteral("uA"));
    ASSERT_EQ(list->Count(), 3);
    EXPECT_TRUE(com::sameObject(list->Item(1), again));
    EXPECT_FALSE(again->HasValue(LIMIT_UPPER));
    // The lookup by key must reach the new limit as well, not the replaced one with its "mA".
    EXPECT_EQ(list->ItemByKey(QStringLiteral("::B"))->Unit(), QStringLiteral("uA"));

    // Takes out "::BF"; "::CF" moves up from position 3 to 2.
    list->Remove(2);
    QStringList keys;
    for (const Ptr<ILimit>& l : list->NewEnum()) keys << l->Key();
    EXPECT_EQ(keys, (QStringList {QStringLiteral("::B"), QStringLiteral("::CF")}));
    try {
        // Two limits are left, so 3 is the first position past the end.
        list->Remove(3);
        ADD_FAILURE() << "removed a limit that is not there";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::SubscriptOutOfRange);
    }
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
}

// One judgement: a limit with either side, both or neither, the value as a measurement would
// deliver it (number, text or nothing), and the verdict expected.
struct EvaluateCase {
    const char* name;
    std::optional<float> upper;
    std::optional<float> lower;
    QVariant value;
    int32_t expected;
};

class Evaluate : public Standards, public ::testing::WithParamInterface<EvaluateCase> { };

TEST_P(Evaluate, JudgesTheValueAgainstTheLimit)
{
    const EvaluateCase& c = GetParam();
    Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"));
    addLimit(s, QStringLiteral("::ST"), c.upper, c.lower);
    EXPECT_EQ(s->Evaluate(QStringLiteral("::ST"), c.value), c.expected) << c.name;
}

// Keeps the table of cases short: the side has no limit.
const std::optional<float> none;

// "OL" and "nan" count as over range, larger than any figure: they fail an upper limit, pass a
// lower one, and fail when both are set. Text is read as a number with blanks around it allowed,
// so " 0.7 " fails at 0.5. The lower side is compared with its sign while the upper takes the
// size: -5 against 10 and 1 has a size within 10 but lies below 1, so it fails. Nothing to
// compare, be it no limit value, an empty value or an empty text, gives no verdict rather than a
// pass.
INSTANTIATE_TEST_SUITE_P(Standards, Evaluate,
    ::testing::Values(EvaluateCase {"below upper", 0.5f, none, QVariant(0.4), STANDARD_PASSED},
        EvaluateCase {"at upper", 0.5f, none, QVariant(0.5), STANDARD_PASSED},
        EvaluateCase {"above upper", 0.5f, none, QVariant(0.51), STANDARD_FAILED},
        EvaluateCase {"at upper entered as 0.1", 0.1f, none, QVariant(0.1), STANDARD_PASSED},
        EvaluateCase {"at lower entered as 0.1", none, 0.1f, QVariant(0.1), STANDARD_PASSED},
        EvaluateCase {"below lower", none, 0.1f, QVariant(0.09), STANDARD_FAILED},
        EvaluateCase {"inside both", 10.0f, 1.0f, QVariant(5), STANDARD_PASSED},
        EvaluateCase {"above both", 10.0f, 1.0f, QVariant(11.0f), STANDARD_FAILED},
        EvaluateCase {"below both", 10.0f, 1.0f, QVariant(0), STANDARD_FAILED},
        EvaluateCase {"numeric text", 0.5f, none, QVariant(QStringLiteral(" 0.7 ")), STANDARD_FAILED},
        EvaluateCase {"numeric text passing", 0.5f, none, QVariant(QStringLiteral("0.2")), STANDARD_PASSED},
        EvaluateCase {"OL against upper", 0.5f, none, QVariant(QStringLiteral("OL")), STANDARD_FAILED},
        EvaluateCase {"OL against lower", none, 0.5f, QVariant(QStringLiteral("OL")), STANDARD_PASSED},
        EvaluateCase {"OL against both", 10.0f, 0.5f, QVariant(QStringLiteral("OL")), STANDARD_FAILED},
        EvaluateCase {"nan text is over range", none, 0.5f, QVariant(QStringLiteral("nan")), STANDARD_PASSED},
        EvaluateCase {"pass/fail value 1 with lower 1", none, 1.0f, QVariant(int16_t(1)), STANDARD_PASSED},
        EvaluateCase {"pass/fail value 0 with lower 1", none, 1.0f, QVariant(int16_t(0)), STANDARD_FAILED},
        EvaluateCase {"limit without values", none, none, QVariant(5.0), STANDARD_NOT_JUDGED},
        EvaluateCase {"empty value", 0.5f, none, QVariant(), STANDARD_NOT_JUDGED},
        EvaluateCase {"empty text", 0.5f, none, QVariant(QString()), STANDARD_NOT_JUDGED},
        // An upper limit bounds the size of a reading: a negative (DC) leakage or voltage as well.
        EvaluateCase {"negative over upper", 500.0f, none, QVariant(-600.0), STANDARD_FAILED},
        EvaluateCase {"negative at upper", 500.0f, none, QVariant(-500.0), STANDARD_PASSED},
        EvaluateCase {"negative within upper", 500.0f, none, QVariant(-45.0), STANDARD_PASSED},
        EvaluateCase {"negative numeric text over upper", 0.5f, none, QVariant(QStringLiteral("-0.7")), STANDARD_FAILED},
        EvaluateCase {"negative below lower", none, 0.1f, QVariant(-5.0), STANDARD_FAILED},
        EvaluateCase {"negative inside both by size", 10.0f, 1.0f, QVariant(-5.0), STANDARD_FAILED}));

// 99 is far above the only limit, so a lookup that fell back to "::B" for "::BF", or that ignored
// case, would give a failure. The last line shows that the value does fail under the exact key.
TEST_F(Standards, EvaluateWithoutTheKeyJudgesNothing)
{
    Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"));
    addLimit(s, QStringLiteral("::B"), 0.1f, none);
    EXPECT_EQ(s->Evaluate(QStringLiteral("::BF"), QVariant(99.0)), STANDARD_NOT_JUDGED);
    EXPECT_EQ(s->Evaluate(QStringLiteral("::b"), QVariant(99.0)), STANDARD_NOT_JUDGED);
    EXPECT_EQ(s->Evaluate(QStringLiteral("::B"), QVariant(99.0)), STANDARD_FAILED);
}

// A composite reading (the keys without "_AC"/"_DC") whose standard gives the d.c. part a lower
// figure proves that figure only at or below it; between the two figures it is not judged, with
// the reason, and above the composite figure it fails. Evaluate gives the verdict Judge gives.
TEST_F(Standards, ACompositeReadingIsJudgedByTheLowerDirectFigure)
{
    const Ptr<IStandard> s = newStandard(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));
    // The d.c. figure of a composite key stands under the key with "_DC", and that of a total
    // under "_DCTOT" in place of "_TOT". The figures cover each relation: d.c. lower ("::BF", 10
    // under 100), equal ("::CF"), higher ("::ST", 2000 over 500) and without a value ("::B").
    for (const auto& [key, upper] :
        std::initializer_list<std::pair<const char*, float>> {{"::BF", 100.0f}, {"::BF_AC", 100.0f}, {"::BF_DC", 10.0f}, {"::CF", 10.0f},
            {"::CF_DC", 10.0f}, {"::BF_TOT", 500.0f}, {"::BF_DCTOT", 50.0f}, {"::ST", 500.0f}, {"::ST_DC", 2000.0f}, {"::B", 100.0f}})
        addLimit(s, QString::fromLatin1(key), upper, none, QStringLiteral("µA "));
    // The d.c. limit exists but has no value; it must count as if it were not there, so 60 passes
    // the 100 of "::B".
    addLimit(s, QStringLiteral("::B_DC"), none, none, QStringLiteral("µA "));
    // The expected reason is taken from the class, so its wording can change without touching the
    // test.
    const QString directPart = CStandard::directPartNotMeasured();
    // The flag tells whether a reason is expected. "Not judged" comes both with one (the d.c. part
    // is unknown) and without one (there was no value).
    struct Case {
        const char* key;
        QVariant value;
        int32_t verdict;
        bool reason;
    };
    // For "::BF" a reading of 10 passes, since its d.c. part cannot be more than the whole. At 60
    // the d.c. part may be above 10 or not, so there is no verdict. At 100.5 the composite limit
    // itself is exceeded, whatever the parts are.
    const Case cases[] = {
        {"::BF", QVariant(5.0), STANDARD_PASSED, false},
        {"::BF", QVariant(10.0), STANDARD_PASSED, false}, // at the d.c. figure
        {"::BF", QVariant(10.5), STANDARD_NOT_JUDGED, true},
        {"::BF", QVariant(60.0), STANDARD_NOT_JUDGED, true},
        {"::BF", QVariant(-60.0), STANDARD_NOT_JUDGED, true}, // by its size
        {"::BF", QVariant(100.0), STANDARD_NOT_JUDGED, true}, // at the composite figure, still above the d.c. one
        {"::BF", QVariant(100.5), STANDARD_FAILED, false},
        {"::BF", QVariant(QStringLiteral("OL")), STANDARD_FAILED, false},
        {"::BF", QVariant(), STANDARD_NOT_JUDGED, false},
        // A reading of one part is judged against its own figure.
        {"::BF_AC", QVariant(60.0), STANDARD_PASSED, false},
        {"::BF_DC", QVariant(10.5), STANDARD_FAILED, false},
        // Equal figures: judged against the figure.
        {"::CF", QVariant(10.0), STANDARD_PASSED, false},
        {"::CF", QVariant(10.5), STANDARD_FAILED, false},
        // Totals follow their own d.c. total.
        {"::BF_TOT", QVariant(50.0), STANDARD_PASSED, false},
        {"::BF_TOT", QVariant(60.0), STANDARD_NOT_JUDGED, true},
        {"::BF_TOT", QVariant(501.0), STANDARD_FAILED, false},
        // A d.c. figure above the composite one, or none, changes nothing.
        {"::ST", QVariant(450.0), STANDARD_PASSED, false},
        {"::ST", QVariant(600.0), STANDARD_FAILED, false},
        {"::B", QVariant(60.0), STANDARD_PASSED, false},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const std::string what = std::string(c.key) + " " + c.value.toString().toStdString();
        // Judge must clear the text when it has no reason to give; a caller may pass in a string
        // used before.
        QString reason = QStringLiteral("left over");
        // Judge belongs to a second interface of the same object, which as gets from the standard.
        EXPECT_EQ(s.as<IStandardJudgement>()->Judge(key, c.value, reason), c.verdict) << what;
        EXPECT_EQ(reason, c.reason ? directPart : QString()) << what;
        EXPECT_EQ(s->Evaluate(key, c.value), c.verdict) << what;
    }
    // A copy judges as the original does.
    QString reason;
    // The clone needs the d.c. limit too; with "::BF" alone, 60 would pass under 100.
    EXPECT_EQ(s->Clone().as<IStandardJudgement>()->Judge(QStringLiteral("::BF"), QVariant(60.0), reason), STANDARD_NOT_JUDGED);
    EXPECT_EQ(reason, directPart);
}

TEST_F(Standards, InitKeepsTheLimits)
{
    Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"), 3);
    addLimit(s, QStringLiteral("::B"), 0.1f, none);
    // A second Init replaces source, name and type but leaves the limits, so a standard can be
    // renamed without losing its figures.
    s->Init(QStringLiteral("Other"), QStringLiteral("Renamed"), 1);
    EXPECT_EQ(s->Source(), QStringLiteral("Other"));
    EXPECT_EQ(s->Name(), QStringLiteral("Renamed"));
    EXPECT_EQ(s->StandardType(), 1);
    ASSERT_EQ(s->Limits()->Count(), 1);
}

TEST_F(Standards, CollectionFindsByPositionOrByIdentity)
{
    Ptr<IStandards> all = com::createObject<IStandards>(CLSID_CStandards);
    Ptr<IStandard> a = newStandard(QStringLiteral("Quorin"), QStringLiteral("A"));
    Ptr<IStandard> b = newStandard(QStringLiteral("Quorin"), QStringLiteral("B"));
    // Shares its name with the first one and differs in source only, so a search by name alone
    // would find the wrong one.
    Ptr<IStandard> c = newStandard(QStringLiteral("User"), QStringLiteral("A"));
    all->Add(a);
    all->Add(b);
    all->Add(c);
    ASSERT_EQ(all->Count(), 3);
    EXPECT_TRUE(com::sameObject(all->Item(2), b));
    EXPECT_FALSE(all->Item(4));
    EXPECT_FALSE(all->Item(-1));
    // Position 0 asks for a search by source and name; any other number is taken as a position.
    EXPECT_TRUE(com::sameObject(all->Item(0, QStringLiteral("User"), QStringLiteral("A")), c));
    EXPECT_TRUE(com::sameObject(all->Item(0, QStringLiteral("Quorin"), QStringLiteral("A")), a));
    // The source is compared with its case.
    EXPECT_FALSE(all->Item(0, QStringLiteral("quorin"), QStringLiteral("A")));

    // A standard of the same identity takes the place at the end, never a second entry.
    Ptr<IStandard> a2 = newStandard(QStringLiteral("Quorin"), QStringLiteral("A"));
    // The order goes from A, B, User/A to B, User/A, A. A limit added again keeps its place
    // instead, so the two collections differ in this.
    all->Add(a2);
    ASSERT_EQ(all->Count(), 3);
    EXPECT_TRUE(com::sameObject(all->Item(3), a2));
    EXPECT_TRUE(com::sameObject(all->Item(1), b));

    all->Remove(QStringLiteral("Quorin"), QStringLiteral("B"));
    // Removing a standard that is not there does nothing, whereas a limit list raises an error for
    // a position it lacks.
    all->Remove(QStringLiteral("Quorin"), QStringLiteral("missing"));
    QStringList names;
    for (const Ptr<IStandard>& s : all->NewEnum()) names << s->Source() + QLatin1Char('/') + s->Name();
    EXPECT_EQ(names, (QStringList {QStringLiteral("User/A"), QStringLiteral("Quorin/A")}));
    // A null standard is refused on adding, so whoever walks through the collection need not
    // expect one.
    EXPECT_THROW(all->Add(nullptr), com::Error);
    all->Clear();
    EXPECT_EQ(all->Count(), 0);
}

TEST_F(Standards, CloneIsDeep)
{
    Ptr<IStandards> original = com::createObject<IStandards>(CLSID_CStandards);
    Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"), 2);
    // Values on both sides of one limit and on one side of the other, so that an unset side has to
    // be cloned as well.
    addLimit(s, QStringLiteral("::B"), 0.1f, 0.01f);
    addLimit(s, QStringLiteral("::CF"), 0.01f, none);
    original->Add(s);

    Ptr<IStandards> copy = original->Clone();
    ASSERT_EQ(copy->Count(), 1);
    Ptr<IStandard> cs = copy->Item(1);
    // Separate objects at both levels: a new standard that still used the old list of limits would
    // pass the first check alone.
    EXPECT_FALSE(com::sameObject(cs, s));
    EXPECT_FALSE(com::sameObject(cs->Limits(), s->Limits()));
    EXPECT_EQ(cs->StandardType(), 2);
    ASSERT_EQ(cs->Limits()->Count(), 2);
    EXPECT_EQ(cs->Limits()->Item(1)->Value(LIMIT_LOWER), 0.01f);

    // Editing every level of the copy leaves the original alone.
    cs->Limits()->Item(1)->SetValue(LIMIT_UPPER, 9.0f);
    cs->Limits()->Item(1)->setCaption(QStringLiteral("changed"));
    // Shortens the copy's list only; the original must still count two limits below.
    cs->Limits()->Remove(2);
    cs->Init(QStringLiteral("Quorin"), QStringLiteral("Renamed"), 2);
    // Adds to the copy's own list of standards, the outermost level that could be shared by
    // mistake.
    copy->Add(newStandard(QStringLiteral("Quorin"), QStringLiteral("Extra")));

    EXPECT_EQ(original->Count(), 1);
    EXPECT_EQ(s->Name(), QStringLiteral("IEC"));
    ASSERT_EQ(s->Limits()->Count(), 2);
    EXPECT_EQ(s->Limits()->Item(1)->Value(LIMIT_UPPER), 0.1f);
    EXPECT_EQ(s->Limits()->Item(1)->Caption(), QStringLiteral("::B caption"));

    // A standard's own Clone as well.
    Ptr<IStandard> single = s->Clone();
    // The second limit is "::CF" with its upper value of 0.01; clearing it in the clone must leave
    // it set in the original.
    single->Limits()->Item(2)->ClearValue(LIMIT_UPPER);
    EXPECT_TRUE(s->Limits()->Item(2)->HasValue(LIMIT_UPPER));
}

} // namespace

namespace {

// A short list is searched one by one, a long one through an index: both answer the same, also
// after the list changed.
TEST_F(Standards, ShortAndLongListsFindEveryKeyThroughChanges)
{
    // The two middle lengths lie on either side of the change from one way of searching to the
    // other. The list with one entry more falls back to the limit when an entry is removed and
    // passes it again when one is added, so the change is crossed both ways within one run.
    for (int n : {3, CLimitList::kLinearSearchUpTo, CLimitList::kLinearSearchUpTo + 1, 40}) {
        SCOPED_TRACE(n);
        Ptr<ILimitList> list = com::createObject<ILimitList>(CLSID_CLimitList);
        // The numbers in the keys start at 0 and the positions at 1, so key(i) stands at position
        // i + 1. Each limit's value is its number, which tells a right answer from a neighbour's.
        const auto key = [](int i) { return QStringLiteral("::K%1").arg(i); };
        for (int i = 0; i < n; ++i) list->Add(key(i), {}, QStringLiteral("mA"))->SetValue(LIMIT_UPPER, float(i));
        for (int i = 0; i < n; ++i) {
            const Ptr<ILimit> l = list->ItemByKey(key(i));
            ASSERT_TRUE(l) << i;
            EXPECT_EQ(l->Value(LIMIT_UPPER), float(i));
        }
        EXPECT_FALSE(list->ItemByKey(QStringLiteral("::k1")));
        // Removed: gone, and the keys behind it still found.
        list->Remove(2);
        // Position 2 held key(1).
        EXPECT_FALSE(list->ItemByKey(key(1)));
        EXPECT_EQ(list->ItemByKey(key(n - 1))->Value(LIMIT_UPPER), float(n - 1));
        // What stood behind the removed entry moved up by one. With three entries, key(2) went
        // from position 3 to 2; an index still holding the old position would miss it.
        EXPECT_TRUE(com::sameObject(list->ItemByKey(key(n - 1)), list->Item(n - 1)));
        // The same key again replaces in place; a new key goes to the end.
        const Ptr<ILimit> again = list->Add(key(0), {}, QStringLiteral("uA"));
        EXPECT_TRUE(com::sameObject(list->Item(1), again));
        // The lookup must return the new object and not the one it replaced, which an index could
        // still hold.
        EXPECT_TRUE(com::sameObject(list->ItemByKey(key(0)), again));
        const Ptr<ILimit> added = list->Add(QStringLiteral("::new"), {}, QStringLiteral("uA"));
        // One removed, one replaced in place and one added: n again.
        EXPECT_EQ(list->Count(), n);
        EXPECT_TRUE(com::sameObject(list->ItemByKey(QStringLiteral("::new")), added));
        EXPECT_TRUE(com::sameObject(list->Item(n), added));
        list->Clear();
        // Clearing has to empty the index along with the list.
        EXPECT_FALSE(list->ItemByKey(key(0)));
        EXPECT_FALSE(list->ItemByKey(QStringLiteral("::new")));
    }
}

TEST_F(Standards, ShortAndLongCollectionsFindEveryStandardThroughRenames)
{
    for (int n : {3, CStandards::kLinearSearchUpTo, CStandards::kLinearSearchUpTo + 1, 40}) {
        SCOPED_TRACE(n);
        Ptr<IStandards> all = com::createObject<IStandards>(CLSID_CStandards);
        const auto name = [](int i) { return QStringLiteral("S%1").arg(i); };
        // Holds the standards themselves, so that the objects found can be compared and a removed
        // one can be added again.
        QList<Ptr<IStandard>> made;
        for (int i = 0; i < n; ++i) {
            made << newStandard(QStringLiteral("Quorin"), name(i));
            all->Add(made.last());
        }
        for (int i = 0; i < n; ++i) EXPECT_TRUE(com::sameObject(all->Item(0, QStringLiteral("Quorin"), name(i)), made[i])) << i;
        // Renamed in place: found by its new identity only.
        made[1]->Init(QStringLiteral("Quorin"), QStringLiteral("Renamed"), 1);
        // The rename was made on the standard, without a call to the collection. An index built
        // from the names at the time of adding would still answer to the old name and not know the
        // new one, so it has to notice the change.
        EXPECT_FALSE(all->Item(0, QStringLiteral("Quorin"), name(1)));
        EXPECT_TRUE(com::sameObject(all->Item(0, QStringLiteral("Quorin"), QStringLiteral("Renamed")), made[1]));
        // Removed and added again: at the end.
        all->Remove(QStringLiteral("Quorin"), name(0));
        EXPECT_FALSE(all->Item(0, QStringLiteral("Quorin"), name(0)));
        all->Add(made[0]);
        EXPECT_TRUE(com::sameObject(all->Item(n), made[0]));
        // The same object under the same identity, now at another position: the index has to
        // forget the removal as well as the old place.
        EXPECT_TRUE(com::sameObject(all->Item(0, QStringLiteral("Quorin"), name(0)), made[0]));
        EXPECT_TRUE(com::sameObject(all->Item(0, QStringLiteral("Quorin"), name(n - 1)), made[n - 1]));
        EXPECT_EQ(all->Count(), n);
    }
}

// The whole content of a collection, as text.
QString contents(const Ptr<IStandards>& standards)
{
    // One line for each standard, followed by one for each of its limits, in the order of the
    // collection, so a changed order shows as well as a changed value.
    QStringList out;
    for (const Ptr<IStandard>& s : standards->NewEnum()) {
        out << QStringLiteral("%1/%2/%3:").arg(s->Source(), s->Name()).arg(s->StandardType());
        for (const Ptr<ILimit>& l : s->Limits()->NewEnum()) {
            // An unset side is written as "-", since its value would read as 0 and could not be
            // told from a limit of 0.
            const auto value = [&](int32_t which) { return l->HasValue(which) ? QString::number(l->Value(which)) : QStringLiteral("-"); };
            out << QStringLiteral(" %1 %2 %3 %4 %5").arg(l->Key(), l->Caption(), l->Unit(), value(LIMIT_UPPER), value(LIMIT_LOWER));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// After Clone, a change of the original at any level leaves every clone as the original was: a
// clone, a clone of that clone, a second clone, and the clone of another collection holding one
// of the same standards.
struct ChangeCase {
    // Also the name of the generated test, so it may hold letters, digits and underscores only.
    const char* name;
    // Gets both collections, because a standard held by two of them can be changed through either.
    std::function<void(const Ptr<IStandards>& original, const Ptr<IStandards>& other)> change;
};

// Found by the test library when it prints a parameter; without it a failure would show the raw
// bytes of the structure.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class CloneThenChange : public Standards, public ::testing::WithParamInterface<ChangeCase> { };

TEST_P(CloneThenChange, ClonesKeepWhatTheOriginalHeld)
{
    const Ptr<IStandards> original = com::createObject<IStandards>(CLSID_CStandards);
    const Ptr<IStandard> first = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"), 2);
    addLimit(first, QStringLiteral("::B"), 0.1f, 0.01f);
    addLimit(first, QStringLiteral("::CF"), 0.01f, std::nullopt);
    // The cases address the standards by position: in the original, 1 is "IEC" with "::B" and
    // "::CF", and 2 is "Own" with "::ST".
    original->Add(first);
    const Ptr<IStandard> second = newStandard(QStringLiteral("User"), QStringLiteral("Own"));
    addLimit(second, QStringLiteral("::ST"), 2.0f, std::nullopt);
    original->Add(second);
    const Ptr<IStandards> other = com::createObject<IStandards>(CLSID_CStandards);
    // The very same object is in both collections, so a change made to it through one of them is
    // seen in the other.
    other->Add(first);
    const QString before = contents(original);
    const QString otherBefore = contents(other);

    // The clones are made before the change, and their contents are read only after it. An
    // implementation that puts off copying has to make its copy in time, also for a clone of a
    // clone.
    const Ptr<IStandards> copy = original->Clone();
    const Ptr<IStandards> copyOfCopy = copy->Clone();
    const Ptr<IStandards> secondCopy = original->Clone();
    const Ptr<IStandards> otherCopy = other->Clone();
    EXPECT_EQ(copy->Count(), 2);
    GetParam().change(original, other);
    // Guards the cases: a change that did nothing would let all the checks below pass. Both texts
    // are joined, so a change to either collection counts.
    EXPECT_NE(contents(original) + contents(other), before + otherBefore) << "the change did not take";

    EXPECT_EQ(contents(copy), before);
    EXPECT_EQ(contents(copyOfCopy), before);
    EXPECT_EQ(contents(secondCopy), before);
    EXPECT_EQ(contents(otherCopy), otherBefore);
    // The clones are apart from each other too.
    copy->Item(1)->Limits()->Item(1)->SetValue(LIMIT_UPPER, 42.0f);
    // This one was cloned from the collection just changed, so it is the likeliest to follow it.
    EXPECT_EQ(contents(copyOfCopy), before);
    EXPECT_EQ(contents(secondCopy), before);
    EXPECT_NE(contents(copy), before);
}

// The cases reach each level: a limit's values and texts, the list of limits, the standard and the
// collection. Two are less direct. After Clear the original no longer holds "IEC", yet a change to
// it must still not reach the clones made before. And a further clone made after an addition must
// not disturb the earlier ones.
INSTANTIATE_TEST_SUITE_P(Standards, CloneThenChange,
    ::testing::Values(ChangeCase {"LimitValue", [](auto& o, auto&) { o->Item(1)->Limits()->Item(1)->SetValue(LIMIT_UPPER, 9.0f); }},
        ChangeCase {"LimitValueCleared", [](auto& o, auto&) { o->Item(1)->Limits()->Item(1)->ClearValue(LIMIT_LOWER); }},
        ChangeCase {"LimitCaption", [](auto& o, auto&) { o->Item(2)->Limits()->Item(1)->setCaption(QStringLiteral("changed")); }},
        ChangeCase {
            "LimitUnit", [](auto& o, auto&) { o->Item(2)->Limits()->ItemByKey(QStringLiteral("::ST"))->setUnit(QStringLiteral("V")); }},
        ChangeCase {"LimitAdded", [](auto& o, auto&) { o->Item(2)->Limits()->Add(QStringLiteral("::X"), {}, QStringLiteral("mA")); }},
        ChangeCase {"LimitRemoved", [](auto& o, auto&) { o->Item(1)->Limits()->Remove(2); }},
        ChangeCase {"LimitsCleared", [](auto& o, auto&) { o->Item(1)->Limits()->Clear(); }},
        ChangeCase {"StandardRenamed", [](auto& o, auto&) { o->Item(1)->Init(QStringLiteral("Quorin"), QStringLiteral("Renamed"), 3); }},
        ChangeCase {"StandardAdded", [](auto& o, auto&) { o->Add(newStandard(QStringLiteral("Quorin"), QStringLiteral("Extra"))); }},
        ChangeCase {"StandardRemoved", [](auto& o, auto&) { o->Remove(QStringLiteral("User"), QStringLiteral("Own")); }},
        ChangeCase {"Cleared", [](auto& o, auto&) { o->Clear(); }},
        ChangeCase {"ClearedThenItsFormerStandardChanged",
            [](auto& o, auto& other) {
                o->Clear();
                // The other collection still holds "IEC"; its second limit, "::CF", goes from 0.01
                // to 7.
                other->Item(1)->Limits()->Item(2)->SetValue(LIMIT_UPPER, 7.0f);
            }},
        ChangeCase {
            "ChangedThroughAnotherCollection", [](auto&, auto& other) { other->Item(1)->Limits()->Item(2)->SetValue(LIMIT_UPPER, 7.0f); }},
        ChangeCase {"ClonedAgainThenChanged",
            [](auto& o, auto&) {
                o->Add(newStandard(QStringLiteral("Quorin"), QStringLiteral("Extra")));
                const Ptr<IStandards> later = o->Clone();
                o->Item(1)->Limits()->Item(1)->SetValue(LIMIT_UPPER, 9.0f);
                // The two standards and the added one. This clone has to keep 0.1 although the
                // original now says 9.
                EXPECT_EQ(later->Count(), 3);
                EXPECT_EQ(later->Item(1)->Limits()->Item(1)->Value(LIMIT_UPPER), 0.1f);
            }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A clone that is saved or counted before any change writes what the original held.
TEST_F(Standards, CloneCountsAndSavesWithoutCopying)
{
    const Ptr<IStandards> original = com::createObject<IStandards>(CLSID_CStandards);
    const Ptr<IStandard> s = newStandard(QStringLiteral("Quorin"), QStringLiteral("IEC"));
    addLimit(s, QStringLiteral("::B"), 0.5f, std::nullopt);
    original->Add(s);
    const Ptr<IStandards> copy = original->Clone();
    EXPECT_EQ(copy->Count(), 1);
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    const Ptr<IXmlElement> root = doc->CreateElement(QStringLiteral("ExpectedResult"));
    doc->setDocumentElement(root);
    // Saves the clone before anything else but its count was asked for, so it must write the
    // original's limits without having been touched first.
    copy->Save(doc, root);
    // The text is already in the XML document; what this change puts to the test is the clone,
    // whose standards are asked for only in the last line.
    s->Limits()->Item(1)->SetValue(LIMIT_UPPER, 9.0f);
    EXPECT_TRUE(doc->Xml().contains(QStringLiteral("Upper=\"0.5\""))) << doc->Xml().toStdString();
    EXPECT_EQ(copy->Item(1)->Limits()->Item(1)->Value(LIMIT_UPPER), 0.5f);
}

} // namespace
