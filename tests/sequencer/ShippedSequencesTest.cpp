// Every shipped sequence document performed whole by quorin-host run against the analyzer
// simulator with its own readings (those of a healthy device), its applied-part tests over the
// document's device included: nothing fails, every test of the document gets its readings, and
// the saved document and the report are written. The run passes where the catalogue has a figure
// for every reading; where it has none, the run says NOT JUDGED and names exactly the readings the
// README lists for the document. One reading just over a figure of the document fails the run.

#include "HostProgram.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ShippedSequences : public ::testing::TestWithParam<QString> {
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
    // The document copied into the test's folder.
    QString copy()
    {
        const QString seq = dir.file(GetParam());
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUORIN_SEQUENCES_DIR "/") + GetParam(), seq));
        return seq;
    }
    testsupport::HostRun run(const QString& seq)
    {
        // A whole sequence under a sanitizer on a busy machine takes minutes: the bound only
        // catches a run that never ends.
        return program.run(
            {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved(), "--report", report()}, {}, 600000);
    }
    QString saved() const { return dir.file(QStringLiteral("saved.xml")); }
    QString report() const { return dir.file(QStringLiteral("report.pdf")); }

    // The test IDs of the document's tests (not groups), in document order.
    static QList<int> testIds(const QString& text)
    {
        QList<int> ids;
        static const QRegularExpression re(QStringLiteral("<TestElement [^>]*TestID=\"(\\d+)\""));
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const int id = it.next().captured(1).toInt();
            if (id % 100 != 0) ids << id;
        }
        return ids;
    }

    testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
};

// The readings of each document that no figure of its standard judges (as the README lists them);
// a document not named here passes.
const QHash<QString, QStringList>& unjudged()
{
    static const QHash<QString, QStringList> lists = [] {
        const auto patient = [](const QStringList& conditions, const QStringList& keys) {
            QStringList out;
            for (const QString& c : conditions)
                for (const QString& k : keys) out << c + QLatin1Char(' ') + k;
            return out;
        };
        const QStringList leakage {"normal condition", "normal condition, reversed mains", "open neutral", "open neutral, reversed mains",
            "open earth", "open earth, reversed mains"};
        QStringList patientLeakage;
        for (const QString& c : leakage) patientLeakage << QStringLiteral("Patient leakage, ") + c;
        QStringList accessible;
        for (const QString& c : leakage) accessible << QStringLiteral("Accessible voltage, ") + c + QStringLiteral(" ::ST");
        const QString class2 = QStringLiteral("Insulation resistance, applied parts to non-earthed parts ::ST");
        return QHash<QString, QStringList> {
            {"aami-es60601.xml",
                QStringList {"Protective earth resistance ::ST1"} + patient(patientLeakage, {"::C::B", "::1::CF"})
                    + QStringList {"Mains on applied part, normal condition ::1::CF",
                        "Mains on applied part, normal condition, reversed mains ::1::CF"}},
            {"asnzs3551.xml",
                {"Insulation resistance, mains to PE ::ST", "Enclosure leakage, open neutral ::ST",
                    "Enclosure leakage, open neutral, reversed mains ::ST"}},
            {"iec60601.xml",
                {"Mains voltage, L1-L2 ::ST", "Mains voltage, L1-PE ::ST", "Mains voltage, L2-PE ::ST", "Equipment current ::ST"}},
            {"iec61010.xml", QStringList {"Protective earth resistance ::ST1", "Insulation resistance, mains to PE ::ST"} + accessible},
            {"iec62353-direct-class2.xml", {class2}},
            {"iec62353-alternative-class2.xml", {class2}},
            {"vde751-class2.xml", {class2}},
        };
    }();
    return lists;
}

TEST_P(ShippedSequences, RunWholeAndPassOrNameWhatIsNotJudged)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = copy();
    const QList<int> tests = testIds(testsupport::readText(seq));
    ASSERT_FALSE(tests.isEmpty());

    const testsupport::HostRun r = run(seq);
    const QStringList notJudged = unjudged().value(GetParam());
    const QString last = r.out.trimmed().section(QLatin1Char('\n'), -1);
    if (notJudged.isEmpty()) {
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(last, QStringLiteral("PASSED"));
    } else {
        EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
        const QString count = notJudged.size() == 1 ? QStringLiteral("1 reading") : QStringLiteral("%1 readings").arg(notJudged.size());
        EXPECT_EQ(last,
            QStringLiteral("NOT JUDGED: nothing failed, %1 had no limit in the chosen standards: %2")
                .arg(count, notJudged.join(QStringLiteral("; "))));
    }
    EXPECT_FALSE(r.out.contains(QStringLiteral("FAIL"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("message: "))) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(report()));

    // Every test of the document has a stored result in the saved document.
    const QString doc = testsupport::readText(saved());
    ASSERT_FALSE(doc.isEmpty());
    for (int id : tests) {
        static const QString element = QStringLiteral("<TestElement [^>]*TestID=\"%1\"[^>]*>(.*?)</TestElement>");
        const QRegularExpression re(element.arg(id), QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(doc);
        ASSERT_TRUE(m.hasMatch()) << id;
        EXPECT_TRUE(m.captured(1).contains(QStringLiteral("<Measurement"))) << "test " << id << " has no reading";
    }
}

// Per document, one reading of the analyzer just over a figure the document judges by, and a
// reading it fails.
struct OverAFigure {
    int code;
    const char* reading;
    const char* failed;
};

const QHash<QString, OverAFigure>& overAFigure()
{
    static const QHash<QString, OverAFigure> cases {
        {"aami-es60601.xml", {8, "306 uA", "Earth leakage, normal condition ::ST"}}, // 300 µA
        {"asnzs3551.xml", {9, "102 uA", "Enclosure leakage, normal condition ::ST"}}, // 100 µA
        {"iec60601.xml", {10, "10.2 uA", "Patient leakage, normal condition ::2::BF_DC"}}, // 10 µA d.c.
        {"iec60601-single-tests.xml", {8, "5100 uA", "Earth leakage, normal condition ::ST"}}, // 5 mA
        {"iec61010.xml", {21, "510 uA", "Accessible leakage, normal condition ::ST"}}, // 0.5 mA r.m.s.
        {"iec62353-alternative.xml", {17, "1010 uA", "Alternative equipment leakage, class I ::ST"}}, // 1 mA
        {"iec62353-alternative-class2.xml", {17, "510 uA", "Alternative equipment leakage, class II ::ST"}}, // 500 µA
        {"iec62353-differential.xml", {18, "510 uA", "Differential leakage, normal condition ::ST"}}, // 500 µA
        {"iec62353-direct.xml", {2, "0.31 Ohm", "Protective earth resistance ::ST1"}}, // 0.3 Ω
        {"iec62353-direct-class2.xml", {19, "102 uA", "Direct equipment leakage, class II ::ST"}}, // 100 µA
        {"iec62353-single-tests.xml", {3, "1.9 MOhm", "Insulation resistance, mains to PE ::ST"}}, // at least 2 MΩ
        {"iec62353-single-tests-class2.xml", {6, "6.8 MOhm", "Insulation resistance, mains to non-earthed parts ::ST"}}, // 7 MΩ
        {"vde751.xml", {20, "51 uA", "Direct applied part leakage, normal condition ::1::CF"}}, // 50 µA
        {"vde751-class2.xml", {22, "51 uA", "Alternative applied part leakage, normal condition ::1::CF"}}, // 50 µA
    };
    return cases;
}

TEST_P(ShippedSequences, OneReadingJustOverAFigureFails)
{
    ASSERT_TRUE(overAFigure().contains(GetParam())) << "name a reading over a figure of " << GetParam().toStdString();
    const OverAFigure c = overAFigure().value(GetParam());
    sim.setReading(c.code, QString::fromLatin1(c.reading));
    ASSERT_NO_FATAL_FAILURE(start());
    const testsupport::HostRun r = run(copy());
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    const QString last = r.out.trimmed().section(QLatin1Char('\n'), -1);
    EXPECT_TRUE(last.startsWith(QStringLiteral("FAILED: "))) << last.toStdString();
    EXPECT_TRUE(last.contains(QString::fromUtf8(c.failed))) << last.toStdString();
}

// Each document tests one device of one protection class: never the class I tests (protective earth,
// insulation to PE, class I equipment leakage, differential leakage) beside the class II ones
// (insulation to non-earthed parts, class II equipment leakage).
TEST_P(ShippedSequences, HoldsTheTestsOfOneProtectionClass)
{
    const QList<int> tests = testIds(testsupport::readText(QStringLiteral(QUORIN_SEQUENCES_DIR "/") + GetParam()));
    const QList<int> classOne {400, 1010, 1020, 1610, 1710, 1720, 1810, 1820};
    const QList<int> classTwo {1040, 1050, 1620, 1830, 1840};
    bool one = false, two = false;
    for (int id : tests) {
        one = one || classOne.contains(id);
        two = two || classTwo.contains(id);
    }
    EXPECT_FALSE(one && two) << "class I and class II tests in one document";
}

INSTANTIATE_TEST_SUITE_P(Documents, ShippedSequences, ::testing::ValuesIn([] {
    QStringList names = QDir(QStringLiteral(QUORIN_SEQUENCES_DIR)).entryList({QStringLiteral("*.xml")}, QDir::Files);
    return std::vector<QString>(names.begin(), names.end());
}()),
    [](const auto& info) {
        QString n = info.param;
        n.chop(4);
        return n.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

} // namespace
