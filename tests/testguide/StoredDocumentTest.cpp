// A saved run document changed by hand or by another program, loaded by quorin-host report and
// edit: what this version would not read back is refused naming it, never dropped at the next save.

#include "HostProgram.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

// Runs the host program as a separate process on altered copies of one stored run, and judges it
// by exit code, error text and the files it leaves.
class StoredDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));
        original = testsupport::readText(QStringLiteral(QUORIN_SOURCE_DIR "/bench/orv480-reportbench/iec62353-direct-run.xml"));
        // Also stops the test when the file could not be read, since every case is cut from this
        // text.
        ASSERT_TRUE(original.contains(QStringLiteral("<Measurement Key=\"::ST1\""))) << "the saved run of the report bench";
    }

    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value.
    QString write(const QString& name, const QString& text)
    {
        const QString file = dir.file(name);
        EXPECT_TRUE(testsupport::writeText(file, text));
        return file;
    }

    // Must stay ahead of program, which is constructed from it; members are built in the order
    // they are declared.
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    QString original;
};

// The first match of the pattern, replaced (the replacement may name its captures \1, \2).
QString replaceFirst(const QString& text, const QString& pattern, const QString& replacement)
{
    // Lets a dot match line breaks too, as the elements sought span several lines.
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(text);
    // Text without a match comes back unchanged; the caller detects that by comparing it with the
    // original.
    if (!m.hasMatch()) return text;
    QString with = replacement;
    // Goes from the highest capture down, so that \1 is not replaced inside \12, which would leave
    // a stray 2.
    for (int i = m.lastCapturedIndex(); i >= 1; --i) with.replace(QStringLiteral("\\%1").arg(i), m.captured(i));
    return text.left(m.capturedStart()) + with + text.mid(m.capturedEnd());
}

TEST_F(StoredDocument, AResultElementRenamedOrMovedIsRefusedNamingIt)
{
    // The document as saved prints.
    const QString good = write(QStringLiteral("good.xml"), original);
    // Shows that the unaltered document is accepted, so the failures below come from the
    // alterations.
    const HostRun printed = program.run({"report", good, "--pdf", dir.file(QStringLiteral("good.pdf"))});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();

    // Element 400's result, cut out of the document.
    const QRegularExpression resultOf400(
        QStringLiteral("<Result>\\s*<ResultItem MTI=\"1\">.*?</Result>"), QRegularExpression::DotMatchesEverythingOption);
    const QString result = resultOf400.match(original).captured();
    ASSERT_FALSE(result.isEmpty());
    QString moved = original;
    // Cuts by position the same match that was captured above; the assertion before it makes sure
    // there was one. The cut text is put back under the configuration in the fourth case.
    moved.remove(resultOf400.match(original).capturedStart(), result.size());

    struct Case {
        const char* name;
        QString text;
        QStringList named; // what the error names
    };
    // Renames change opening and closing tags together, so the file stays well-formed and the
    // refusal must come from the element's name or place. The moved result goes in directly behind
    // the opening Configuration tag of element 400.
    const Case cases[] = {
        {"a reading renamed",
            replaceFirst(original, QStringLiteral("<Measurement (Key=\"::ST1\"[^>]*)>(.*?)</Measurement>"),
                QStringLiteral("<Reading \\1>\\2</Reading>")),
            {"\"Reading\""}},
        {"a reading's value renamed",
            replaceFirst(original, QStringLiteral("<Value ([^>]*)>([^<]*)</Value>"), QStringLiteral("<Val \\1>\\2</Val>")),
            {"\"Val\"", "::ST1"}},
        {"a result renamed",
            replaceFirst(original, QStringLiteral("<Result>(\\s*<ResultItem.*?)</Result>"), QStringLiteral("<Results>\\1</Results>")),
            {"\"Results\"", "test 400"}},
        {"a result moved under the configuration",
            replaceFirst(moved, QStringLiteral("(<TestElement TestID=\"400\".*?<Configuration>)"), QStringLiteral("\\1") + result),
            {"\"Result\"", "\"Configuration\"", "test 400"}},
        {"a second result beside the result", replaceFirst(original, QStringLiteral("(<Result>)"), QStringLiteral("\\1<ResultItem/>")),
            {"\"Result\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards against a pattern that no longer matches, which would leave the case testing an
        // unaltered document.
        ASSERT_NE(c.text, original);
        const QString file = write(QStringLiteral("changed.xml"), c.text);
        const QString pdf = dir.file(QStringLiteral("changed.pdf"));
        // The cases share one output name, so an earlier PDF is removed; one found afterwards can
        // only come from this run.
        QFile::remove(pdf);
        const HostRun r = program.run({"report", file, "--pdf", pdf});
        EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
        for (const QString& name : c.named) EXPECT_TRUE(r.err.contains(name)) << name.toStdString() << "\n" << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        // edit reads the document as report does: nothing is opened, nothing written.
        const HostRun e = program.run({"edit", file, "--element", "400", "--limits", "--answer", "auto"});
        EXPECT_EQ(e.code, 1) << e.out.toStdString() << e.err.toStdString();
        // The whole text is compared, so even a rewrite that only dropped the unknown part would
        // be noticed.
        EXPECT_EQ(testsupport::readText(file), c.text);
    }
}

} // namespace
