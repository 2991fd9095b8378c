// What the record of a run says when it is read again, as a technician and an auditor meet it,
// against the analyzer simulator and the shipped catalogue: a result keeps the limits it was judged
// by whatever becomes of its test's limits; a reprint judges each reading by those figures, not by a
// status stored beside it, and gives the overall verdict from the readings; the run's last line,
// its exit status and its report give one verdict; a standard that judges nothing is neither
// taken nor named.

#include "HostProgram.h"
#include "ResultLineText.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

const QString kRecordIec62353 = QStringLiteral("IEC 62353:2014");

class RecordVerdict : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));
    }
    void TearDown() override { sim.stop(); }

    void start()
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    }
    QString newDocument(const QStringList& args)
    {
        const QString file = dir.file(QStringLiteral("seq.xml"));
        const HostRun r = program.run(QStringList {"new", file} + args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }
    HostRun run(const QString& seq, const QStringList& more = {})
    {
        return program.run(
            QStringList {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved(), "--report", pdf()} + more);
    }
    QString saved() const { return dir.file(QStringLiteral("saved.xml")); }
    QString pdf() const { return dir.file(QStringLiteral("run.pdf")); }

    // The reprint of a document: each table row as its cells' text joined by "|", and the
    // overall verdict.
    struct Reprint {
        QStringList rows;
        QString overall;
        QString judgedBy;
        // The first row that begins with that text.
        QString row(const QString& start) const
        {
            for (const QString& r : rows)
                if (r.startsWith(start)) return r;
            return {};
        }
    };
    Reprint reprint(const QString& document)
    {
        const QString html = dir.file(QStringLiteral("reprint.html"));
        QFile::remove(html);
        const HostRun r = program.run({"report", document, "--html", html});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        Reprint out;
        static const QRegularExpression rowPattern(QStringLiteral("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression cellPattern(
            QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        auto rows = rowPattern.globalMatch(testsupport::readText(html));
        while (rows.hasNext()) {
            QStringList cells;
            auto it = cellPattern.globalMatch(rows.next().captured(1));
            while (it.hasNext())
                cells << QString(it.next().captured(1)).remove(tag).replace(QStringLiteral("&amp;"), QStringLiteral("&")).simplified();
            const QString row = cells.join(QLatin1Char('|'));
            out.rows << row;
            if (row.startsWith(QStringLiteral("Overall verdict|"))) out.overall = row.section(QLatin1Char('|'), 1);
            if (row.startsWith(QStringLiteral("Judged by|"))) out.judgedBy = row.section(QLatin1Char('|'), 1);
        }
        return out;
    }

    // The saved document as a DOM, changed and written back as a person or an older program
    // would have left it.
    void editDocument(const QString& file, const std::function<void(QDomDocument&)>& change)
    {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(testsupport::readText(file))) << file.toStdString();
        change(doc);
        ASSERT_TRUE(testsupport::writeText(file, doc.toString()));
    }
    // The test element with that TestID.
    static QDomElement test(const QDomDocument& doc, int testId)
    {
        const QDomNodeList all = doc.elementsByTagName(QStringLiteral("TestElement"));
        for (int i = 0; i < all.size(); ++i)
            if (all.at(i).toElement().attribute(QStringLiteral("TestID")) == QString::number(testId)) return all.at(i).toElement();
        return {};
    }
    // The limit of the key in the element's own limits (not the figures its result keeps).
    static QDomElement elementLimit(const QDomDocument& doc, int testId, const QString& key)
    {
        const QDomNodeList limits
            = test(doc, testId).firstChildElement(QStringLiteral("Limits")).elementsByTagName(QStringLiteral("Limit"));
        for (int i = 0; i < limits.size(); ++i)
            if (limits.at(i).toElement().attribute(QStringLiteral("Key")) == key) return limits.at(i).toElement();
        return {};
    }
    // A document of the version before results kept their figures.
    static void dropFigures(QDomDocument& doc)
    {
        const QDomNodeList figures = doc.elementsByTagName(QStringLiteral("JudgedBy"));
        while (figures.size() > 0) figures.at(0).parentNode().removeChild(figures.at(0));
    }
    static QString lastLine(const HostRun& r) { return r.out.trimmed().section(QLatin1Char('\n'), -1); }

    testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
};

// 0.45 Ω over the 0.3 Ω of IEC 62353 fails. Raising the test's limit to 0.5 afterwards changes
// nothing of the record: the reprint judges and prints the reading by the 0.3 it was judged by. An
// earlier version's document, whose results keep no figures, is judged by its test's limits; the
// limit editor says that the element holds results and has them keep the limits they were judged
// by before anything changes.
TEST_F(RecordVerdict, AResultKeepsTheLimitsItWasJudgedBy)
{
    sim.setReading(2, QStringLiteral("0.45 Ohm"));
    sim.setReading(3, QStringLiteral("550 MOhm"));
    ASSERT_NO_FATAL_FAILURE(start());
    const HostRun r = run(newDocument({"--test", "100", "--test", "400", "--test", "1000:1010", "--standard", kRecordIec62353}));
    ASSERT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance"))
                    .contains(QStringLiteral("FAIL Protective earth point 1 0.45 Ω ≤ 0.3 Ω IEC 62353:2014")))
        << r.out.toStdString();
    const QString expected = QStringLiteral("|Protective earth point 1|0.45|Ω|≤ 0.3 Ω|IEC 62353:2014|FAIL");
    ASSERT_EQ(reprint(saved()).row(QStringLiteral("|Protective earth point 1|")), expected);

    auto raiseLimit = [](QDomDocument& doc) {
        QDomElement limit = elementLimit(doc, 400, QStringLiteral("::ST"));
        ASSERT_FALSE(limit.isNull());
        limit.setAttribute(QStringLiteral("Upper"), QStringLiteral("0.5"));
    };
    editDocument(saved(), raiseLimit);
    Reprint after = reprint(saved());
    EXPECT_EQ(after.row(QStringLiteral("|Protective earth point 1|")), expected);
    EXPECT_EQ(after.overall, QStringLiteral("FAILED"));

    // The same document as the version before wrote it: its results keep no figures.
    const QString older = dir.file(QStringLiteral("older.xml"));
    ASSERT_TRUE(QFile::copy(saved(), older));
    editDocument(older, [](QDomDocument& doc) {
        dropFigures(doc);
        elementLimit(doc, 400, QStringLiteral("::ST")).setAttribute(QStringLiteral("Upper"), QStringLiteral("0.3"));
    });
    EXPECT_EQ(reprint(older).row(QStringLiteral("|Protective earth point 1|")), expected) << "the test's limits stand in";
    QString id;
    editDocument(older, [&](QDomDocument& doc) { id = test(doc, 400).attribute(QStringLiteral("ID")); });
    const HostRun edit = program.run({"edit", older, "--element", id, "--limits", "--answer", "auto"});
    ASSERT_EQ(edit.code, 0) << edit.err.toStdString();
    EXPECT_TRUE(edit.out.contains(QStringLiteral("element %1 holds the results of the run of ").arg(id))) << edit.out.toStdString();
    EXPECT_TRUE(edit.out.contains(QStringLiteral("they keep the limits they were judged by"))) << edit.out.toStdString();
    editDocument(older, raiseLimit);
    EXPECT_EQ(reprint(older).row(QStringLiteral("|Protective earth point 1|")), expected);

    // A test that holds no results is edited without a word.
    const QString fresh = dir.file(QStringLiteral("fresh.xml"));
    ASSERT_EQ(program.run({"new", fresh, "--test", "400", "--standard", kRecordIec62353}).code, 0);
    QString freshId;
    editDocument(fresh, [&](QDomDocument& doc) { freshId = test(doc, 400).attribute(QStringLiteral("ID")); });
    const HostRun plain = program.run({"edit", fresh, "--element", freshId, "--limits", "--answer", "auto"});
    EXPECT_EQ(plain.code, 0) << plain.err.toStdString();
    EXPECT_FALSE(plain.out.contains(QStringLiteral("holds the results"))) << plain.out.toStdString();
}

// A reprint derives each verdict from the reading and its figures. An earlier version stored
// "passed" for a reading that no figure judged: it prints NOT JUDGED, and so does the run. The
// overall verdict comes from every test's readings: a document whose protective-earth result was
// removed is not PASSED beside a test NOT PERFORMED.
TEST_F(RecordVerdict, AReprintJudgesTheReadingsNotTheStoredStatuses)
{
    sim.setReading(2, QStringLiteral("0.15 Ohm"));
    sim.setReading(3, QStringLiteral("550 MOhm"));
    ASSERT_NO_FATAL_FAILURE(start());
    const HostRun r = run(newDocument({"--test", "100", "--test", "400", "--test", "1000:1010", "--standard", kRecordIec62353}));
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    ASSERT_EQ(lastLine(r), QStringLiteral("PASSED"));

    struct Case {
        const char* name;
        std::function<void(QDomDocument&)> change;
        const char* overall;
        const char* rowStart;
        const char* row;
    };
    const Case cases[] = {
        {"as saved", [](QDomDocument&) {}, "PASSED", "|Insulation resistance, mains to PE|",
            "|Insulation resistance, mains to PE|550|MΩ|≥ 2 MΩ|IEC 62353:2014|PASS"},
        {"stored passed, no figure judged it",
            [](QDomDocument& doc) {
                dropFigures(doc);
                elementLimit(doc, 1010, QStringLiteral("::ST")).removeAttribute(QStringLiteral("Lower"));
            },
            "NOT JUDGED", "|Insulation resistance, mains to PE|", "|Insulation resistance, mains to PE|550|MΩ||IEC 62353:2014|NOT JUDGED"},
        {"the protective earth's result removed",
            [](QDomDocument& doc) {
                const QDomElement result = test(doc, 400).firstChildElement(QStringLiteral("Result"));
                test(doc, 400).removeChild(result);
            },
            "INCOMPLETE", "Protective earth resistance|",
            "Protective earth resistance|Resistance of the protective earth connection|NOT PERFORMED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = dir.file(QStringLiteral("copy.xml"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(saved(), copy));
        editDocument(copy, c.change);
        const Reprint printed = reprint(copy);
        EXPECT_EQ(printed.overall, QLatin1String(c.overall)) << printed.rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(printed.row(QString::fromUtf8(c.rowStart)), QString::fromUtf8(c.row))
            << printed.rows.join(QLatin1Char('\n')).toStdString();
    }
}

// A device whose only applied part is of type B leaves the insulation of the applied parts nothing
// to measure at 500 V: the run is NOT APPLICABLE in its last line, its exit status (4), its report
// and its reprint, never INCOMPLETE in one and NOT APPLICABLE in the other.
TEST_F(RecordVerdict, NotApplicableIsOneVerdictEverywhere)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString modules = dir.file(QStringLiteral("modules.xml"));
    ASSERT_TRUE(testsupport::writeText(modules,
        QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"1\" Class=\"1\" Leads=\"1\" FirstLead=\"1\">"
                       "<Field Name=\"Type\" Key=\"True\">Probe</Field></Module></ModuleSetup></PlugInData>")));
    const HostRun r = run(newDocument({"--test", "1000:1020", "--modules", modules, "--standard", kRecordIec62353}));
    EXPECT_EQ(r.code, 4) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("NOT APPLICABLE"))) << lastLine(r).toStdString();
    const QStringList pages = testsupport::pdfPages(pdf());
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.first().simplified().contains(QStringLiteral("Overall verdict NOT APPLICABLE"))) << pages.first().toStdString();
    EXPECT_EQ(reprint(saved()).overall, QStringLiteral("NOT APPLICABLE"));
}

// A standard that the document's tests hold no figure of judges nothing: `run --standard` refuses
// it naming the standards the document can judge by; the report's head never names one; the run
// says that its choice of standards is written into the saved document; `new` without a standard
// says that its document judges nothing.
TEST_F(RecordVerdict, AStandardThatJudgesNothingIsNeitherTakenNorNamed)
{
    sim.setReading(2, QStringLiteral("0.15 Ohm"));
    ASSERT_NO_FATAL_FAILURE(start());
    // AAMI ES60601-1 publishes no protective-earth figure.
    const QString seq = newDocument({"--test", "400", "--standard", kRecordIec62353, "--standard", "AAMI ES60601-1:2005"});
    const HostRun refused = run(seq, {"--standard", "IEC 60601-1:2005"});
    EXPECT_EQ(refused.code, 2) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Known standards: \"IEC 62353:2014\""))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(saved()));

    const HostRun both = run(seq);
    EXPECT_EQ(both.code, 0) << both.out.toStdString() << both.err.toStdString();
    EXPECT_EQ(reprint(saved()).judgedBy, kRecordIec62353) << "the standard that judged nothing is not named";
    EXPECT_TRUE(testsupport::pdfPages(pdf()).first().simplified().contains(QStringLiteral("Judged by IEC 62353:2014 Device")));

    const HostRun chosen = run(seq, {"--standard", kRecordIec62353});
    EXPECT_EQ(chosen.code, 0) << chosen.out.toStdString() << chosen.err.toStdString();
    EXPECT_TRUE(chosen.out.contains(QStringLiteral("standards: this run judges by \"IEC 62353:2014\"; the saved document %1 keeps this "
                                                   "choice (%2 named \"IEC 62353:2014\", \"AAMI ES60601-1:2005\")")
                                        .arg(saved(), seq)))
        << chosen.out.toStdString();
    const HostRun same = run(saved(), {"--standard", kRecordIec62353});
    EXPECT_FALSE(same.out.contains(QStringLiteral("standards: "))) << "nothing to say when the choice is the document's";

    const HostRun bare = program.run({"new", dir.file(QStringLiteral("bare.xml")), "--test", "400"});
    EXPECT_EQ(bare.code, 0) << bare.err.toStdString();
    EXPECT_TRUE(bare.err.contains(QStringLiteral("judges nothing"))) << bare.err.toStdString();
}

} // namespace
