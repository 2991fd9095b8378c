// The report of results printed through the host's element bases: each reading with its verdict,
// an over-range reading as OL, module readings in module order, the comment and how a run ended
// under its test, headings with their tests' verdicts, a family of tests in one table, and the
// head and overall verdict that a sequence document's report opens with.

#include "ResultFixtures.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/SequenceReport.h"
#include "host/services/CReport.h"
#include "host/services/ReportMarkup.h"
#include "host/services/ReportRenderer.h"
#include "host/services/RunVerdict.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/IResultFigures.h"
#include "hostapi/IResultOutcome.h"
#include "hostapi/ITestSetup.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/MResultFigures.h"
#include "quorinORV480/results/MResultReport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace resfix;

namespace {

using report::Verdict;

// A test as the host keeps it: the host's element base holding the result (and limit data).
Ptr<ITestElement> hostTest(const QString& name, const Ptr<IResultData>& result, const Ptr<ILimitData>& limits = {})
{
    const Ptr<IHostTestElement> e = com::createObject<IHostTestElement>(CLSID_CHostTestElement);
    e->Initialize(QStringLiteral("ORV480"), 1010, 1);
    e->Info()->setName(name);
    e->setResult(result);
    if (limits) e->setLimits(limits);
    return e.query<ITestElement>();
}

Ptr<ITestElement> hostGroup(const QString& name, const QList<Ptr<ITestElement>>& children, const Ptr<IResultData>& result = {})
{
    const Ptr<IHostTestContainer> g = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
    g->Initialize(QStringLiteral("ORV480"), 1000, 1000);
    g->Info()->setName(name);
    g->setResult(result);
    for (const Ptr<ITestElement>& c : children) g->Add(c, {}, 0);
    return g.query<ITestElement>();
}

// The plain text of each row of the composed document's tables, cells joined by "|".
QStringList composedRows(const Ptr<CReport>& writer)
{
    QStringList out;
    for (const report::Block& b : ReportRenderer::compose(writer->document()).blocks) {
        if (b.kind != report::Block::Kind::Table) {
            out << QStringLiteral("text: ") + b.text;
            continue;
        }
        for (const QList<report::Row>* rows : {&b.header, &b.rows})
            for (const report::Row& row : *rows) {
                QStringList cells;
                for (const report::Cell& c : row) cells << ReportMarkup::plainText(c).trimmed();
                while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
                out << cells.join(QLatin1Char('|'));
            }
    }
    return out;
}

const report::Block* readingsOf(const Ptr<CReport>& writer)
{
    for (const report::Block& b : writer->document().blocks)
        if (b.role == report::Block::Role::Readings) return &b;
    return nullptr;
}

// A result that says how its run ended, as the plug-in's results do; the rest (its figures too) is
// the result's.
class EndedResult : public com::Object<IResultData, IResultOutcome, IResultFigures> {
public:
    EndedResult(Ptr<CResultData> result, int32_t outcome, QString text) :
        m_result(std::move(result)), m_outcome(outcome), m_text(std::move(text))
    {
    }
    int32_t Outcome() override { return m_outcome; }
    QString OutcomeText() override { return m_text; }
    QString Comment() override { return m_result->Comment(); }
    void setComment(const QString& comment) override { m_result->setComment(comment); }
    bool HasDialog() override { return false; }
    int32_t Status() override { return m_result->Status(); }
    Ptr<IMeasurement> Measurement(const QVariant& index) override { return m_result->Measurement(index); }
    int32_t MeasurementCount() override { return m_result->MeasurementCount(); }
    QVariant ServiceRecord() override { return {}; }
    int32_t MTIID() override { return m_result->MTIID(); }
    Ptr<IDialog> CreateDialog() override { return {}; }
    void Load(const Ptr<IXmlElement>&, const HostObject&) override { }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&) override { return {}; }
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override { m_result->PrintReport(report, option); }
    Ptr<IStandards> JudgedBy() override { return m_result->JudgedBy(); }
    void setJudgedBy(const Ptr<IStandards>& standards) override { m_result->setJudgedBy(standards); }

private:
    Ptr<CResultData> m_result;
    int32_t m_outcome;
    QString m_text;
};

class ReportVerdicts : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    const Ptr<CLimitData> limits = twoStandards();
    const Ptr<IStandards> run = selection({QStringLiteral("IEC 62353"), QStringLiteral("IEC 60601")});

    void TearDown() override { MResultReport::EndOfTest(); }

    Ptr<CMeasurement> judged(const QString& key, double value, const QString& flags = {})
    {
        const Ptr<CMeasurement> m = reading(key, value, RESULT_NOT_PERFORMED, flags);
        m->setDescription(QStringLiteral("Module ") + key.section(QStringLiteral("::"), 1, 1));
        m->Evaluate(limits, run);
        return m;
    }
};

// Every reading row carries its verdict in a column of its own and its limits with their sense and
// unit; the readings of modules follow the modules' order; an over-range reading reads OL and,
// above a limit, is framed as a failure.
TEST_F(ReportVerdicts, EveryReadingCarriesItsVerdictInModuleOrder)
{
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(QStringLiteral("uA"));
    result->AddMeasurement(judged(QStringLiteral("::2::CF_AC"), 4.2));
    result->AddMeasurement(judged(QStringLiteral("::1::CF_AC"), 12.0));
    result->AddMeasurement(judged(QStringLiteral("::3::CF_AC"), 0.0, QStringLiteral("O")));
    // No selected standard has a limit for ::B: taken, not judged.
    const Ptr<CMeasurement> unjudged = reading(QStringLiteral("::4::B"), 3.0, RESULT_NOT_PERFORMED);
    unjudged->setDescription(QStringLiteral("Module 4"));
    result->AddMeasurement(unjudged);
    // A reading of the walk that was not taken.
    const Ptr<CMeasurement> missing = reading(QStringLiteral("::5::CF_AC"), QString(), RESULT_NOT_PERFORMED, QStringLiteral("N"));
    missing->setDescription(QStringLiteral("Module 5"));
    result->AddMeasurement(missing);
    // The heading row of a module's leads holds no reading.
    const Ptr<CMeasurement> leads = reading(QStringLiteral("::6::_"), QStringLiteral(" "), 1);
    leads->setDescription(QStringLiteral("ECG"));
    result->AddMeasurement(leads);
    ASSERT_EQ(result->Status(), RESULT_FAILED);

    const Ptr<CReport> writer = com::make<CReport>();
    const Ptr<ITestElement> test = hostTest(QStringLiteral("Patient leakage"), result, limits);
    test->PrintReport(writer, {});

    const QStringList expected {
        "Patient leakage||FAIL",
        "|Result:|Value|Unit|Limit|Standard|Verdict",
        "|Module 1|12.0|uA|≤ 10 uA|IEC 62353|FAIL",
        "||||1 to 50 uA|IEC 60601",
        "|Module 2|4.2|uA|≤ 10 uA|IEC 62353|PASS",
        "||||1 to 50 uA|IEC 60601",
        "|Module 3|OL|uA|≤ 10 uA|IEC 62353|OVER RANGE",
        "||||1 to 50 uA|IEC 60601",
        "|Module 4|3.0|uA|||NOT JUDGED",
        "|Module 5|—|uA|≤ 10 uA|IEC 62353|NOT MEASURED",
        "||||1 to 50 uA|IEC 60601",
        "|ECG||uA",
    };
    EXPECT_EQ(composedRows(writer), expected) << composedRows(writer).join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(writer->toHtml().contains(QStringLiteral("99999"))) << "an over-range reading never prints as a number";

    const report::Block* table = readingsOf(writer);
    ASSERT_TRUE(table);
    QList<bool> failed;
    for (const report::RowMark& m : table->marks) failed << m.failed;
    EXPECT_EQ(failed, (QList<bool> {true, false, false, false, true, false, false, false, false, false})) << "failures framed: 12.0 and OL";
    // The standard is a plain cell, not a framed box; a unit and a limit stay on one line.
    ASSERT_EQ(table->columns.size(), 7);
    EXPECT_FALSE(table->columns[5].framed || table->columns[5].bold);
    EXPECT_TRUE(table->columns[3].noWrap && table->columns[4].noWrap);
    EXPECT_EQ(table->verdictColumn, 6);
    EXPECT_EQ(writer->document().blocks.first().verdict, Verdict::Fail);

    test->Terminate();
}

// A table whose rows are not the result's measurements is printed as it came.
TEST_F(ReportVerdicts, RowsThatAreNotTheMeasurementsAreLeftAsTheyCame)
{
    const Ptr<CResultData> result = com::make<CResultData>();
    result->AddMeasurement(judged(QStringLiteral("::1::CF_AC"), 4.0));
    const Ptr<CReport> writer = com::make<CReport>();
    const Ptr<ITestElement> foreign = hostTest(QStringLiteral("Foreign"), result, limits);
    writer->BeginElement(QStringLiteral("Foreign"), QString(), foreign, false);
    writer->BeginResult();
    writer->PrintTable(QStringLiteral("<560|<2240|>1000;"), QString(), QStringLiteral("|      Something else|1.0;"), 0);
    writer->EndResult(result);
    writer->EndElement();
    EXPECT_EQ(readingsOf(writer), nullptr);
    EXPECT_EQ(composedRows(writer), (QStringList {"Foreign||PASS", "|Something else|1.0"}));
    foreign->Terminate();
}

// The result's comment and how its run ended stand under its test; a test stopped or cut off by
// the analyzer says so in its heading unless it failed.
TEST_F(ReportVerdicts, CommentAndHowTheRunEndedStandUnderTheTest)
{
    struct Case {
        int32_t outcome;
        const char* text;
        double value;
        const char* verdict;
        const char* note;
    };
    const Case cases[] = {
        {resoutcome::Complete, "", 4.0, "PASS", nullptr},
        {resoutcome::Stopped, "", 4.0, "STOPPED", "Stopped by the operator."},
        {resoutcome::AnalyzerError, "Instrument is not responding", 4.0, "ANALYZER ERROR", "Analyzer error: Instrument is not responding"},
        {resoutcome::NoReading, "", 4.0, "NOT MEASURED", "No reading was taken."},
        {resoutcome::Incomplete, "2 of 5 leads", 4.0, "INCOMPLETE", "Incomplete: 2 of 5 leads"},
        {resoutcome::Stopped, "", 12.0, "FAIL", "Stopped by the operator."},
        // The operator's abort and discard keep the reading with its verdict, and say so.
        {resoutcome::Aborted, "", 4.0, "STOPPED", "Aborted by the operator."},
        {resoutcome::Aborted, "", 12.0, "FAIL", "Aborted by the operator."},
        {resoutcome::Discarded, "", 4.0, "INCOMPLETE", "Discarded by the operator."},
        {resoutcome::Discarded, "", 12.0, "FAIL", "Discarded by the operator."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        const Ptr<CResultData> inner = com::make<CResultData>();
        inner->AddMeasurement(judged(QStringLiteral("::1::CF_AC"), c.value));
        inner->setComment(QStringLiteral("Lead re-seated"));
        // Judged by IEC 62353, as its run left it.
        inner->setJudgedBy(MResultFigures::Of(limits, selection({QStringLiteral("IEC 62353")})));
        const Ptr<EndedResult> result = com::make<EndedResult>(inner, c.outcome, QString::fromUtf8(c.text));
        const Ptr<CReport> writer = com::make<CReport>();
        const Ptr<ITestElement> test = hostTest(QStringLiteral("Direct leakage"), result);
        test->PrintReport(writer, {});
        const QStringList rows = composedRows(writer);
        ASSERT_GE(rows.size(), 4);
        EXPECT_EQ(rows.first(), QStringLiteral("Direct leakage||") + QLatin1String(c.verdict));
        EXPECT_EQ(rows[3], QStringLiteral("text: Comment: Lead re-seated"));
        if (c.note) {
            EXPECT_EQ(rows.value(4), QStringLiteral("text: ") + QLatin1String(c.note));
        } else {
            EXPECT_EQ(rows.size(), 4);
        }
        const bool ended = c.outcome == resoutcome::Stopped || c.outcome == resoutcome::AnalyzerError;
        ASSERT_EQ(writer->runEvents().size(), ended ? 1 : 0);
        if (ended) {
            EXPECT_EQ(writer->runEvents().first().test, QStringLiteral("Direct leakage"));
        }
        test->Terminate();
    }
}

// How a run ended early decides its one verdict with what was measured: an abort or a discard
// keeps each reading's verdict and never passes, a session that never opened names its cause and is
// not the operator's stop, a test that does not apply to the device is not applicable.
TEST_F(ReportVerdicts, HowARunEndedEarlyDecidesItsOneVerdict)
{
    struct Case {
        const char* name;
        int32_t outcome;
        const char* text;
        double value; // -1: no reading
        bool ofTheGroup; // the outcome is the group's own result's, its test never ran
        int32_t runState;
        const char* line;
        int exitStatus;
        bool stoppedByOperator;
    };
    const Case cases[] = {
        {"aborted", resoutcome::Aborted, "", 4.0, false, 2, "STOPPED: Point 1: aborted by the operator", 1, true},
        {"aborted at a failure", resoutcome::Aborted, "", 12.0, false, 2, "FAILED: 1 reading failed: Point 1 ::1::CF_AC", 1, true},
        {"discarded", resoutcome::Discarded, "kept", 4.0, false, 0, "INCOMPLETE: Point 1: discarded by the operator: kept", 1, false},
        {"discarded failure", resoutcome::Discarded, "kept", 12.0, false, 0, "INCOMPLETE: Point 1: discarded by the operator: kept", 1,
            false},
        {"session never opened", resoutcome::NotOpened, "Ground Fault Interrupt tripped.", -1, true, 5,
            "INCOMPLETE: Leakage: the session with the analyzer did not open: Ground Fault Interrupt tripped; not performed: Point 1", 1,
            false},
        {"an error text in two lines", resoutcome::NotOpened, "Unknown error number 13 occured.\r\nDescription: Type mismatch", -1, true, 5,
            "INCOMPLETE: Leakage: the session with the analyzer did not open: Unknown error number 13 occured. Description: Type mismatch; "
            "not performed: Point 1",
            1, false},
        {"not applicable", resoutcome::NotApplicable, "no applied part", -1, false, 0,
            "NOT APPLICABLE: no test of the sequence applies to the device", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<CResultData> inner = com::make<CResultData>();
        if (c.value >= 0) {
            const Ptr<CMeasurement> m = judged(QStringLiteral("::1::CF_AC"), c.value);
            if (c.outcome == resoutcome::Discarded) m->markDiscarded();
            inner->AddMeasurement(m);
        }
        inner->setJudgedBy(MResultFigures::Of(limits, selection({QStringLiteral("IEC 62353")})));
        const Ptr<IResultData> ended = com::make<EndedResult>(inner, c.outcome, QString::fromUtf8(c.text));
        const Ptr<ITestElement> test = hostTest(QStringLiteral("Point 1"), c.ofTheGroup ? Ptr<IResultData>() : ended);
        const Ptr<ITestElement> group = hostGroup(QStringLiteral("Leakage"), {test}, c.ofTheGroup ? ended : Ptr<IResultData>());
        const ::RunVerdict verdict({group}, run, {c.runState, QString()});
        EXPECT_EQ(verdict.line(), QString::fromUtf8(c.line));
        EXPECT_EQ(verdict.exitStatus(), c.exitStatus);
        EXPECT_EQ(verdict.stoppedByOperator(), c.stoppedByOperator);
        if (c.outcome == resoutcome::Discarded) {
            // The report keeps the reading with its verdict, framed when it failed, and says it was
            // discarded.
            const Ptr<CReport> writer = com::make<CReport>();
            test->PrintReport(writer, {});
            const QStringList rows = composedRows(writer);
            const qsizetype at = rows.indexOf(QRegularExpression(QStringLiteral("^\\|Module 1\\|.*")));
            ASSERT_GE(at, 0) << rows.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(rows[at].endsWith(c.value > 10 ? QStringLiteral("|FAIL") : QStringLiteral("|PASS"))) << rows[at].toStdString();
            EXPECT_EQ(rows.value(at + 1), QStringLiteral("Discarded by the operator."));
            const report::Block* table = readingsOf(writer);
            ASSERT_TRUE(table);
            EXPECT_EQ(table->marks.first().failed, c.value > 10);
        }
        group->Terminate();
    }
}

// The tests of a group whose children are all tests share one table under the group's heading;
// the group's verdict is its result's, or its tests' when it has none or did not complete.
TEST_F(ReportVerdicts, AFamilyPrintsAsOneTableUnderItsGroupsVerdict)
{
    // IEC 62353 allows 0.3 for ::ST.
    auto result = [&](double value) {
        const Ptr<CResultData> r = com::make<CResultData>();
        r->setUnit(QStringLiteral("uA"));
        r->AddMeasurement(judged(QStringLiteral("::ST"), value));
        return r;
    };
    struct Case {
        const char* name;
        double second;
        std::optional<int32_t> groupStatus;
        const char* verdict;
    };
    const Case cases[] = {
        {"no group result, one test failed", 0.45, std::nullopt, "FAIL"},
        {"no group result, both passed", 0.1, std::nullopt, "PASS"},
        {"the group passed", 0.1, 1, "PASS"},
        {"the group did not complete", 0.1, 0, "INCOMPLETE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<IResultData> groupResult;
        if (c.groupStatus) {
            const Ptr<CResultTestGroup> g = com::make<CResultTestGroup>();
            g->setStatus(*c.groupStatus);
            // A group that did not complete says how its tests' run ended.
            if (*c.groupStatus == 0) g->setOutcome(resoutcome::Incomplete);
            groupResult = g;
        }
        const Ptr<ITestElement> group = hostGroup(QStringLiteral("Protective earth"),
            {hostTest(QStringLiteral("Class I"), result(0.1), limits), hostTest(QStringLiteral("Class II"), result(c.second), limits)},
            groupResult);
        const Ptr<CReport> writer = com::make<CReport>();
        group->PrintReport(writer, {});
        const QStringList rows = composedRows(writer);
        QStringList expected {QStringLiteral("Protective earth||") + QLatin1String(c.verdict),
            QStringLiteral("|Result:|Value|Unit|Limit|Standard|Verdict"), QStringLiteral("Class I||||||PASS"),
            QStringLiteral("|Module ST|0.1|uA|≤ 0.3 uA|IEC 62353|PASS"),
            QStringLiteral("Class II||||||") + QLatin1String(c.second > 0.3 ? "FAIL" : "PASS"),
            QStringLiteral("|Module ST|%1|uA|≤ 0.3 uA|IEC 62353|%2")
                .arg(c.second > 0.3 ? QStringLiteral("0.5") : QStringLiteral("0.1"),
                    c.second > 0.3 ? QStringLiteral("FAIL") : QStringLiteral("PASS"))};
        if (c.groupStatus == 0) expected.insert(1, QStringLiteral("text: Incomplete."));
        EXPECT_EQ(rows, expected) << rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(writer->elementsVerdict(), c.groupStatus == 0 ? Verdict::Incomplete : c.second > 0.3 ? Verdict::Fail : Verdict::Pass);
        group->Terminate();
    }
}

// How a run that did not complete ended is said once, at the test where it happened, in the head
// and under the test: the groups around it, which take over their test's outcome, do not say it
// again; the analyzer's own full stop is not doubled.
TEST_F(ReportVerdicts, ARunEndIsSaidOnceAtItsTest)
{
    struct Case {
        int32_t outcome;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {resoutcome::AnalyzerError, "Instrument is not responding, Please restart the instrument.",
            "Analyzer error at Direct leakage, class I: Instrument is not responding, Please restart the instrument."},
        {resoutcome::Stopped, "", "Run stopped by the operator at Direct leakage, class I."},
        {resoutcome::Stopped, "Stopped by the operator.",
            "Run stopped by the operator at Direct leakage, class I: Stopped by the operator."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString text = QString::fromUtf8(c.text);
        auto ended = [&] {
            const Ptr<CResultData> inner = com::make<CResultData>();
            inner->AddMeasurement(judged(QStringLiteral("::ST"), 0.1));
            return com::make<EndedResult>(inner, c.outcome, text);
        };
        // The family and the general group hold the outcome of their test, as their results do.
        const Ptr<ITestElement> family = hostGroup(QStringLiteral("Direct leakage"),
            {hostTest(QStringLiteral("Direct leakage, class I"), ended(), limits), hostTest(QStringLiteral("Reversed"), {}, limits)},
            ended());
        CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
        doc.addElement(hostGroup(QStringLiteral("General test group"), {family}, ended()));
        RunRecord record;
        record.state = c.outcome == resoutcome::Stopped ? RUN_STOPPED : RUN_NEXT;
        doc.setRunRecord(record);
        const Ptr<CReport> writer = com::make<CReport>();
        SequenceReport::print(doc, *writer);
        ASSERT_EQ(writer->runEvents().size(), 1);
        EXPECT_EQ(writer->runEvents().first().test, QStringLiteral("Direct leakage, class I"));
        QStringList said;
        int notes = 0;
        for (QString row : composedRows(writer)) {
            // The head's lines stand in a paragraph; a test's note is a row of its family's table.
            const bool text = row.startsWith(QStringLiteral("text: "));
            if (text) row.remove(0, 6);
            if (row.startsWith(QStringLiteral("Stopped by")) || row.startsWith(QStringLiteral("Analyzer error:"))) ++notes;
            else if (text) said << row;
        }
        EXPECT_EQ(said, QStringList {QString::fromUtf8(c.line)});
        EXPECT_EQ(notes, 1) << "the note under the test, none under its family and group\n"
                            << composedRows(writer).join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(writer->toHtml().contains(QStringLiteral(".."))) << writer->toHtml().toStdString();
        doc.clear();
    }
}

// The report of a sequence document opens with the overall verdict, how the run ended when it
// did not complete, and the head; what the document does not record reads "not recorded", of the
// device only the fields recorded, or one line for none; every page's foot carries the overall
// verdict and the device's serial number; a signature line closes it.
TEST_F(ReportVerdicts, SequenceReportOpensWithTheOverallVerdictAndTheHead)
{
    auto passing = [&] {
        const Ptr<CResultData> r = com::make<CResultData>();
        r->setUnit(QStringLiteral("uA"));
        r->AddMeasurement(judged(QStringLiteral("::ST"), 0.1));
        return r;
    };
    RunRecord recorded;
    recorded.operatorName = QStringLiteral("Jane Tester");
    recorded.started = QDateTime::fromString(QStringLiteral("2024-05-06T09:12:03+02:00"), Qt::ISODate);
    recorded.ended = QDateTime::fromString(QStringLiteral("2024-05-06T09:14:41+02:00"), Qt::ISODate);
    recorded.state = RUN_NEXT;
    recorded.software = QStringLiteral("quorin-host 1.0.0, ORV480 Safety Analyzer 1.0.0");
    recorded.instruments << RunRecord::Instrument {
        1, QStringLiteral("ORV480"), QStringLiteral("ORV 480"), QStringLiteral("480123456"), QStringLiteral("1.20")};
    DeviceRecord device;
    device.values.insert(QStringLiteral("Name"), QStringLiteral("Patient monitor"));
    device.values.insert(QStringLiteral("SerialNumber"), QStringLiteral("SN-4711"));

    struct Case {
        const char* name;
        bool recordedRun;
        int32_t state;
        QString error;
        const char* overall;
        const char* line;
    };
    const Case cases[] = {
        {"completed", true, RUN_NEXT, {}, "PASSED", nullptr},
        {"older document", false, -1, {}, "PASSED", nullptr},
        {"stopped by the operator", true, RUN_STOPPED, {}, "STOPPED", "Run stopped by the operator."},
        {"ended by an error", true, RUN_NEXT, QStringLiteral("the port is gone"), "INCOMPLETE",
            "The run ended with an error: the port is gone"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSequenceDocument doc([](const QString&) { return Ptr<IPlugIn>(); });
        doc.addElement(hostGroup(QStringLiteral("Protective earth"), {hostTest(QStringLiteral("Point 1"), passing(), limits)}));
        for (const Ptr<IStandard>& s : run->NewEnum()) doc.standards()->Add(s);
        if (c.recordedRun) {
            RunRecord r = recorded;
            r.state = c.state;
            r.error = c.error;
            doc.setRunRecord(r);
            doc.setDevice(device);
        }
        const Ptr<CReport> writer = com::make<CReport>();
        SequenceReport::print(doc, *writer);
        const QString pdf = dir.file(QStringLiteral("report.pdf"));
        writer->savePdf(pdf);
        const QStringList pages = testsupport::pdfPages(pdf);
        ASSERT_FALSE(pages.isEmpty());
        const QString first = pages.first().simplified();
        EXPECT_TRUE(first.startsWith(QStringLiteral("Electrical safety test Overall verdict ") + QLatin1String(c.overall)))
            << first.toStdString();
        for (const QString& page : pages) {
            EXPECT_TRUE(page.contains(QStringLiteral("Overall verdict: ") + QLatin1String(c.overall)));
            // The device recorded has no asset number: its serial number names it.
            EXPECT_EQ(page.count(QStringLiteral("SN-4711")), c.recordedRun ? (page == pages.first() ? 2 : 1) : 0) << page.toStdString();
        }
        if (c.line) EXPECT_TRUE(first.contains(QLatin1String(c.line))) << first.toStdString();
        else EXPECT_FALSE(first.contains(QLatin1String("Run stopped")) || first.contains(QLatin1String("ended with an error")));
        // The run chose IEC 62353 and IEC 60601; the latter has no figure for ::ST, judged nothing and
        // is not named.
        const QStringList head = c.recordedRun ? QStringList {"Test started 2024-05-06 09:12:03 (UTC+02:00)",
                                     "Test ended 2024-05-06 09:14:41 (UTC+02:00)", "Judged by IEC 62353 Device", "Device Patient monitor",
                                     "Serial number SN-4711", "Analyzer ORV 480, serial number 480123456, firmware 1.20",
                                     "Operator Jane Tester", "Software quorin-host 1.0.0, ORV480 Safety Analyzer 1.0.0"}
                                               : QStringList {"Test started not recorded", "Test ended not recorded", "Device not recorded",
                                                   "Analyzer not recorded", "Operator not recorded", "Software not recorded"};
        for (const QString& line : head) EXPECT_TRUE(first.contains(line)) << line.toStdString() << "\n" << first.toStdString();
        // Fields not recorded are left out, not listed one by one as "not recorded".
        for (const char* label : {"Manufacturer", "Model", "Asset number", "Location", "Protection class"})
            EXPECT_FALSE(first.contains(QLatin1String(label))) << label << "\n" << first.toStdString();
        EXPECT_EQ(first.count(QStringLiteral("Device not recorded")), c.recordedRun ? 0 : 1) << first.toStdString();
        EXPECT_TRUE(pages.last().simplified().contains(QStringLiteral("Tested by ____"))) << "a signature line at the end";
        // The head stands before the elements.
        EXPECT_LT(first.indexOf(QStringLiteral("Software")), first.indexOf(QStringLiteral("Protective earth")));
        doc.clear();
    }
}

} // namespace
