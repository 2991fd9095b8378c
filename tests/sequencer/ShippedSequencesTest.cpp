// Every shipped sequence document performed whole by quorin-host run against the analyzer
// simulator, its applied-part tests over the document's device included: the run passes, every
// test of the document gets its readings, and the saved document and the report are written.

#include "HostProgram.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ShippedSequences : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        // Readings within the limits of every standard the documents judge by.
        for (const auto& [code, reading] : {std::pair{10, "4 uA"}, {11, "3 uA"}, {12, "5 uA"}, {19, "45 uA"}, {20, "6 uA"}, {22, "6 uA"}})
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

    testsupport::ScopedTimeScale scale{0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program{dir};
    orvsim::Simulator sim;
};

TEST_P(ShippedSequences, RunWholeAndPass)
{
    const QString source = QStringLiteral(QUORIN_SEQUENCES_DIR "/") + GetParam();
    const QString seq = dir.file(GetParam());
    ASSERT_TRUE(QFile::copy(source, seq));
    const QList<int> tests = testIds(testsupport::readText(seq));
    ASSERT_FALSE(tests.isEmpty());

    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString report = dir.file(QStringLiteral("report.pdf"));
    const testsupport::HostRun r =
        program.run({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", report});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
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
