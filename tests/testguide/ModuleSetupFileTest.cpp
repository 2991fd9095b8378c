// The module setup file as the README documents it: its complete example is a file that
// quorin-host new loads, and a run measures the applied part it describes on the post it names.

#include "HostProgram.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <gtest/gtest.h>

namespace {

// The first ```xml block under the README's heading of that name.
QString readmeExample(const QString& heading)
{
    const QString readme = testsupport::readText(QStringLiteral(QUORIN_SOURCE_DIR "/README.md"));
    const qsizetype section = readme.indexOf(QStringLiteral("\n## ") + heading + QLatin1Char('\n'));
    if (section < 0) return {};
    const QString fence = QStringLiteral("```xml\n");
    const qsizetype start = readme.indexOf(fence, section);
    const qsizetype next = readme.indexOf(QStringLiteral("\n## "), section + 1);
    if (start < 0 || (next >= 0 && start > next)) return {};
    const qsizetype end = readme.indexOf(QStringLiteral("```"), start + fence.size());
    return end < 0 ? QString() : readme.mid(start + fence.size(), end - start - fence.size());
}

TEST(ModuleSetupFile, TheReadmesExampleLoadsAndItsAppliedPartIsMeasured)
{
    const testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
    program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));

    const QString example = readmeExample(QStringLiteral("The module setup file"));
    ASSERT_FALSE(example.isEmpty()) << "the README shows the example in an xml block";
    const QString modules = dir.file(QStringLiteral("device.xml"));
    ASSERT_TRUE(testsupport::writeText(modules, example));
    const QString seq = dir.file(QStringLiteral("seq.xml"));
    testsupport::HostRun r
        = program.run({"new", seq, "--test", "100", "--test", "1900", "--standard", "IEC 62353:2014", "--modules", modules});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(testsupport::readText(seq).contains(QStringLiteral(">SpO2 probe</Field>"))) << "the module is kept with the device";

    orvsim::Simulator sim;
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    r = program.run({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved});
    EXPECT_NE(r.code, 2) << r.err.toStdString();
    // One BF part on post 1 (RA): its leakage is measured there, in both mains polarities.
    const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
    EXPECT_EQ(commands.count(QStringLiteral("ap=RA//")), 2) << commands.join(' ').toStdString();
    EXPECT_EQ(testsupport::readText(saved).count(QStringLiteral("Key=\"::1::BF\"")), 2) << r.out.toStdString();
    sim.stop();
}

} // namespace
