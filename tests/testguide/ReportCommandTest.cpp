// The report of a run, as a technician files it: quorin-host new with the device under test, run
// with the operator against the analyzer simulator, the PDF read back as text (pdftotext); the
// same head from the saved document with quorin-host report, "not recorded" for an older
// document, and the device changed with quorin-host edit.

#include "HostProgram.h"
#include "ReportRows.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

using testsupport::HostRun;
using tgfix::filled;
using tgfix::rowNamed;

class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // The protective earth above the 0.3 Ω of IEC 62353, the insulation beyond the analyzer's
        // range, the leakage within its limits.
        sim.setReading(2, QStringLiteral("0.450 Ohm"));
        sim.setReading(3, QStringLiteral("!21"));
        sim.setReading(19, QStringLiteral("45 uA"));
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        program.writeRegistry(QStringLiteral(QUORIN_TEST_DATA_DIR "/testguide/catalogue.mpc"));
    }
    void TearDown() override { sim.stop(); }

    HostRun host(const QStringList& args) { return program.run(args); }

    QString newSequence(const QStringList& device)
    {
        const QString file = dir.file(QStringLiteral("seq.xml"));
        QStringList args {
            "new", file, "--test", "100", "--test", "400", "--test", "1000:1010,1040", "--test", "1800", "--standard", "IEC 62353:2014"};
        for (const QString& d : device) args << QStringLiteral("--device") << d;
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }

    // The report's pages as text, each page's whitespace folded to single blanks.
    static QStringList pages(const QString& pdf)
    {
        QStringList out;
        for (const QString& page : testsupport::pdfPages(pdf)) out << page.simplified();
        return out;
    }

    QList<QStringList> reportRows(const QString& document) { return tgfix::reportRows(program, dir, document); }

    testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
};

// The report names the device, the analyzer, the operator, the standards, the software and the
// run's times at its head, gives every reading and test its verdict, prints an over-range reading
// as OL, and carries the overall verdict on every page; report prints the same head from the
// saved document.
TEST_F(ReportCommand, TheRunsReportNamesWhatWasTestedWithWhatByWhomAndTheVerdicts)
{
    const QString seq = newSequence({"name=Patient monitor", "manufacturer=Medica", "model=PM-300", "serial=SN-4711", "asset=A-0815",
        "location=Ward 3", "class=I", "type=CF"});
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString pdf = dir.file(QStringLiteral("report.pdf"));
    const HostRun r
        = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", pdf, "--operator", "Jane Tester"});
    EXPECT_EQ(r.code, 1) << "a reading failed\n" << r.out.toStdString() << r.err.toStdString();

    const QStringList text = pages(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext reads the report";
    const QString first = text.first();
    EXPECT_TRUE(first.startsWith(QStringLiteral("Electrical safety test Overall verdict FAILED"))) << first.toStdString();
    for (const QString& page : text) EXPECT_TRUE(page.contains(QStringLiteral("Overall verdict: FAILED"))) << page.toStdString();
    EXPECT_TRUE(text.last().contains(QStringLiteral("Tested by ____"))) << text.last().toStdString();
    EXPECT_FALSE(text.join(QLatin1Char(' ')).contains(QStringLiteral("99999")));

    // What the report says, row by row, from the saved document; its head is the run's.
    const QList<QStringList> rows = reportRows(saved);
    for (const QStringList& field : QList<QStringList> {{"Overall verdict", "FAILED"}, {"Judged by", "IEC 62353:2014"},
             {"Device", "Patient monitor"}, {"Manufacturer", "Medica"}, {"Model", "PM-300"}, {"Serial number", "SN-4711"},
             {"Asset number", "A-0815"}, {"Location", "Ward 3"}, {"Protection class", "I"}, {"Type", "CF"},
             {"Analyzer", "ORV 480, serial number 480123456, firmware 1.20"}, {"Operator", "Jane Tester"}})
        EXPECT_TRUE(rows.contains(field)) << field.join(QLatin1Char('|')).toStdString();
    const QStringList software = rowNamed(rows, QStringLiteral("Software"));
    EXPECT_TRUE(software.value(1).contains(
        QRegularExpression(QStringLiteral("^quorin-host \\d+\\.\\d+\\.\\d+, ORV480 Safety Analyzer \\d+\\.\\d+\\.\\d+$"))))
        << software.join(QLatin1Char('|')).toStdString();
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\(.+\\)$"));
    const QString started = rowNamed(rows, QStringLiteral("Test started")).value(1);
    const QString ended = rowNamed(rows, QStringLiteral("Test ended")).value(1);
    EXPECT_TRUE(started.contains(time)) << started.toStdString();
    EXPECT_TRUE(ended.contains(time)) << ended.toStdString();
    EXPECT_LE(started, ended);

    // Every test heading and every reading with its verdict; an over-range reading reads OL.
    struct Expected {
        const char* row;
        QStringList cells;
    };
    const Expected readings[] = {
        {"General test group", {"FAIL"}},
        {"Protective earth resistance", {"FAIL"}},
        {"Protective earth point 1", {"0.450", "Ω", "≤ 0.3 Ω", "IEC 62353:2014", "FAIL"}},
        {"Insulation mains to PE", {"PASS"}},
        {"Insulation mains to PE", {"OL", "MΩ", "≥ 2 MΩ", "IEC 62353:2014", "OVER RANGE"}},
        {"Direct equipment leakage, class I", {"PASS"}},
        {"Direct equipment leakage, class I", {"45", "µA AC+DC", "≤ 500 µA", "IEC 62353:2014", "PASS"}},
    };
    for (const Expected& e : readings) {
        const QStringList want = QStringList {QString::fromUtf8(e.row)} + e.cells;
        EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [&](const QStringList& row) { return filled(row) == want; }))
            << want.join(QLatin1Char('|')).toStdString();
    }

    // report prints the same head from the saved document.
    const QString again = dir.file(QStringLiteral("again.pdf"));
    HostRun rr = host({"report", saved, "--pdf", again});
    ASSERT_EQ(rr.code, 0) << rr.err.toStdString();
    const auto head = [](const QString& page) { return page.left(page.indexOf(QStringLiteral("General test group"))); };
    EXPECT_EQ(head(pages(again).value(0)), head(first));

    // edit shows the device and changes it; the results stay.
    rr = host({"edit", saved, "--device", "location=ICU 2", "--device", "asset="});
    ASSERT_EQ(rr.code, 0) << rr.err.toStdString();
    EXPECT_TRUE(rr.out.contains(QRegularExpression(QStringLiteral("location +ICU 2\\n")))) << rr.out.toStdString();
    EXPECT_TRUE(rr.out.contains(QRegularExpression(QStringLiteral("asset +not recorded\\n")))) << rr.out.toStdString();
    rr = host({"edit", saved, "--device"});
    EXPECT_TRUE(rr.out.contains(QRegularExpression(QStringLiteral("name +Patient monitor\\n")))) << rr.out.toStdString();
    EXPECT_FALSE(rr.out.contains(QStringLiteral("\nsaved "))) << "showing changes nothing";
    // Several changes after one --device.
    rr = host({"edit", saved, "--device", "serial=SN 7", "model=M 2"});
    ASSERT_EQ(rr.code, 0) << rr.err.toStdString();
    EXPECT_TRUE(rr.out.contains(QRegularExpression(QStringLiteral("serial +SN 7\\n")))) << rr.out.toStdString();
    EXPECT_TRUE(rr.out.contains(QRegularExpression(QStringLiteral("model +M 2\\n")))) << rr.out.toStdString();
    const QList<QStringList> edited = reportRows(saved);
    EXPECT_TRUE(edited.contains(QStringList {"Location", "ICU 2"}));
    EXPECT_TRUE(rowNamed(edited, QStringLiteral("Asset number")).isEmpty()) << "the asset number cleared is not printed";
    EXPECT_TRUE(edited.contains(QStringList {"Operator", "Jane Tester"})) << "the run's record stays";
    EXPECT_EQ(rowNamed(edited, QStringLiteral("Protective earth point 1")), rowNamed(rows, QStringLiteral("Protective earth point 1")))
        << "the results stay";

    // A document saved before the device and the run were recorded: its lines say so.
    QString older = testsupport::readText(saved);
    older.remove(QRegularExpression(QStringLiteral("<Device [^>]*/>")));
    older.remove(QRegularExpression(QStringLiteral("<TestRun.*</TestRun>"), QRegularExpression::DotMatchesEverythingOption));
    ASSERT_FALSE(older.contains(QStringLiteral("TestRun")));
    const QString olderFile = dir.file(QStringLiteral("older.xml"));
    ASSERT_TRUE(testsupport::writeText(olderFile, older));
    const QList<QStringList> olderRows = reportRows(olderFile);
    for (const QStringList& field :
        QList<QStringList> {{"Overall verdict", "FAILED"}, {"Test started", "not recorded"}, {"Test ended", "not recorded"},
            {"Device", "not recorded"}, {"Analyzer", "not recorded"}, {"Operator", "not recorded"}, {"Software", "not recorded"}})
        EXPECT_TRUE(olderRows.contains(field)) << field.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rowNamed(olderRows, QStringLiteral("Serial number")).isEmpty()) << "one line for a device not recorded";
}

// The operator is the login name unless named; a name, a device field or a device key that is
// not one is refused before anything runs or is written.
TEST_F(ReportCommand, OperatorAndDeviceArguments)
{
    const QString seq = newSequence({});
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const HostRun r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const passwd* pw = getpwuid(geteuid());
    ASSERT_TRUE(pw);
    EXPECT_TRUE(testsupport::readText(saved).contains(QStringLiteral("Operator=\"%1\"").arg(QString::fromLocal8Bit(pw->pw_name))));

    const QStringList cases[] = {
        {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--operator", "  "},
        {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--device", "serial=1", "colour=red"},
        {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--device", "asset=a", "--device", "asset=b"},
        {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--device"},
        {"new", dir.file(QStringLiteral("x.xml")), "--test", "400", "--device", "colour=red"},
        {"new", dir.file(QStringLiteral("x.xml")), "--test", "400", "--device", "name="},
        {"new", dir.file(QStringLiteral("x.xml")), "--test", "400", "--device", "name=a", "--device", "Name=b"},
        {"edit", seq, "--device", "colour=red"},
        {"new", dir.file(QStringLiteral("x.xml")), "--test", "400", "--device", "name=a", "model=b", "name=c"},
        {"edit", seq, "--device", "--element", "400"},
        {"edit", seq, "--device", "serial=1", "colour=red"},
    };
    const QString before = testsupport::readText(seq);
    sim.clearLog();
    for (const QStringList& args : cases) {
        const HostRun bad = host(args);
        EXPECT_EQ(bad.code, 2) << args.join(' ').toStdString() << "\n" << bad.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("x.xml"))));
    EXPECT_EQ(testsupport::readText(seq), before);
    EXPECT_TRUE(sim.commands().isEmpty()) << "a refused run reaches no analyzer: " << sim.commands().join(' ').toStdString();
}

// run --device records the device at the bench for this run in the syntax new and edit take
// (several pairs after one --device, one pair per --device): its fields replace the document's,
// the saved document keeps them, the head prints the fields recorded, and every page's foot names
// the device's asset number beside the verdict. A document without a device says so in one line.
TEST_F(ReportCommand, TheDeviceAtTheBenchIsRecordedForTheRun)
{
    const QString seq = dir.file(QStringLiteral("seq.xml"));
    HostRun r = host({"new", seq, "--test", "100", "--test", "400", "--test", "1000:1010,1040", "--standard", "IEC 62353:2014", "--device",
        "name=Patient monitor", "serial=SN-1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString before = testsupport::readText(seq);
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString pdf = dir.file(QStringLiteral("report.pdf"));
    r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", pdf, "--device", "serial=SN-4711",
        "asset=A-0815", "--device", "location=Ward 3"});
    EXPECT_EQ(r.code, 1) << "a reading failed\n" << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(testsupport::readText(seq), before) << "the device is recorded with the results, not in the sequence";
    const QString doc = testsupport::readText(saved);
    for (const char* attribute : {"Name=\"Patient monitor\"", "SerialNumber=\"SN-4711\"", "AssetNumber=\"A-0815\"", "Location=\"Ward 3\""})
        EXPECT_TRUE(doc.contains(QLatin1String(attribute))) << attribute;
    EXPECT_FALSE(doc.contains(QStringLiteral("SN-1\""))) << "the serial number at the bench replaces the document's";

    // The head prints the fields recorded, and no line for the others.
    const QList<QStringList> rows = reportRows(saved);
    for (const QStringList& field : QList<QStringList> {
             {"Device", "Patient monitor"}, {"Serial number", "SN-4711"}, {"Asset number", "A-0815"}, {"Location", "Ward 3"}})
        EXPECT_TRUE(rows.contains(field)) << field.join(QLatin1Char('|')).toStdString();
    for (const char* label : {"Manufacturer", "Model", "Protection class", "Type"})
        EXPECT_TRUE(rowNamed(rows, QString::fromLatin1(label)).isEmpty()) << label;
    // Every page's foot names the device by its asset number beside the verdict.
    const QStringList text = pages(pdf);
    ASSERT_FALSE(text.isEmpty());
    for (qsizetype p = 0; p < text.size(); ++p) {
        EXPECT_TRUE(text[p].contains(QStringLiteral("Overall verdict: FAILED"))) << text[p].toStdString();
        EXPECT_TRUE(text[p].contains(QStringLiteral("Asset number A-0815"))) << text[p].toStdString();
        EXPECT_EQ(text[p].count(QStringLiteral("A-0815")), p == 0 ? 2 : 1) << "the head's and the foot's\n" << text[p].toStdString();
    }

    // A sequence without a device: one line says so, and no foot names one.
    const QString bare = dir.file(QStringLiteral("bare.xml"));
    ASSERT_EQ(host({"new", bare, "--test", "400", "--standard", "IEC 62353:2014"}).code, 0);
    r = host({"run", bare, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", pdf});
    const QList<QStringList> bareRows = reportRows(saved);
    EXPECT_TRUE(bareRows.contains(QStringList({"Device", "not recorded"})));
    for (const char* label : {"Serial number", "Asset number", "Location"})
        EXPECT_TRUE(rowNamed(bareRows, QString::fromLatin1(label)).isEmpty()) << label;
    for (const QString& page : pages(pdf))
        EXPECT_FALSE(page.contains(QStringLiteral("Asset number")) || page.contains(QStringLiteral("Serial number")));
}

// A reading that no selected standard has a limit for is taken but not judged: its row, its
// test and the run say NOT JUDGED, never PASS.
TEST_F(ReportCommand, AReadingNoSelectedStandardJudgesIsNotJudged)
{
    sim.setReading(3, QStringLiteral("550 MOhm"));
    const QString seq = dir.file(QStringLiteral("unjudged.xml"));
    ASSERT_EQ(host({"new", seq, "--test", "1000:1010", "--standard", "IEC 60601-1:2005"}).code, 0);
    const QString pdf = dir.file(QStringLiteral("unjudged.pdf"));
    host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--report", pdf});
    const QString all = pages(pdf).join(QLatin1Char(' '));
    EXPECT_TRUE(all.startsWith(QStringLiteral("Electrical safety test Overall verdict NOT JUDGED"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("PASS"))) << all.toStdString();
    const QList<QStringList> rows = reportRows(seq);
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [](const QStringList& row) {
        return filled(row).mid(1) == QStringList {"550", "MΩ", "IEC 60601-1:2005", "NOT JUDGED"};
    })) << "the reading, no limit, not judged";
}

} // namespace
