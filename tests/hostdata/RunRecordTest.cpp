// The device under test and the record of a run in the sequence document: saved and read back,
// the run's record only with the results; older documents without them; values that are no times
// or numbers refused without changing the document.

#include "TestSupport.h"
#include "TextFiles.h"
#include "host/data/CSequenceDocument.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/ITestSetup.h"

#include <gtest/gtest.h>

namespace {

// Two tests save this record, and the refusal test looks up its times, state and second instrument
// ID as text in the saved XML. A value changed here has to be changed in that test's cases too.
RunRecord sampleRun()
{
    RunRecord run;
    run.operatorName = QStringLiteral("Jane Tester");
    run.started = QDateTime::fromString(QStringLiteral("2024-05-06T09:12:03+02:00"), Qt::ISODate);
    run.ended = QDateTime::fromString(QStringLiteral("2024-05-06T09:14:41+02:00"), Qt::ISODate);
    run.state = RUN_STOPPED;
    // The angle brackets and the ampersand must be escaped in the XML and come back unchanged.
    run.error = QStringLiteral("the analyzer <ORV 480> went & stayed silent");
    run.software = QStringLiteral("quorin-host 1.0.0, ORV480 Safety Analyzer 1.0.0");
    run.instruments << RunRecord::Instrument {1, QStringLiteral("ORV480"), QStringLiteral("ORV 480"), QStringLiteral("480123456"),
        QStringLiteral("1.20")}
                    << RunRecord::Instrument {
                           3, QStringLiteral("ORV480"), QStringLiteral("ORV 480"), QStringLiteral("480999999"), QStringLiteral("1.31")};
    return run;
}

class RunRecordTest : public ::testing::Test {
protected:
    void SetUp() override { hostobjects::load(); }
    testsupport::TempDir dir;
};

TEST_F(RunRecordTest, DeviceAndRunAreSavedAndReadBack)
{
    DeviceRecord device;
    // Each value starts with its own field's label, so attributes mixed up on the way would show,
    // and ends in quotes, ampersand and brackets that an attribute has to escape.
    for (const DeviceRecord::Field& f : DeviceRecord::fields()) device.values.insert(f.attribute, f.label + QStringLiteral(" \"x\" & <y>"));
    const QString path = dir.file(QStringLiteral("doc.xml"));
    {
        // The callback has no plug-in to give; the documents in these tests hold no test elements.
        CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
        doc.setDevice(device);
        doc.setRunRecord(sampleRun());
        doc.save(path, true);
    }
    CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
    doc.load(path);
    EXPECT_EQ(doc.device().values, device.values);
    const RunRecord& run = doc.runRecord();
    const RunRecord expected = sampleRun();
    EXPECT_EQ(run.operatorName, expected.operatorName);
    EXPECT_EQ(run.started, expected.started);
    // Times with different offsets compare equal when they name the same instant: 07:12:03 UTC
    // would pass the check above, so the offset of 7200 s is checked by itself.
    EXPECT_EQ(run.started.offsetFromUtc(), 2 * 3600) << "the local time of the test is kept with its offset";
    EXPECT_EQ(run.ended, expected.ended);
    // The literal pins the number that stands for RUN_STOPPED in a saved file.
    EXPECT_EQ(run.state, 5);
    EXPECT_EQ(run.error, expected.error);
    EXPECT_EQ(run.software, expected.software);
    ASSERT_EQ(run.instruments.size(), 2);
    EXPECT_EQ(run.instruments[1].id, 3);
    EXPECT_EQ(run.instruments[1].serialNo, QStringLiteral("480999999"));
    EXPECT_EQ(run.instruments[1].firmware, QStringLiteral("1.31"));

    // Without the results the document keeps the device but not the run.
    const QString definition = dir.file(QStringLiteral("definition.xml"));
    // The document still holds the run it loaded, so the second argument alone keeps the run out
    // of this file.
    doc.save(definition, false);
    const QString text = testsupport::readText(definition);
    EXPECT_TRUE(text.contains(QStringLiteral("<Device ")));
    EXPECT_FALSE(text.contains(QStringLiteral("<TestRun")));
}

TEST_F(RunRecordTest, AnOlderDocumentHasNothingRecorded)
{
    const QString path = dir.file(QStringLiteral("old.xml"));
    ASSERT_TRUE(testsupport::writeText(path, QStringLiteral("<QuorinSequence Version=\"1\"><Standards/><Elements/></QuorinSequence>")));
    CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
    doc.load(path);
    EXPECT_TRUE(doc.device().isEmpty());
    EXPECT_TRUE(doc.runRecord().isEmpty());
    // With no run recorded the state is -1, not the 0 of a zeroed number.
    EXPECT_EQ(doc.runRecord().state, -1);
}

// A record that does not read is refused with its reason, and the document keeps what it had.
TEST_F(RunRecordTest, ARecordThatDoesNotReadIsRefused)
{
    const QString good = dir.file(QStringLiteral("good.xml"));
    {
        CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
        doc.setRunRecord(sampleRun());
        doc.save(good, true);
    }
    const QString text = testsupport::readText(good);
    struct Case {
        const char* what;
        QString from, to;
        const char* reason;
    };
    // Each case spoils one value of a good file. The end time without its offset is still a
    // well-formed ISO time, so it is refused for the lacking offset alone.
    const Case cases[] = {
        {"a start that is no time", QStringLiteral("2024-05-06T09:12:03+02:00"), QStringLiteral("yesterday"), "start time \"yesterday\""},
        {"an end without its offset", QStringLiteral("2024-05-06T09:14:41+02:00"), QStringLiteral("2024-05-06T09:14:41"), "end time"},
        {"a state that is no number", QStringLiteral("State=\"5\""), QStringLiteral("State=\"stopped\""), "run state \"stopped\""},
        {"an instrument ID that is no number", QStringLiteral("ID=\"3\""), QStringLiteral("ID=\"three\""), "instrument ID \"three\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Were the text not there, the replacement would change nothing and the good file would be
        // loaded again without an error.
        ASSERT_TRUE(text.contains(c.from));
        const QString bad = dir.file(QStringLiteral("bad.xml"));
        // replace works in place, so it gets a copy and the next case starts from the good text
        // again.
        ASSERT_TRUE(testsupport::writeText(bad, QString(text).replace(c.from, c.to)));
        CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
        // The first load gives the document something to lose: state 5 and two instruments.
        doc.load(good);
        const auto error = testsupport::raised([&] { doc.load(bad); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), HOST_E_LOAD_CONTENT);
        EXPECT_TRUE(error->description().contains(QLatin1String(c.reason))) << error->description().toStdString();
        EXPECT_EQ(doc.runRecord().state, 5) << "the document keeps what it had";
        EXPECT_EQ(doc.runRecord().instruments.size(), 2);
    }
}

} // namespace
