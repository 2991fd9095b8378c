// The measurement: what its key says (limit key, test code), its value types and formats, the
// over-range value, judging against the standards, and its XML through the host's XML service.

#include "ResultFixtures.h"
#include "hostapi/HostErrors.h"
#include "quorinORV480/config/ConfigGlobals.h"
#include "quorinORV480/results/ResultErrors.h"

#include <gtest/gtest.h>

using namespace resfix;

namespace {

// Pins how a measurement takes its meaning from its key and its reading, how it is judged, and
// what survives a save and a load. Most tests get a filled object from the reading() helper,
// change or judge it, then compare its status, texts and fields. Order matters in several of them:
// flags act on a value already set, and a verdict holds until the next Evaluate, as a new value
// alone judges nothing. The XML tests go through the host's document type, and the error tests
// read what the fake host recorded while a call failed.
class Measurement : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so the error lists start afresh every time.
    // The save failure test relies on this when it counts two host errors without clearing first.
    modfix::ScopedHostFakes fakes;
};

// One key and what must be read from it: limitKey is the text limits are looked up by, testCode
// the number at the front of the key, 0 when there is none.
struct KeyCase {
    const char* key;
    const char* limitKey;
    int32_t testCode;
};

// The limit key comes from the last "::" part, cut before an earth point number, a "#" lead or a
// bracketed suffix. "::4::CF_AC#RA2 (F)" has the leading number 4 and the last part "CF_AC#RA2
// (F)", so it gives 4 and "::CF_AC". In "::2$4::B (E)" only the 2 before the "$" counts, and the
// letter in "::C::B_AC (E)" is no number, so the code is 0. A key without "::" has no limit key.
TEST_F(Measurement, KeysGiveLimitKeyAndTestCode)
{
    const KeyCase cases[] = {
        {"::ST", "::ST", 0},
        {"::ST_AC", "::ST_AC", 0},
        {"::ST3", "::ST", 0},
        {"::ST12", "::ST", 0},
        // an earth point behind the measurement type's suffix finds the suffix's limit
        {"::ST_AC2", "::ST_AC", 0},
        {"::ST_DCTOT11", "::ST_DCTOT", 0},
        {"::4::CF_AC#RA2 (F)", "::CF_AC", 4},
        {"::2$4::B (E)", "::B", 2},
        {"::13::CF", "::CF", 13},
        {"::7::B_AC", "::B_AC", 7},
        {"::5::BF_DC (f)", "::BF_DC", 5},
        {"::C::B_AC (E)", "::B_AC", 0},
        {"::BF_TOT (F)::BF_ACTOT (F)", "::BF_ACTOT", 0},
        {"plain", "", 0},
        {"", "", 0},
    };
    for (const KeyCase& c : cases) {
        const Ptr<CMeasurement> m = reading(QString::fromLatin1(c.key), 1.0);
        EXPECT_EQ(m->LimitKey(), QString::fromLatin1(c.limitKey)) << c.key;
        EXPECT_EQ(m->TestCode(), c.testCode) << c.key;
    }
}

// Inputs and results of one Initialize call. The reading text and the overRange flag are separate
// inputs, and the test code decides which of them can make the value type 5.
struct InitCase {
    int32_t testCode;
    const char* reading;
    bool overRange;
    int32_t valueType;
    const char* format;
};

// For test code 2 the text "OL" alone gives type 5, and the match is case sensitive, so "ol" stays
// type 1. For code 7 the text is ignored and only the flag counts: an empty text with the flag
// gives 5, "OL" without it gives 1. Code 0 stays type 1 even with the flag set.
TEST_F(Measurement, InitializeSetsTypeAndFormatByTestCode)
{
    const InitCase cases[] = {
        {2, "OL", false, 5, "0.000"},
        {2, "ol", false, 1, "0.000"},
        {14, "OL", true, 5, "0.000"},
        {14, "0.123", false, 1, "0.000"},
        {24, "", false, 3, ""},
        {7, "", true, 5, "##0.0"},
        {7, "OL", false, 1, "##0.0"},
        {0, "", true, 1, ""},
    };
    for (const InitCase& c : cases) {
        const Ptr<CMeasurement> m = com::make<CMeasurement>();
        // Leftovers are put in before Initialize, so the checks below tell a field that is reset
        // (unit, flags) from one that is left alone (status). On a fresh object both would look
        // the same.
        m->setStatus(RESULT_FAILED);
        m->setUnit(QStringLiteral("old"));
        m->setFlags(QStringLiteral("O"));
        m->Initialize(QStringLiteral("::ST"), QStringLiteral("Earth"), c.testCode, {}, QString::fromLatin1(c.reading), c.overRange);
        EXPECT_EQ(m->ValueType(), c.valueType) << c.testCode << " " << c.reading;
        EXPECT_EQ(m->ValueFormat(), QString::fromLatin1(c.format)) << c.testCode;
        // The reading text is not stored as the value: even "0.123" leaves 0 here, so a caller has
        // to set the value after Initialize.
        EXPECT_EQ(m->value(), QVariant::fromValue<short>(0));
        EXPECT_EQ(m->Unit(), QString());
        EXPECT_EQ(m->Flags(), QString());
        EXPECT_EQ(m->Status(), RESULT_FAILED) << "the status is left as it was";
    }
}

TEST_F(Measurement, InitializeFromASourceCopiesItsReadingButNotItsKey)
{
    // The source is given 0.0, but its "O" flag turns that into 99999, and this is the number the
    // copy must show.
    const Ptr<CMeasurement> source = reading(QStringLiteral("::3::BF_AC"), 0.0, RESULT_PASSED, QStringLiteral("O"));
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    // Test code 0 on its own would give an empty format, as the table in the test above shows, so
    // the "##0.0" expected below can only come from the source. The description comes from the
    // argument instead.
    m->Initialize(QStringLiteral("::3::BF_AC"), QStringLiteral("Test Group"), 0, source, QString(), false);
    EXPECT_EQ(m->value(), QVariant(99999));
    EXPECT_EQ(m->Flags(), QStringLiteral("O"));
    EXPECT_EQ(m->Unit(), QStringLiteral("uA"));
    EXPECT_EQ(m->ValueType(), MEASUREMENT_VALUE_RAW);
    EXPECT_EQ(m->ValueFormat(), QStringLiteral("##0.0"));
    EXPECT_EQ(m->Description(), QStringLiteral("Test Group"));
}

TEST_F(Measurement, OverRangeFlagMakesTheValue99999AndExplainsItself)
{
    const Ptr<CMeasurement> m = reading(QStringLiteral("::1::CF_AC"), 12.5, RESULT_PASSED, QStringLiteral("O"));
    EXPECT_EQ(m->value(), QVariant(99999)) << "flags are set after the value";
    EXPECT_EQ(m->ToolTipText(), QStringLiteral("Measurement overflow."));
    // Each capital "O" adds its own sentence, joined by a space, and the "x" between them adds
    // nothing.
    m->setFlags(QStringLiteral("OxO"));
    EXPECT_EQ(m->ToolTipText(), QStringLiteral("Measurement overflow. Measurement overflow."));
    // The value has to be set again because the flag replaced the 12.5 with 99999. The 3.0 is
    // stored as given although "OxO" is still set at this point: it is setting the flags that
    // changes the value, not setting the value.
    m->setValue(3.0);
    m->setFlags(QStringLiteral("o"));
    EXPECT_EQ(m->value(), QVariant(3.0)) << "a lower-case o is no overflow";
    EXPECT_EQ(m->ToolTipText(), QString());
}

TEST_F(Measurement, VerdictReadsAsPassOrFailOrNone)
{
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    // Test code 24 gives value type 3, the type for which Value() returns a verdict text. value()
    // still returns what was stored.
    m->Initialize(QStringLiteral("::ST"), QStringLiteral("ECG"), 24, {}, QString(), false);
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant::fromValue<short>(-1), "Pass"},
        {QVariant(true), "Pass"},
        {QVariant(1), "Pass"},
        {QVariant(), "Not judged"}, // nobody judged the waveform
        {QVariant(0), "Fail"},
        {QVariant(false), "Fail"},
    };
    // An empty value must be told apart from 0 before any conversion to a number, otherwise a
    // waveform nobody judged would read as "Fail".
    for (const auto& [value, text] : cases) {
        m->setValue(value);
        EXPECT_EQ(m->Value().toString(), QString::fromLatin1(text)) << value.toString().toStdString();
    }
    // Initializing the same object again with test code 2 moves it back to type 1, and Value()
    // then returns the number unchanged.
    m->Initialize(QStringLiteral("::ST"), QStringLiteral("Earth"), 2, {}, QString(), false);
    m->setValue(0.25);
    EXPECT_EQ(m->Value(), QVariant(0.25)) << "other types give the value itself";
}

// Limits are looked up by the limit key, here "::CF_AC" out of "::1::CF_AC#RA1 (F)". IEC 62353 has
// an upper limit of 10, so 20 fails there and passes under IEC 60601, while 0.5 is too low for IEC
// 60601 only. The failed name shows which rule was used: with the "O" flag, 0.1 is judged as 99999
// and fails IEC 62353, whereas 0.1 itself would have been too low for IEC 60601.
TEST_F(Measurement, EvaluateJudgesAgainstTheSelectedStandards)
{
    const Ptr<CLimitData> limits = twoStandards();
    const Ptr<IStandards> both = selection({QStringLiteral("IEC 62353"), QStringLiteral("IEC 60601")});
    struct Case {
        QVariant value;
        QString flags;
        Ptr<IStandards> selected;
        int32_t status;
        QString failed;
    };
    const Case cases[] = {
        {5.0, {}, both, RESULT_PASSED, {}},
        {20.0, {}, both, RESULT_FAILED, QStringLiteral("IEC 62353")},
        {20.0, {}, selection({QStringLiteral("IEC 60601")}), RESULT_PASSED, {}},
        {0.5, {}, both, RESULT_FAILED, QStringLiteral("IEC 60601")},
        // stored, judged and printed as 99999
        {0.1, QStringLiteral("O"), both, RESULT_FAILED, QStringLiteral("IEC 62353")},
        // a negative reading is judged by its size against an upper limit
        {-20.0, {}, both, RESULT_FAILED, QStringLiteral("IEC 62353")},
        {-5.0, {}, selection({QStringLiteral("IEC 62353")}), RESULT_PASSED, {}},
        // a selected standard the limit data does not hold judges nothing: not judged
        {5.0, {}, selection({QStringLiteral("AS/NZS 3551")}), RESULT_NOT_PERFORMED, {}},
        // a row whose reading was not taken is never judged
        {5.0, QStringLiteral("N"), both, RESULT_NOT_PERFORMED, {}},
    };
    for (const Case& c : cases) {
        const Ptr<CMeasurement> m = reading(QStringLiteral("::1::CF_AC#RA1 (F)"), c.value, RESULT_NOT_PERFORMED, c.flags);
        m->Evaluate(limits, c.selected);
        EXPECT_EQ(m->Status(), c.status) << c.value.toString().toStdString() << " " << c.flags.toStdString();
        EXPECT_EQ(m->FailedStandard(), c.failed) << c.value.toString().toStdString();
    }
}

// A reading that no selected standard can judge is not judged (0), never passed: its key has no
// limit item, or the item has no value.
TEST_F(Measurement, AReadingNoStandardJudgesIsNotJudged)
{
    const Ptr<CLimitData> limits = twoStandards(); // IEC 62353 ::CF_AC upper 10, ::ST upper 0.3
    // This is the standard inside the limit data, not a separate one, so the item added to it next
    // is seen when Evaluate is given the same limits.
    const Ptr<IStandard> held = limits->Standards()->Item(0, kQuorin, QStringLiteral("IEC 62353"));
    // Adds an item that exists but has neither an upper nor a lower limit. Finding an item is
    // therefore not enough for a pass.
    addLimit(held, QStringLiteral("::BF_AC"), std::nullopt, std::nullopt);
    const Ptr<IStandards> iec = selection({QStringLiteral("IEC 62353")});
    struct Case {
        const char* name;
        QString key;
        QVariant value;
        int32_t status;
    };
    const Case cases[] = {
        {"limit with a value", QStringLiteral("::ST"), 0.1, RESULT_PASSED},
        {"no limit item for the key", QStringLiteral("::2::B_AC"), 0.1, RESULT_NOT_PERFORMED},
        {"limit item without a value", QStringLiteral("::2::BF_AC"), 0.1, RESULT_NOT_PERFORMED},
        {"no value", QStringLiteral("::ST"), QVariant(), RESULT_NOT_PERFORMED},
        {"a text that is no number", QStringLiteral("::ST"), QStringLiteral("abc"), RESULT_NOT_PERFORMED},
    };
    for (const Case& c : cases) {
        // The reading starts as passed, so a result of not performed proves that Evaluate took the
        // old verdict away and did not just leave the status untouched.
        const Ptr<CMeasurement> m = reading(c.key, c.value, RESULT_PASSED);
        m->Evaluate(limits, iec);
        EXPECT_EQ(m->Status(), c.status) << c.name;
    }
}

// A composite reading between a standard's d.c. and a.c. figures is not judged, and keeps the
// standard's reason: also beside a standard that passes it, in its tooltip and through a save
// and load; judged again within the d.c. figure, it passes and the reason is gone.
TEST_F(Measurement, AReadingAStandardCannotJudgeKeepsTheReason)
{
    const Ptr<CLimitData> limits = twoStandards(); // IEC 62353 ::ST upper 0.3
    const Ptr<IStandard> iec601 = limits->Standards()->Item(0, kQuorin, QStringLiteral("IEC 60601"));
    // These two figures make three ranges for a "::BF" reading under IEC 60601. Up to 10 it passes
    // even if all of it is d.c., above 100 it fails in any case, and between them, as with 60, the
    // answer depends on a d.c. part that is not known.
    addLimit(iec601, QStringLiteral("::BF"), 100.0f);
    addLimit(iec601, QStringLiteral("::BF_DC"), 10.0f);
    // IEC 62353 gets the 100 but no "::BF_DC" item, so on its own it passes 60. With both
    // standards selected, the one that cannot judge outweighs that pass.
    addLimit(limits->Standards()->Item(0, kQuorin, QStringLiteral("IEC 62353")), QStringLiteral("::BF"), 100.0f);
    const QString why = QStringLiteral("the d.c. part was not measured: measure in DC mode");

    for (const QStringList& chosen :
        {QStringList {QStringLiteral("IEC 60601")}, {QStringLiteral("IEC 62353"), QStringLiteral("IEC 60601")}}) {
        const Ptr<CMeasurement> m = reading(QStringLiteral("::2::BF"), 60.0, RESULT_PASSED);
        m->Evaluate(limits, selection(chosen));
        EXPECT_EQ(m->Status(), RESULT_NOT_PERFORMED) << chosen.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m->NotJudgedReason(), why);
        // Only the end of the tooltip is compared, so other text may stand before the reason.
        EXPECT_TRUE(m->ToolTipText().endsWith(why)) << m->ToolTipText().toStdString();
    }

    const Ptr<CMeasurement> m = reading(QStringLiteral("::2::BF"), 60.0, RESULT_PASSED);
    m->Evaluate(limits, selection({QStringLiteral("IEC 60601")}));
    const Ptr<IXmlElement> saved = m->Save(newDocument());
    // The reason is written as a last child only while there is one. The same list is checked
    // again without it after the reading has passed.
    EXPECT_EQ(childNames(saved), QStringLiteral("Description,Value,Unit,Status,NotJudgedReason"));
    const Ptr<CMeasurement> back = com::make<CMeasurement>();
    back->Load(parse(xmlOf(saved)), {});
    EXPECT_EQ(back->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(back->NotJudgedReason(), why);

    // The loaded object still holds its old reason here. Evaluate must clear it on a pass (8 is
    // within 10) and also on a clear failure (150 is above 100), or a stale reason would stay
    // beside a real verdict.
    back->setValue(8.0);
    back->Evaluate(limits, selection({QStringLiteral("IEC 60601")}));
    EXPECT_EQ(back->Status(), RESULT_PASSED);
    EXPECT_EQ(back->NotJudgedReason(), QString());
    EXPECT_EQ(childNames(back->Save(newDocument())), QStringLiteral("Description,Value,Unit,Status"));
    back->setValue(150.0);
    back->Evaluate(limits, selection({QStringLiteral("IEC 60601")}));
    EXPECT_EQ(back->Status(), RESULT_FAILED);
    EXPECT_EQ(back->NotJudgedReason(), QString());
}

TEST_F(Measurement, ARowWithoutAReadingIsEmptyNotJudgedAndSaysSo)
{
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    // A row without a reading is marked by the flag "N" and an empty value, not by 0, which would
    // look like a measured zero.
    m->InitializeNoReading(QStringLiteral("::1::CF#2"), QStringLiteral("LL"), 10, QStringLiteral("uA"));
    EXPECT_FALSE(m->value().isValid());
    EXPECT_EQ(m->flags(), QStringLiteral("N"));
    EXPECT_TRUE(m->noReading());
    EXPECT_EQ(m->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(m->ToolTipText(), QStringLiteral("No reading was taken."));
    m->Evaluate(twoStandards(), selection({QStringLiteral("IEC 62353")}));
    EXPECT_EQ(m->Status(), RESULT_NOT_PERFORMED);

    // Saved and loaded back as it was.
    const Ptr<CMeasurement> back = com::make<CMeasurement>();
    back->Load(m->Save(newDocument()), {});
    EXPECT_TRUE(back->noReading());
    EXPECT_FALSE(back->value().isValid());
    EXPECT_EQ(back->Status(), RESULT_NOT_PERFORMED);

    // A row that held a reading keeps it and is no longer passed; a failure stays.
    const Ptr<CMeasurement> passed = reading(QStringLiteral("::1::CF"), 4.0, RESULT_PASSED);
    // Marking a reading as missing adds "N" behind the flags already there, so "O" becomes "ON",
    // and keeps the number. A pass is withdrawn because nothing supports it any more, but a
    // failure is never softened.
    passed->markReadingMissing();
    EXPECT_EQ(passed->value(), QVariant(4.0));
    EXPECT_EQ(passed->flags(), QStringLiteral("N"));
    EXPECT_EQ(passed->Status(), RESULT_NOT_PERFORMED);
    const Ptr<CMeasurement> failed = reading(QStringLiteral("::1::CF"), 40.0, RESULT_FAILED, QStringLiteral("O"));
    failed->markReadingMissing();
    EXPECT_EQ(failed->flags(), QStringLiteral("ON"));
    EXPECT_EQ(failed->Status(), RESULT_FAILED);
}

TEST_F(Measurement, JudgingThatFailsLeavesTheMeasurementNotJudged)
{
    const Ptr<CMeasurement> m = reading(QStringLiteral("::ST"), 0.1, RESULT_PASSED);
    // Evaluate must not let the error out, since an exception here would fail the test. The
    // earlier pass may not survive either, because judging did not finish.
    m->Evaluate(com::make<BrokenLimits>(), selection({QStringLiteral("IEC 62353")}));
    EXPECT_EQ(m->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(m->FailedStandard(), QString());
    m->Evaluate(nullptr, selection({QStringLiteral("IEC 62353")}));
    EXPECT_EQ(m->Status(), RESULT_NOT_PERFORMED) << "no limit data: nothing to judge it by";
}

// ---- XML ----

TEST_F(Measurement, SaveAndLoadKeepEveryField)
{
    // The 0.4 becomes 99999 through the "O" flag, and that number is what gets saved, so the
    // original reading cannot come back from the file.
    const Ptr<CMeasurement> m = reading(QStringLiteral("::2$4::B_AC#LA1 (E)"), 0.4, RESULT_FAILED, QStringLiteral("O"));
    m->setDescription(QStringLiteral("     LA"));
    const Ptr<IXmlElement> saved = m->Save(newDocument());
    ASSERT_TRUE(saved);
    EXPECT_EQ(
        attributesOf(saved, {QStringLiteral("Key"), QStringLiteral("Flags")}), QStringLiteral("Key=\"::2$4::B_AC#LA1 (E)\" Flags=\"O\""));
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("Format")), QStringLiteral("##0.0"));
    EXPECT_EQ(childNames(saved), QStringLiteral("Description,Value,Unit,Status"));

    // Saved and loaded three times over: the lead description keeps one indent.
    Ptr<IXmlElement> element = saved;
    Ptr<CMeasurement> back;
    // Every round goes through XML text and a new object, so nothing can survive in memory. Load
    // indents a lead row that has no indent; doing so without checking would add five more spaces
    // each time.
    for (int round = 0; round < 3; ++round) {
        back = com::make<CMeasurement>();
        back->Load(parse(xmlOf(element)), {});
        element = back->Save(newDocument());
    }
    EXPECT_EQ(back->Key(), m->Key());
    EXPECT_EQ(back->Description(), QStringLiteral("     LA"));
    EXPECT_EQ(back->value(), QVariant(99999));
    EXPECT_EQ(back->ValueType(), m->ValueType());
    EXPECT_EQ(back->ValueFormat(), QStringLiteral("##0.0"));
    EXPECT_EQ(back->Unit(), QStringLiteral("uA"));
    EXPECT_EQ(back->Flags(), QStringLiteral("O"));
    EXPECT_EQ(back->Status(), RESULT_FAILED);
    // The limit key is not among the saved children; it follows from the loaded key,
    // "::2$4::B_AC#LA1 (E)".
    EXPECT_EQ(back->LimitKey(), QStringLiteral("::B_AC"));
}

// The "#" lead part of the key decides whether the indent of five spaces is added: "::1::CF#RA1"
// gets it, "::1::CF" does not. Both elements also show that Load accepts one without a value, unit
// or status.
TEST_F(Measurement, LoadIndentsALeadDescriptionSavedWithoutIndent)
{
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    m->Load(parse(QStringLiteral("<Measurement Key=\"::1::CF#RA1\"><Description>RA</Description></Measurement>")), {});
    EXPECT_EQ(m->Description(), QStringLiteral("     RA"));
    m->Load(parse(QStringLiteral("<Measurement Key=\"::1::CF\"><Description>Mod</Description></Measurement>")), {});
    EXPECT_EQ(m->Description(), QStringLiteral("Mod"));
}

TEST_F(Measurement, EmptyUnitAndFlagsAreLeftOutOfTheElement)
{
    // With an empty unit the Unit child is left out, but an empty description still gets its
    // child, so the two are not treated alike.
    const Ptr<CMeasurement> m = reading(QStringLiteral("::ST"), 0.1, RESULT_PASSED, {}, 2, {});
    m->setDescription(QString());
    const Ptr<IXmlElement> saved = m->Save(newDocument());
    EXPECT_FALSE(saved->HasAttribute(QStringLiteral("Flags")));
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("Format")), QStringLiteral("0.000"));
    EXPECT_EQ(childNames(saved), QStringLiteral("Description,Value,Status"));
}

// A load must be all or nothing. In the cases with a bad child, the valid description "new" stands
// before it, so a Load that stored each field as it read it would already have lost the old
// description when the error came.
TEST_F(Measurement, DamagedElementsRaiseAndChangeNothing)
{
    struct Case {
        const char* xml;
        int32_t number;
    };
    const Case cases[] = {
        {"<Result Key=\"::ST\"/>", reserr::MeasurementLoad},
        {"<Measurement/>", reserr::MeasurementLoad},
        {"<Measurement Key=\"\"><Description>x</Description></Measurement>", reserr::MeasurementLoad},
        {"<Measurement Key=\"::ST\"><Description>new</Description><Value ValueType=\"1\" VarType=\"Double\">lots</Value></Measurement>",
            com::vberr::TypeMismatch},
        {"<Measurement Key=\"::ST\"><Description>new</Description><Status>passed</Status></Measurement>", com::vberr::TypeMismatch},
        // A child it does not read (renamed, or moved here) would be gone at the next save.
        {"<Measurement Key=\"::ST\"><Description>new</Description><Val ValueType=\"1\" VarType=\"Double\">2</Val></Measurement>",
            HOST_E_LOAD_ELEMENT},
        {"<Measurement Key=\"::ST\"><Description>new</Description><Measurement Key=\"::ST2\"/></Measurement>", HOST_E_LOAD_ELEMENT},
    };
    for (const Case& c : cases) {
        const Ptr<CMeasurement> m = reading(QStringLiteral("::1::BF"), 0.7, RESULT_PASSED);
        // The fakes live for the whole test, so without clearing, errors from earlier cases would
        // be counted in the sizes checked below.
        fakes.errors().hostErrors.clear();
        fakes.errors().errObjects.clear();
        try {
            m->Load(parse(QString::fromLatin1(c.xml)), {});
            ADD_FAILURE() << "loaded " << c.xml;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.xml;
        }
        // A wrong element name and a missing or empty key are reported to the host twice, once
        // when raised and once when passed on. The other failures leave one entry in the error
        // objects instead.
        if (c.number == reserr::MeasurementLoad) {
            ASSERT_EQ(fakes.errors().hostErrors.size(), 2u) << c.xml;
            EXPECT_EQ(fakes.errors().hostErrors[0].kind, 4);
            EXPECT_EQ(fakes.errors().hostErrors[0].source, QStringLiteral("CMeasurement"));
            EXPECT_EQ(fakes.errors().hostErrors[1].kind, 1) << "passed on again by the handler";
        } else {
            EXPECT_EQ(fakes.errors().errObjects.size(), 1u) << c.xml;
        }
        EXPECT_EQ(m->Key(), QStringLiteral("::1::BF")) << c.xml;
        EXPECT_EQ(m->Description(), QStringLiteral("Reading ::1::BF")) << c.xml;
        EXPECT_EQ(m->value(), QVariant(0.7)) << c.xml;
        EXPECT_EQ(m->Status(), RESULT_PASSED) << c.xml;
    }
}

// The failure inside the measurement is recorded first under its own number and then replaced by
// the general result number, which is the only one the caller catches. The detail can be found
// only in the host's error list.
TEST_F(Measurement, SaveIntoADocumentWithoutElementsReportsAFailedResultSave)
{
    const Ptr<CMeasurement> m = reading(QStringLiteral("::ST"), 0.1);
    try {
        m->Save(com::make<BarrenDocument>());
        ADD_FAILURE() << "saved";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), reserr::ResultSave);
    }
    // Asserting the size first ends the test before the entries are read by index, which would be
    // out of bounds in a shorter list.
    ASSERT_EQ(fakes.errors().hostErrors.size(), 2u);
    EXPECT_EQ(fakes.errors().hostErrors[0].number, reserr::MeasurementSave);
    EXPECT_EQ(fakes.errors().hostErrors[1].number, reserr::ResultSave);
    EXPECT_EQ(fakes.errors().hostErrors[1].kind, 4);
}

} // namespace
