// A save that fails or is cut short leaves the document as it was and says so: a file-size limit
// (ulimit -f), a full disk, a folder that takes no new file, a rename that fails. The faults are
// the system's own: the limit is set on the program's process; the others come from a library
// preloaded into it (LD_PRELOAD) that fails those calls for the document's folder, so the
// program's code meets them where the system gives them.

#include "HostProgram.h"
#include "HostSimFixture.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

class SaveFault : public tgfix::HostSimFixture {
protected:
    // A document in a folder of its own that holds the results of a first run.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startWith(QStringLiteral(QUORIN_CATALOGUE)));
        const QString seq = dir.file(QStringLiteral("seq.xml"));
        HostRun r = host({"new", seq, "--test", "100", "--test", "400", "--test", "1000:1010", "--standard", "IEC 62353:2014"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        ASSERT_TRUE(QDir().mkpath(records()));
        r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", document()});
        ASSERT_EQ(r.code, 0) << (r.out + r.err).toStdString();
        before = testsupport::readText(document());
        ASSERT_TRUE(before.contains(QStringLiteral("<Measurement")));
    }

    QString records() const { return dir.file(QStringLiteral("records")); }
    QString document() const { return records() + QStringLiteral("/doc.xml"); }

    // The run again, its results to replace the document's.
    HostRun runAgain() { return host({"run", document(), "--port", sim.slavePath(), "--answer", "auto", "--save", document()}); }

    // The save failed and said why; the document is the one of the first run, and nothing else
    // is left in its folder (no temporary file, no lock).
    void expectDocumentKept(const HostRun& r, const char* why)
    {
        const std::string log = (r.out + r.err).toStdString();
        EXPECT_EQ(r.code, 1) << log;
        EXPECT_TRUE(r.err.contains(QStringLiteral("the results were not saved"))) << log;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(why))) << log;
        EXPECT_FALSE(r.out.contains(QStringLiteral("saved: "))) << log;
        EXPECT_EQ(testsupport::readText(document()), before) << "the document is whole";
        EXPECT_EQ(QDir(records()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {QStringLiteral("doc.xml")});
    }

    QString before;
};

// The save passes the limit half-way: the write fails (the limit's signal does not end the
// program) and is reported as a full disk.
TEST_F(SaveFault, AFileSizeLimitFailsTheSaveAndLeavesTheDocumentWhole)
{
    const qint64 limit = before.toUtf8().size() / 2;
    ASSERT_LT(QFileInfo(program.registry()).size(), limit) << "the registry is written during the run";
    program.setFileSizeLimit(limit);
    expectDocumentKept(runAgain(), "Disk full");
}

// Each call that can fail a save, failed the way the system fails it.
TEST_F(SaveFault, AFailingFileCallLeavesTheDocumentWhole)
{
    const struct {
        const char* fault;
        const char* why;
    } cases[] = {
        {"write:ENOSPC", "Disk full"}, // the disk fills up while the document is written
        {"create:EACCES", "Permission denied"}, // the folder no longer takes new files
        {"create:EROFS", "Permission denied"}, // the file system went read-only
        {"rename:EIO", "Device I/O error"}, // the step that puts the new file in place
    };
    // A sanitizer build wants its runtime loaded first; the preloaded library comes before it.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    program.setEnv(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    program.setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORIN_FAILING_FILES_LIB));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        program.setEnv(QStringLiteral("QUORIN_FAIL_FILES"), QStringLiteral("%1:%2").arg(QString::fromLatin1(c.fault), records()));
        expectDocumentKept(runAgain(), c.why);
    }
}

} // namespace
