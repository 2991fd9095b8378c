// Every shipped sequence document performed whole by quorin-host run against the analyzer
// simulator, its applied-part tests over the document's device included: nothing fails, every
// test of the document gets its readings, and the saved document and the report are written. The
// run passes where the catalogue has a figure for every reading; where it has none, the run says
// NOT JUDGED and names exactly the readings the README lists for the document.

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
        // Readings within the limits of every standard the documents judge by.
        for (const auto& [code, reading] : {std::pair {10, "4 uA"}, {11, "3 uA"}, {12, "5 uA"}, {19, "45 uA"}, {20, "6 uA"}, {22, "6 uA"}})
            sim.setReading(code, QString::fromLatin1(reading));
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));
    }
    void TearDown() override { sim.stop(); }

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
        for (const QString& what : {QStringLiteral("Accessible leakage, "), QStringLiteral("Accessible voltage, ")})
            for (const QString& c : leakage) accessible << what + c + QStringLiteral(" ::ST");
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
    const QString source = QStringLiteral(QUORIN_SEQUENCES_DIR "/") + GetParam();
    const QString seq = dir.file(GetParam());
    ASSERT_TRUE(QFile::copy(source, seq));
    const QList<int> tests = testIds(testsupport::readText(seq));
    ASSERT_FALSE(tests.isEmpty());

    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString report = dir.file(QStringLiteral("report.pdf"));
    const testsupport::HostRun r
        = program.run({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", report});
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
    EXPECT_TRUE(QFile::exists(report));

    // Every test of the document has a stored result in the saved document.
    const QString doc = testsupport::readText(saved);
    ASSERT_FALSE(doc.isEmpty());
    for (int id : tests) {
        static const QString element = QStringLiteral("<TestElement [^>]*TestID=\"%1\"[^>]*>(.*?)</TestElement>");
        const QRegularExpression re(element.arg(id), QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(doc);
        ASSERT_TRUE(m.hasMatch()) << id;
        EXPECT_TRUE(m.captured(1).contains(QStringLiteral("<Measurement"))) << "test " << id << " has no reading";
    }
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
