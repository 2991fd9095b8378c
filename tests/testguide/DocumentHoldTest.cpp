// Nothing else undoes a run: while a run holds its document, edit and new are refused; while an
// edit holds one (its dialog open), a run is refused; and an edit whose document another program
// wrote in the meantime does not write its older copy over it.

#include "HostProgram.h"
#include "HostSimFixture.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::HostRun;

class DocumentHold : public tgfix::HostSimFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startWith(QStringLiteral(QUORIN_CATALOGUE)));
        seq = dir.file(QStringLiteral("seq.xml"));
        const HostRun r = host({"new", seq, "--test", "100", "--test", "400", "--test", "1000:1010", "--standard", "IEC 62353:2014"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        sim.clearLog();
    }

    // Waits (at most a minute) until the output of the process holds the text.
    static bool waitForOutput(QProcess& process, QByteArray& seen, const QByteArray& text)
    {
        QDeadlineTimer patience(60000);
        while (!seen.contains(text) && !patience.hasExpired() && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(50);
            seen += process.readAllStandardOutput();
        }
        return seen.contains(text);
    }

    // edit --limits of the protective-earth test with its dialog held open: the picture it saves
    // as the dialog opens goes into a pipe that nobody reads until release() does.
    void startHeldEdit(QProcess& edit)
    {
        const QString grabs = dir.file(QStringLiteral("grabs"));
        ASSERT_TRUE(QDir().mkpath(grabs));
        picture = grabs + QStringLiteral("/edit-limits-400.png");
        ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
        program.setEnv(QStringLiteral("QUORIN_GRAB_DIR"), grabs);
        program.start(edit, {"edit", seq, "--element", "400", "--limits", "--answer", "auto"});
        program.setEnv(QStringLiteral("QUORIN_GRAB_DIR"), QString());
        QByteArray seen;
        ASSERT_TRUE(waitForOutput(edit, seen, "opened the limits of element 400")) << seen.toStdString();
    }

    // Reads the held edit's picture, so its dialog goes on to OK, and waits for its end.
    HostRun release(QProcess& edit)
    {
        const int fd = ::open(QFile::encodeName(picture).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        char buffer[65536];
        QDeadlineTimer patience(60000);
        while (edit.state() != QProcess::NotRunning && !patience.hasExpired()) {
            while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) { }
            edit.waitForFinished(20);
        }
        if (fd >= 0) ::close(fd);
        return testsupport::HostProgram::finish(edit);
    }

    // A run of the document that has measured the protective earth and is measuring the
    // insulation, which holds its voltage for a minute of real time: it is still measuring while
    // the test does what it must, and is then stopped.
    void startLongRun(QProcess& run)
    {
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("1"));
        for (int group = 0; group < int(testsupport::readText(seq).count(QStringLiteral(" Duration="))); ++group)
            seqedit::setAttribute(seq, QStringLiteral("Duration"), QStringLiteral("60"), group);
        program.start(run, {"run", seq, "--port", sim.slavePath(), "--answer", "auto"});
        ASSERT_TRUE(run.waitForStarted());
        QDeadlineTimer patience(60000);
        while (!sim.commands().contains(QStringLiteral("ins=high")) && !patience.hasExpired()) QThread::msleep(20);
        ASSERT_TRUE(sim.commands().contains(QStringLiteral("ins=high"))) << sim.commands().join(' ').toStdString();
    }
    static HostRun stop(QProcess& run)
    {
        ::kill(pid_t(run.processId()), SIGTERM);
        return testsupport::HostProgram::finish(run, 60000);
    }

    QString seq;
    QString picture;
};

// A run in the middle of a measurement holds its document: an edit of the device, an edit of a
// dialog and a new document in its place are each refused naming the run's process, and the
// document the run saves holds its readings and nothing of theirs.
TEST_F(DocumentHold, CommandsThatWouldWriteARunningDocumentAreRefused)
{
    QProcess run;
    ASSERT_NO_FATAL_FAILURE(startLongRun(run));
    const QString holder = QStringLiteral("process %1 ").arg(run.processId());
    const QStringList competing[] = {
        {"edit", seq, "--device", "name=Other monitor"},
        {"edit", seq, "--element", "400", "--limits", "--answer", "auto"},
        {"new", seq, "--test", "400"},
    };
    for (const QStringList& args : competing) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 2) << (r.out + r.err).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("in use by another command: ") + holder)) << r.err.toStdString();
    }

    const HostRun r = stop(run);
    EXPECT_EQ(r.code, 1) << (r.out + r.err).toStdString();
    const QString doc = testsupport::readText(seq);
    EXPECT_TRUE(doc.contains(QStringLiteral("0.105"))) << "the protective earth reading is saved";
    EXPECT_FALSE(doc.contains(QStringLiteral("Other monitor")));
    EXPECT_EQ(sim.commands().last(), QStringLiteral("local"));
}

// Another program (one that takes no lock) writes the document during the run: the run does not
// write over what it wrote, nor lose its own readings, which go to a file of their own beside it.
TEST_F(DocumentHold, ARunWhoseDocumentAnotherProgramWroteKeepsBoth)
{
    QProcess run;
    ASSERT_NO_FATAL_FAILURE(startLongRun(run));
    const QString meanwhile = testsupport::readText(seq).replace(QStringLiteral("<Elements>"), QStringLiteral("<Elements>\n"));
    ASSERT_TRUE(testsupport::writeText(seq, meanwhile));
    const HostRun r = stop(run);
    EXPECT_EQ(r.code, 1) << (r.out + r.err).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("was changed by another program"))) << r.err.toStdString();
    EXPECT_EQ(testsupport::readText(seq), meanwhile);
    const QStringList beside = QDir(dir.path()).entryList({QStringLiteral("seq.run-*.xml")}, QDir::Files);
    ASSERT_EQ(beside.size(), 1) << QDir(dir.path()).entryList().join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(dir.file(beside.first()))) << r.err.toStdString();
    EXPECT_TRUE(testsupport::readText(dir.file(beside.first())).contains(QStringLiteral("0.105"))) << "the run's readings are kept";
}

// An edit whose dialog is open holds the document: a run is refused before it reaches the
// analyzer, and the edit, confirmed afterwards, saves.
TEST_F(DocumentHold, AnOpenEditDialogHoldsTheDocumentAgainstARun)
{
    QProcess edit;
    ASSERT_NO_FATAL_FAILURE(startHeldEdit(edit));
    const HostRun refused = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto"});
    EXPECT_EQ(refused.code, 2) << (refused.out + refused.err).toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("in use by another command: process %1 ").arg(edit.processId())))
        << refused.err.toStdString();
    EXPECT_EQ(sim.commands(), QStringList()) << "nothing reaches the analyzer";

    const HostRun edited = release(edit);
    EXPECT_EQ(edited.code, 0) << (edited.out + edited.err).toStdString();
    EXPECT_TRUE(edited.out.contains(QStringLiteral("saved "))) << edited.out.toStdString();
}

// Another program (one that takes no lock: an older host, a person's editor) writes the document
// while the dialog is open: the edit's OK does not write its older copy over that.
TEST_F(DocumentHold, AnEditDoesNotSaveOverWhatAnotherProgramWroteMeanwhile)
{
    QProcess edit;
    ASSERT_NO_FATAL_FAILURE(startHeldEdit(edit));
    const QString meanwhile = testsupport::readText(seq).replace(QStringLiteral("<Elements>"), QStringLiteral("<Elements>\n"));
    ASSERT_TRUE(testsupport::writeText(seq, meanwhile));

    const HostRun edited = release(edit);
    EXPECT_EQ(edited.code, 1) << (edited.out + edited.err).toStdString();
    EXPECT_TRUE(edited.err.contains(QStringLiteral("was changed by another program after this command read it")))
        << edited.err.toStdString();
    EXPECT_EQ(testsupport::readText(seq), meanwhile);
}

} // namespace
