// The result of a single or multi test: adding readings (repeated keys, placement, status merge,
// extremes), its XML through the host's XML objects with damaged documents, the module setup saved
// with it, and its report table.

#include "ResultFixtures.h"
#include "hostapi/HostErrors.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "platform/Vb.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/MResultFigures.h"
#include "quorinORV480/results/ResultErrors.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace resfix;

namespace {

// The test framework builds a new fixture object for each test, so result starts out empty there.
// fakes is declared first and is therefore built before result and destroyed after it, which keeps
// the host fakes in place for the result's whole life. Keep that order when adding members.
class ResultData : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    Ptr<CResultData> result = com::make<CResultData>();

    // Walks positions 1 up to and including Count(), since positions start at 1, and joins the
    // keys in stored order. One string comparison thus checks both the order and the number of
    // readings; an empty result gives an empty string.
    QString keys() const
    {
        QStringList k;
        for (int32_t i = 1; i <= result->Count(); ++i) k << result->Item(i)->key();
        return k.join(QLatin1Char(','));
    }
};

TEST_F(ResultData, EmptyResultAnswersNothing)
{
    EXPECT_EQ(result->Count(), 0);
    EXPECT_FALSE(result->Item(1));
    // Position 0 lies just below the first valid position. Like position 1 of an empty result, it
    // answers null instead of raising an error.
    EXPECT_FALSE(result->Item(0));
    EXPECT_FALSE(result->LastItem());
    EXPECT_FALSE(result->MaxItem());
    EXPECT_FALSE(result->MinItem());
    EXPECT_FALSE(result->ItemByKey(QStringLiteral("::ST")));
    // Measurement takes a variant: a number is looked up as a position, a text as a key.
    EXPECT_FALSE(result->Measurement(QVariant(1)));
    EXPECT_EQ(result->MeasurementCount(), 0);
}

// One reading to hand in. flags comes last with a default, so that rows without a flag can leave
// it out of their braces.
struct Add {
    const char* key;
    QVariant value;
    int32_t status;
    const char* flags = "";
};

// The adds go in order into one fresh result. The other fields give what must be left afterwards:
// the value, status and flags of the single stored reading, the status on the object handed in
// last, and the status of the result.
struct RepeatCase {
    const char* name;
    std::vector<Add> adds;
    QVariant stored;
    int32_t storedStatus;
    int32_t lastStatus; // of the last reading handed in
    int32_t resultStatus;
    const char* storedFlags = "";
};

TEST_F(ResultData, RepeatedKeyKeepsTheHigherValue)
{
    const RepeatCase cases[] = {
        {"higher replaces", {{"::ST", 1.0, RESULT_PASSED}, {"::ST", 2.0, RESULT_FAILED}}, 2.0, RESULT_FAILED, RESULT_FAILED, RESULT_FAILED},
        {"lower is dropped", {{"::ST", 2.0, RESULT_PASSED}, {"::ST", 1.0, RESULT_PASSED}}, 2.0, RESULT_PASSED, RESULT_PASSED,
            RESULT_PASSED},
        {"lower after a failure fails", {{"::ST", 2.0, RESULT_FAILED}, {"::ST", 1.0, RESULT_PASSED}}, 2.0, RESULT_FAILED, RESULT_FAILED,
            RESULT_FAILED},
        {"equal changes nothing", {{"::ST", 2.0, RESULT_PASSED}, {"::ST", 2.0, RESULT_FAILED}}, 2.0, RESULT_PASSED, RESULT_FAILED,
            RESULT_PASSED},
        {"a text reading is above every number", {{"::ST", 5.0, RESULT_PASSED}, {"::ST", QStringLiteral("OL"), RESULT_FAILED}},
            QStringLiteral("OL"), RESULT_FAILED, RESULT_FAILED, RESULT_FAILED},
        // An over-range reading stands as 99999 flagged "O", also where it raises a stored one.
        {"over range raises with its flag", {{"::2::CF", 3.0, RESULT_PASSED}, {"::2::CF", 0.5, RESULT_FAILED, "O"}}, 99999, RESULT_FAILED,
            RESULT_FAILED, RESULT_FAILED, "O"},
        {"lower after over range keeps the flag", {{"::2::CF", 0.5, RESULT_FAILED, "O"}, {"::2::CF", 7.0, RESULT_PASSED}}, 99999,
            RESULT_FAILED, RESULT_FAILED, RESULT_FAILED, "O"},
        {"a higher number takes the flag away", {{"::2::CF", 0.5, RESULT_FAILED, "O"}, {"::2::CF", 123456.0, RESULT_FAILED}}, 123456.0,
            RESULT_FAILED, RESULT_FAILED, RESULT_FAILED, ""},
    };
    for (const RepeatCase& c : cases) {
        const Ptr<CResultData> r = com::make<CResultData>();
        Ptr<CMeasurement> last;
        for (const Add& a : c.adds) {
            // last keeps hold of the object handed in, which need not be the one the result
            // stores. Its status is checked after the loop because AddMeasurement can write to it.
            last = reading(QString::fromLatin1(a.key), a.value, a.status, QString::fromLatin1(a.flags));
            r->AddMeasurement(last);
        }
        // The checks below dereference Item(1), so a wrong count has to end the test here.
        ASSERT_EQ(r->Count(), 1) << c.name;
        EXPECT_EQ(r->Item(1)->value(), c.stored) << c.name;
        EXPECT_EQ(r->Item(1)->flags(), QString::fromLatin1(c.storedFlags)) << c.name;
        EXPECT_EQ(r->Item(1)->status(), c.storedStatus) << c.name;
        EXPECT_EQ(last->status(), c.lastStatus) << c.name;
        EXPECT_EQ(r->Status(), c.resultStatus) << c.name;
    }
}

// The stored reading of a repeated key prints with the digits the analyzer sent for the value it
// holds, not those of an earlier, lower reading.
TEST_F(ResultData, ARepeatedKeyKeepsTheDigitsOfTheValueItHolds)
{
    // Traced: 1.5 is stored with one decimal, 2.25 replaces it and brings two, and 2.0 with none
    // is lower and dropped, so the format must still be "0.00". The three values are exact in
    // binary, so widening the float to a double does not disturb the printed text.
    const std::tuple<float, int32_t> sent[] = {{1.5f, 1}, {2.25f, 2}, {2.0f, 0}};
    for (const auto& [value, decimals] : sent) {
        const Ptr<CMeasurement> m = reading(QStringLiteral("::ST"), 0, RESULT_PASSED);
        // Replaces the placeholder 0 given to reading() and sets the number of decimals along with
        // the value.
        m->setReading(value, decimals);
        result->AddMeasurement(m);
    }
    ASSERT_EQ(result->Count(), 1);
    EXPECT_EQ(result->Item(1)->valueFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(vb::format(result->Item(1)->value().toDouble(), result->Item(1)->valueFormat()), QStringLiteral("2.25"));
}

TEST_F(ResultData, StatusMergesFromTheReadings)
{
    struct Case {
        int32_t before;
        int32_t reading;
        int32_t after;
    };
    // Status 2 outweighs the others, whether it was there before or comes with the reading. A
    // reading of 0 pulls 1 and 3 down to 0, and 3 gives way to 1. The 0 in the before column is a
    // plain starting value, so the first reading replaces it: 0 and 1 give 1.
    const Case cases[] = {
        {3, 1, 1},
        {1, 2, 2},
        {2, 1, 2},
        {0, 3, 3},
        {0, 1, 1},
        {1, 3, 1},
        {3, 3, 3},
        {2, 0, 2},
        // a reading that could not be judged: the result is not passed
        {1, 0, 0},
        {3, 0, 0},
    };
    for (const Case& c : cases) {
        const Ptr<CResultData> r = com::make<CResultData>();
        r->setStatus(c.before);
        r->AddMeasurement(reading(QStringLiteral("::ST"), 1.0, c.reading));
        EXPECT_EQ(r->Status(), c.after) << c.before << " + " << c.reading;
    }
}

// Here a later pass does not lift the result from not performed, although a starting status of 0
// does give way to a pass in the merge table. The status number alone cannot tell the two apart,
// so the result has to remember that an unjudged reading was added.
TEST_F(ResultData, AReadingThatWasNotJudgedKeepsLaterPassesFromPassingTheResult)
{
    result->AddMeasurement(reading(QStringLiteral("::1::BF"), 1.0, RESULT_NOT_PERFORMED));
    result->AddMeasurement(reading(QStringLiteral("::2::BF"), 1.0, RESULT_PASSED));
    EXPECT_EQ(result->Status(), RESULT_NOT_PERFORMED);
    result->AddMeasurement(reading(QStringLiteral("::3::BF"), 1.0, RESULT_FAILED));
    EXPECT_EQ(result->Status(), RESULT_FAILED) << "a failure still fails";
    EXPECT_EQ(result->Count(), 3) << "every reading is kept";
    // Clear must drop that memory as well as the readings, or the pass added next would leave the
    // result not performed.
    result->Clear();
    result->AddMeasurement(reading(QStringLiteral("::1::BF"), 1.0, RESULT_PASSED));
    EXPECT_EQ(result->Status(), RESULT_PASSED) << "a new round starts afresh";
}

TEST_F(ResultData, AfterKeyPlacesTheReadingOrAtTheEndWhenUnknown)
{
    result->AddMeasurement(reading(QStringLiteral("::1::B"), 1.0));
    result->AddMeasurement(reading(QStringLiteral("::3::B"), 1.0));
    // Handed in third but placed behind ::1::B, this moves ::3::B from position 2 to 3. The next
    // reading names a key that is not there and goes to the end without an error.
    result->AddMeasurement(reading(QStringLiteral("::2::B"), 1.0), QStringLiteral("::1::B"));
    result->AddMeasurement(reading(QStringLiteral("::4::B"), 1.0), QStringLiteral("::9::B"));
    EXPECT_EQ(keys(), QStringLiteral("::1::B,::2::B,::3::B,::4::B"));
    EXPECT_EQ(result->ItemByKey(QStringLiteral("::4::B"))->key(), QStringLiteral("::4::B"));
    EXPECT_EQ(result->LastItem()->key(), QStringLiteral("::4::B"));
    EXPECT_EQ(result->Measurement(QStringLiteral("::2::B"))->Key(), QStringLiteral("::2::B"));
    // A number is the position after the insertion, so 3 finds ::3::B. With four readings,
    // position 5 is past the end and gives null.
    EXPECT_EQ(result->Measurement(QVariant(3))->Key(), QStringLiteral("::3::B"));
    EXPECT_FALSE(result->Measurement(QVariant(5)));
}

TEST_F(ResultData, ExtremesAreTheLastPositionsOfHighestAndLowest)
{
    struct Case {
        std::vector<QVariant> values;
        int32_t max;
        int32_t min;
    };
    // On a tie the later position wins: in 5, 7, 7, 3 the highest is at 3, not 2, and 4, 4 gives 2
    // for both. In 1, 3, "OL" the text counts as 3, ties with the number before it and so takes
    // the maximum at position 3, while the minimum stays at 1.
    const Case cases[] = {
        {{5.0, 7.0, 7.0, 3.0}, 3, 4},
        {{4.0, 4.0}, 2, 2},
        {{2.5}, 1, 1},
        {{1.0, 9.0, 0.5, 9.0, 0.5}, 4, 5},
        // an unreadable value counts as the number before it
        {{1.0, 3.0, QStringLiteral("OL")}, 3, 1},
        {{99999, 0.2}, 1, 2},
    };
    for (const Case& c : cases) {
        const Ptr<CResultData> r = com::make<CResultData>();
        // The keys are numbered from the index so that they differ. With one shared key the
        // readings would merge into a single one and the positions would mean nothing.
        for (size_t i = 0; i < c.values.size(); ++i) r->AddMeasurement(reading(QStringLiteral("::%1::B").arg(i + 1), c.values[i]));
        EXPECT_EQ(r->MaxIndex(), c.max) << c.values.size();
        EXPECT_EQ(r->MinIndex(), c.min) << c.values.size();
        // Compares the pointers, so the extreme must be the stored object itself and not an equal
        // copy.
        EXPECT_EQ(r->MaxItem(), r->Item(c.max));
        EXPECT_EQ(r->MinItem(), r->Item(c.min));
    }
}

TEST_F(ResultData, ClearKeepsUnitCommentAndSetup)
{
    result->setUnit(QStringLiteral("uA"));
    result->setComment(QStringLiteral("checked"));
    // Set to something other than 0 so that the reset by Clear shows. The failed reading below
    // does the same for the status.
    result->setMTIID(2);
    result->AddMeasurement(reading(QStringLiteral("::ST"), 1.0, RESULT_FAILED));
    result->Clear();
    EXPECT_EQ(result->Count(), 0);
    EXPECT_EQ(result->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(result->MTIID(), 0);
    EXPECT_EQ(result->Unit(), QStringLiteral("uA"));
    EXPECT_EQ(result->Comment(), QStringLiteral("checked"));
    EXPECT_TRUE(result->HasDialog());
}

// ---- XML ----

Ptr<CModuleSetup> setupOfTwo()
{
    // Built anew on each call, so callers do not share one setup. The number of modules matters:
    // two is what the tests look for after loading, or tell apart from a setup of one.
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(modfix::module(2, 2, {{"Type", "SpO2", true}}), 0);
    s->Add(modfix::module(3, 3, {{"Type", "ECG", true}}), 0);
    return s;
}

TEST_F(ResultData, SavedResultLoadsBackWhole)
{
    result->setMTIID(3);
    result->setComment(QStringLiteral("Lead RA loose"));
    result->setModuleSetup(setupOfTwo());
    result->AddMeasurement(reading(QStringLiteral("::1::BF_AC"), 12.5, RESULT_PASSED));
    const Ptr<CMeasurement> lead = reading(QStringLiteral("::2::CF_AC#RA1"), 0.1, RESULT_FAILED, QStringLiteral("O"));
    // The leading spaces are deliberate: they must come through saving, parsing and loading
    // unchanged.
    lead->setDescription(QStringLiteral("     RA"));
    result->AddMeasurement(lead);
    const Ptr<IXmlElement> saved = result->Save(newDocument());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->TagName(), QStringLiteral("ResultItem"));
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("MTI")), QStringLiteral("3"));
    // The names are compared in document order, so this also fixes the order in which Save writes:
    // status, comment, readings, then the plug-in's block with the module setup.
    EXPECT_EQ(childNames(saved), QStringLiteral("Status,Comment,Measurement,Measurement,PlugInData"));

    const Ptr<ILoadContext> context = host::xmlService()->NewLoadContext();
    const Ptr<CResultData> back = com::make<CResultData>();
    // Goes through the XML text and a fresh parse, so back shares no nodes or objects with result.
    // The context is kept so that the next line can check that no version for the plug-in's data
    // block is left in it.
    back->Load(parse(xmlOf(saved)), context.query<com::IUnknown>());
    EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("ORV480")), QString()) << "its data block is closed again";
    EXPECT_EQ(back->Status(), RESULT_FAILED);
    EXPECT_EQ(back->MTIID(), 3);
    EXPECT_EQ(back->Comment(), QStringLiteral("Lead RA loose"));
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Item(1)->value(), QVariant(12.5));
    EXPECT_EQ(back->Item(2)->value(), QVariant(99999));
    EXPECT_EQ(back->Item(2)->Flags(), QStringLiteral("O"));
    EXPECT_EQ(back->Item(2)->Description(), QStringLiteral("     RA"));
    ASSERT_TRUE(back->ModuleSetup());
    EXPECT_EQ(back->ModuleSetup()->Count(), 2);
    // Comparing both texts also covers whatever the checks above do not look at one by one. result
    // is saved a second time here, so Save must not change what it saves.
    EXPECT_EQ(xmlOf(back->Save(newDocument())), xmlOf(result->Save(newDocument())));
}

// The figures a result was judged by are copies of the chosen standards of its element, taken
// with every limit they hold: a later change of the element's limits leaves them. They are saved
// and loaded with the result; judged by no standard (an empty collection) stays apart from a
// result that keeps no figures at all (an earlier document's).
TEST_F(ResultData, TheFiguresItWasJudgedByAreKeptAndSavedWithIt)
{
    const Ptr<CLimitData> limits = twoStandards();
    result->AddMeasurement(reading(QStringLiteral("::ST"), 0.45, RESULT_FAILED, QString(), 2, QStringLiteral("Ohm")));
    EXPECT_FALSE(result->JudgedBy()) << "none before a run judged it";
    // Two names are selected, but the element holds just one of them, so the count checked below
    // is 1.
    result->setJudgedBy(MResultFigures::Of(limits, selection({QStringLiteral("IEC 62353"), QStringLiteral("VDE 751.1")})));
    // Changes the element's limit after the figures were taken. If they shared the limit object,
    // the check below would read 0.5 instead of 0.3.
    limits->Standards()->Item(0, kQuorin, QStringLiteral("IEC 62353"))->Limits()->ItemByKey(QStringLiteral("::ST"))->SetValue(0, 0.5f);

    // Gives no value when the collection, the standard, the limit or its value is absent. A gap
    // then shows up as a failed comparison and not as a null dereference that ends the test
    // program.
    auto upperOf = [](const Ptr<IStandards>& figures, const QString& key) {
        const Ptr<IStandard> s = figures ? figures->Item(0, kQuorin, QStringLiteral("IEC 62353")) : Ptr<IStandard>();
        const Ptr<ILimit> limit = s ? s->Limits()->ItemByKey(key) : Ptr<ILimit>();
        return limit && limit->HasValue(0) ? std::optional<float>(limit->Value(0)) : std::nullopt;
    };
    ASSERT_EQ(result->JudgedBy()->Count(), 1) << "only the chosen standards the element holds";
    EXPECT_EQ(upperOf(result->JudgedBy(), QStringLiteral("::ST")), 0.3f) << "a copy, not the element's standard";
    EXPECT_EQ(upperOf(result->JudgedBy(), QStringLiteral("::CF_AC")), 10.0f) << "every limit of the standard is kept";

    const Ptr<IXmlElement> saved = result->Save(newDocument());
    ASSERT_TRUE(saved);
    EXPECT_EQ(childNames(saved), QStringLiteral("Status,Measurement,JudgedBy"));
    const Ptr<CResultData> back = com::make<CResultData>();
    // Loaded without a context, which is accepted here: this document has no plug-in data block.
    back->Load(parse(xmlOf(saved)), {});
    EXPECT_EQ(upperOf(back->JudgedBy(), QStringLiteral("::ST")), 0.3f);
    EXPECT_EQ(xmlOf(back->Save(newDocument())), xmlOf(saved));

    // Judged by no standard, and no figures kept.
    result->setJudgedBy(MResultFigures::Of(limits, selection({})));
    const Ptr<CResultData> none = com::make<CResultData>();
    none->Load(parse(xmlOf(result->Save(newDocument()))), {});
    ASSERT_TRUE(none->JudgedBy());
    EXPECT_EQ(none->JudgedBy()->Count(), 0);
    // Null figures write no JudgedBy element at all, which is how an earlier document looks, so
    // loading gives null again.
    result->setJudgedBy({});
    EXPECT_EQ(childNames(result->Save(newDocument())), QStringLiteral("Status,Measurement"));
    const Ptr<CResultData> older = com::make<CResultData>();
    older->Load(parse(xmlOf(result->Save(newDocument()))), {});
    EXPECT_FALSE(older->JudgedBy());

    back->Clear();
    EXPECT_FALSE(back->JudgedBy()) << "a new run judges anew";
}

TEST_F(ResultData, SaveLeavesOutWhatIsNotThere)
{
    // A new result has status not performed, no readings and no noted outcome. Save answers null
    // for it, so callers have to test the element before appending it.
    EXPECT_FALSE(result->Save(newDocument())) << "a result not performed writes nothing";
    // A status alone is enough to be saved, even without readings. MTIID is still 0 here, and then
    // the attribute is left out instead of being written as "0".
    result->setStatus(RESULT_NOT_APPLICABLE);
    const Ptr<IXmlElement> saved = result->Save(newDocument());
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->HasAttribute(QStringLiteral("MTI")));
    EXPECT_EQ(childNames(saved), QStringLiteral("Status"));
}

// A test that ran keeps what it took and how its run ended, whatever its status: readings not
// judged, a row not measured, the outcome with its text. A document from before outcomes were kept
// loads as complete; an outcome that reads as none of them loads as incomplete, never as
// complete.
TEST_F(ResultData, AResultThatRanIsSavedWithHowItEnded)
{
    result->AddMeasurement(reading(QStringLiteral("::2::BF"), 4.0, RESULT_PASSED));
    const Ptr<CMeasurement> missing = com::make<CMeasurement>();
    // Added second although its key has the lower number, so it is found at position 2 after
    // loading.
    missing->InitializeNoReading(QStringLiteral("::1::CF"), QStringLiteral("ECG"), 10, QStringLiteral("uA"));
    result->AddMeasurement(missing);
    result->NoteOutcome(resoutcome::AnalyzerError, QStringLiteral("The analyzer did not answer"));
    EXPECT_EQ(result->Status(), RESULT_NOT_PERFORMED) << "a reading not taken: not passed";
    const Ptr<IXmlElement> saved = result->Save(newDocument());
    ASSERT_TRUE(saved) << "status 0, but it ran";
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("Outcome")), QStringLiteral("2"));
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("OutcomeText")), QStringLiteral("The analyzer did not answer"));

    const Ptr<CResultData> back = com::make<CResultData>();
    back->Load(parse(xmlOf(saved)), {});
    EXPECT_EQ(back->Outcome(), resoutcome::AnalyzerError);
    EXPECT_EQ(back->OutcomeText(), QStringLiteral("The analyzer did not answer"));
    EXPECT_EQ(back->Status(), RESULT_NOT_PERFORMED);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_TRUE(back->Item(2)->noReading());
    EXPECT_EQ(xmlOf(back->Save(newDocument())), xmlOf(saved));
    // A passing reading added to the loaded result does not make it passed.
    back->AddMeasurement(reading(QStringLiteral("::3::BF"), 3.0, RESULT_PASSED));
    // The hold on the status survives saving and loading: the loaded result refuses the pass just
    // as the original would.
    EXPECT_EQ(back->Status(), RESULT_NOT_PERFORMED);

    // The weightier outcome stays: a stop outweighs an analyzer error, not the other way round.
    result->NoteOutcome(resoutcome::Incomplete, QStringLiteral("1 of 2"));
    EXPECT_EQ(result->Outcome(), resoutcome::AnalyzerError);
    result->NoteOutcome(resoutcome::Stopped, QStringLiteral("stopped"));
    EXPECT_EQ(result->Outcome(), resoutcome::Stopped);
    result->Clear();
    EXPECT_EQ(result->Outcome(), resoutcome::Complete);
    EXPECT_FALSE(result->Save(newDocument())) << "cleared: not performed";

    struct Case {
        const char* xml;
        int32_t outcome;
    };
    // An absent attribute and an empty one differ: the first loads as complete, the second as
    // incomplete, as do an unknown number and a word.
    const Case cases[] = {
        {"<ResultItem><Status>1</Status></ResultItem>", resoutcome::Complete},
        {"<ResultItem Outcome=\"1\"><Status>0</Status></ResultItem>", resoutcome::Stopped},
        {"<ResultItem Outcome=\"9\"><Status>0</Status></ResultItem>", resoutcome::Incomplete},
        {"<ResultItem Outcome=\"stopped\"><Status>0</Status></ResultItem>", resoutcome::Incomplete},
        {"<ResultItem Outcome=\"\"><Status>0</Status></ResultItem>", resoutcome::Incomplete},
    };
    for (const Case& c : cases) {
        const Ptr<CResultData> r = com::make<CResultData>();
        r->Load(parse(QString::fromLatin1(c.xml)), {});
        EXPECT_EQ(r->Outcome(), c.outcome) << c.xml;
    }
}

// A row without a reading takes no part in the extremes; a later reading of the same row takes
// its place, but the row stays marked as missing one.
TEST_F(ResultData, ARowWithoutAReadingIsNoExtremeAndStaysMarked)
{
    const Ptr<CMeasurement> missing = com::make<CMeasurement>();
    missing->InitializeNoReading(QStringLiteral("::1::CF"), QStringLiteral("ECG"), 10, QStringLiteral("uA"));
    result->AddMeasurement(missing);
    // The result has one row, but no number in it, so both extremes are null and callers must
    // allow for that even when Count is not 0.
    EXPECT_FALSE(result->MaxItem());
    EXPECT_FALSE(result->MinItem());
    result->AddMeasurement(reading(QStringLiteral("::2::BF"), 7.0, RESULT_PASSED));
    EXPECT_EQ(result->MaxItem()->key(), QStringLiteral("::2::BF"));
    EXPECT_EQ(result->MinItem()->key(), QStringLiteral("::2::BF"));
    // The rule that the higher value stays does not apply to a row without a reading: even -3.0
    // moves in, and its unit replaces the "uA" the row was set up with.
    result->AddMeasurement(reading(QStringLiteral("::1::CF"), -3.0, RESULT_PASSED, {}, 7, QStringLiteral("uA AC+DC")));
    const Ptr<CMeasurement> row = result->ItemByKey(QStringLiteral("::1::CF"));
    EXPECT_EQ(row->value(), QVariant(-3.0));
    EXPECT_EQ(row->unit(), QStringLiteral("uA AC+DC"));
    EXPECT_TRUE(row->noReading());
    EXPECT_EQ(row->status(), RESULT_NOT_PERFORMED);
    // Once it holds a number the row counts for the extremes, -3.0 being below 7.0, although
    // noReading is still true. That mark therefore cannot serve by itself to exclude a row.
    EXPECT_EQ(result->MinItem()->key(), QStringLiteral("::1::CF"));
    EXPECT_EQ(result->Status(), RESULT_NOT_PERFORMED);
}

TEST_F(ResultData, LoadReadsTheLeadingNumberOfMti)
{
    result->Load(parse(QStringLiteral("<ResultItem MTI=\"12abc\"><Status>1</Status></ResultItem>")), {});
    EXPECT_EQ(result->MTIID(), 12);
    // Loading again into the same result must put 0 in place of the earlier 12, not leave the old
    // number standing when the attribute is absent.
    result->Load(parse(QStringLiteral("<ResultItem><Status>1</Status></ResultItem>")), {});
    EXPECT_EQ(result->MTIID(), 0);
}

TEST_F(ResultData, AMeasurementWithoutKeyIsLeftOut)
{
    // A reading without a key is skipped silently and the rest of the document still loads, unlike
    // the damage in the next test, which fails the whole load.
    result->Load(parse(QStringLiteral("<ResultItem><Status>1</Status><Measurement><Description>lost</Description></Measurement>"
                                      "<Measurement Key=\"::ST\"><Description>kept</Description></Measurement></ResultItem>")),
        {});
    ASSERT_EQ(result->Count(), 1);
    EXPECT_EQ(result->Item(1)->Description(), QStringLiteral("kept"));
}

TEST_F(ResultData, DamagedDocumentsFailAndLeaveTheResultAsItWas)
{
    // number is the error expected from Load. hostError tells where it must have been recorded: in
    // the host's own error list, or as an error object whose source is CResultData.
    struct Case {
        const char* name;
        const char* xml;
        int32_t number;
        bool hostError;
        const char* named = nullptr; // what the error names
    };
    // The duplicate key shows that loading is stricter than adding: AddMeasurement merges a
    // repeated key, while a document holding one twice is refused. "1,5" is refused too, since the
    // comma is not read as a decimal sign.
    const Case cases[] = {
        {"wrong tag", "<Result><Status>1</Status></Result>", reserr::ResultLoad, true},
        // Renamed elements would load as nothing and be gone at the next save.
        {"a reading renamed", "<ResultItem><Status>1</Status><Measurment Key=\"::ST\"/></ResultItem>", HOST_E_LOAD_ELEMENT, false,
            "\"Measurment\""},
        {"a reading's value renamed",
            "<ResultItem><Status>1</Status><Measurement Key=\"::ST\"><Val ValueType=\"1\" VarType=\"Double\">1.5</Val>"
            "</Measurement></ResultItem>",
            HOST_E_LOAD_ELEMENT, false, "\"Val\""},
        {"a result moved into a result", "<ResultItem><Status>1</Status><Result><ResultItem/></Result></ResultItem>", HOST_E_LOAD_ELEMENT,
            false, "\"Result\""},
        {"two readings with one key", "<ResultItem><Status>1</Status><Measurement Key=\"::ST\"/><Measurement Key=\"::ST\"/></ResultItem>",
            457, false},
        {"status not a number", "<ResultItem><Status>good</Status></ResultItem>", com::vberr::TypeMismatch, false},
        {"value not a number",
            "<ResultItem><Status>1</Status><Measurement Key=\"::ST\"><Value ValueType=\"1\" VarType=\"Double\">1,5</Value>"
            "</Measurement></ResultItem>",
            com::vberr::TypeMismatch, false},
        {"figures with a limit that is no number",
            "<ResultItem><Status>1</Status><JudgedBy><Standard Source=\"Quorin\" Name=\"IEC 62353\" Type=\"1\">"
            "<Limit Key=\"::ST\" Caption=\"PE\" Unit=\"Ohm\" Upper=\"low\"/></Standard></JudgedBy></ResultItem>",
            HOST_E_LOAD_CONTENT, false},
        {"module setup of another plug-in",
            "<ResultItem><Status>1</Status><PlugInData PlugIn=\"XYZ\"><ModuleSetup/></PlugInData></ResultItem>", com::hr(0x8004A3C2),
            false},
    };
    for (const Case& c : cases) {
        const Ptr<CResultData> r = com::make<CResultData>();
        // Filled with a comment, a reading and an MTIID before loading, so that a Load which wrote
        // into the result before it had read the whole document would be caught by the checks at
        // the end.
        r->setComment(QStringLiteral("before"));
        r->AddMeasurement(reading(QStringLiteral("::1::B"), 0.5, RESULT_PASSED));
        r->setMTIID(4);
        const Ptr<ILoadContext> context = host::xmlService()->NewLoadContext();
        // The fakes live for the whole test, so the entries of the previous case have to go before
        // this one is counted.
        fakes.errors().hostErrors.clear();
        fakes.errors().errObjects.clear();
        try {
            r->Load(parse(QString::fromLatin1(c.xml)), context.query<com::IUnknown>());
            // Records the failure without leaving the loop, so the remaining checks and cases
            // still run.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
            if (c.named) {
                EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.named))) << c.name << ": " << e.description().toStdString();
            }
        }
        // Checked after a failure as well: Load must close the data block on the error path, or
        // the context would carry it into whatever is loaded next.
        EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("ORV480")), QString()) << c.name << ": the data block is closed";
        if (c.hostError) {
            // Two entries are expected, of kind 4 and then kind 1, so their order counts too.
            ASSERT_EQ(fakes.errors().hostErrors.size(), 2u) << c.name;
            EXPECT_EQ(fakes.errors().hostErrors[0].kind, 4);
            EXPECT_EQ(fakes.errors().hostErrors[1].kind, 1);
        } else {
            ASSERT_FALSE(fakes.errors().errObjects.empty()) << c.name;
            // Looks at the last entry because others may have been recorded before it.
            EXPECT_EQ(fakes.errors().errObjects.back().source, QStringLiteral("CResultData")) << c.name;
        }
        EXPECT_EQ(r->Comment(), QStringLiteral("before")) << c.name;
        EXPECT_EQ(r->Count(), 1) << c.name;
        EXPECT_EQ(r->Status(), RESULT_PASSED) << c.name;
        EXPECT_EQ(r->MTIID(), 4) << c.name;
    }
}

// A loaded result holds the module setup that was saved with it and no other: not the device's
// applied parts (a reprint would print module tables the run's report never had, and the next
// save would write them into the record), nor the setup the result held before it loaded.
TEST_F(ResultData, ALoadedResultHoldsTheModuleSetupSavedWithItAndNoOther)
{
    modfix::ScopedPlugIn plugIn;
    // Gives the device two modules, so that falling back on them would show: as a setup where null
    // is expected, or as a count of 2 where the saved setup has 1.
    plugIn->dut = setupOfTwo();
    const Ptr<IXmlElement> plain = parse(QStringLiteral("<ResultItem><Status>1</Status></ResultItem>"));
    result->Load(plain, {});
    EXPECT_FALSE(result->ModuleSetup()) << "the device's applied parts are not the result's";

    const Ptr<CModuleSetup> stored = com::make<CModuleSetup>();
    stored->Add(modfix::module(1, 1), 0);
    const Ptr<IXmlElement> withSetup = parse(QStringLiteral("<ResultItem><Status>1</Status></ResultItem>"));
    // The setup is saved into the document that owns withSetup, because a node has to belong to
    // the document it is appended to.
    withSetup->AppendChild(stored->Save(withSetup->OwnerDocument()));
    result->Load(withSetup, {});
    ASSERT_TRUE(result->ModuleSetup());
    EXPECT_EQ(result->ModuleSetup()->Count(), 1);

    // The same plain document as before, now loaded over a result that holds a setup: the absence
    // of a saved one must clear it.
    result->Load(plain, {});
    EXPECT_FALSE(result->ModuleSetup()) << "what it held before is not what was saved";
}

} // namespace
