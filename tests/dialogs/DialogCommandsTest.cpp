#include "HostProgram.h"
#include "TestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

// The host program's dialog commands, run as a person runs them (its own registry file).
class DialogCommands : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};

    HostRun host(const QStringList& args) { return program.run(args, {}, 30000); }
    // The device of a document whose tests measure applied parts: new refuses those without one.
    static QStringList withAppliedParts()
    {
        return {QStringLiteral("--modules"), QStringLiteral(QUORIN_SEQUENCES_DIR "/devices/patient-monitor.xml")};
    }
    QString write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
};

TEST_F(DialogCommands, WrongArgumentsAreRefusedWithTheUsage)
{
    const QStringList wrong[] = {
        {QStringLiteral("edit")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("x"), QStringLiteral("--limits")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("3")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("3"), QStringLiteral("--limits"),
            QStringLiteral("--result")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("3"), QStringLiteral("--modules"),
            QStringLiteral("--result")},
        {QStringLiteral("preferences"), QStringLiteral("--answer"), QStringLiteral("never")},
    };
    for (const QStringList& args : wrong) {
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    const HostRun help = host({QStringLiteral("help"), QStringLiteral("edit")});
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: quorin-host edit FILE --element ID")));
}

// The document quorin-host new writes opens as it stands: the element's dialog, then the whole
// document saved again.
TEST_F(DialogCommands, ASequenceDocumentOpensAndIsSavedAgain)
{
    const QString lib = QFileInfo(QStringLiteral(QUORIN_HOST_EXE)).absolutePath() + QStringLiteral("/../lib/");
    ASSERT_EQ(
        host({QStringLiteral("register"), lib + QStringLiteral("QuorinORV480vti.so"), lib + QStringLiteral("QuorinORV480.so")}).code, 0);
    const QString file = dir.file(QStringLiteral("sequence.xml"));
    HostRun r = host({QStringLiteral("new"), file, QStringLiteral("--test"), QStringLiteral("1000:1010")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = host({QStringLiteral("edit"), file, QStringLiteral("--element"), QStringLiteral("1010"), QStringLiteral("--limits"),
        QStringLiteral("--answer"), QStringLiteral("auto")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("saved"))) << r.out.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("<QuorinSequence")) << saved.constData();
    EXPECT_TRUE(saved.contains("TestID=\"1010\""));
}

// Without a display (the offscreen platform these tests use, or a DISPLAY that nothing answers,
// as one left from a closed SSH session) a dialog would wait for ever for a person: the commands
// that open one are refused at once, and the document is left as it was. Commands that open no
// window work as ever.
TEST_F(DialogCommands, DialogsWithoutADisplayAreRefusedAtOnce)
{
    const QString lib = QFileInfo(QStringLiteral(QUORIN_HOST_EXE)).absolutePath() + QStringLiteral("/../lib/");
    ASSERT_EQ(
        host({QStringLiteral("register"), lib + QStringLiteral("QuorinORV480vti.so"), lib + QStringLiteral("QuorinORV480.so")}).code, 0);
    const QString file = dir.file(QStringLiteral("sequence.xml"));
    ASSERT_EQ(host({QStringLiteral("new"), file, QStringLiteral("--test"), QStringLiteral("1000:1010")}).code, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const QStringList asking[] = {
        {QStringLiteral("edit"), file, QStringLiteral("--element"), QStringLiteral("1010"), QStringLiteral("--limits")},
        {QStringLiteral("preferences")},
    };
    const QStringList opensNoWindow {QStringLiteral("catalogue")};
    const struct {
        const char* platform;
        const char* display;
    } displays[] = {{"offscreen", ""}, {"", ":4711"}};
    for (const auto& [platform, display] : displays) {
        testsupport::HostProgram without = program;
        without.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        without.setEnv(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        for (const QStringList& args : asking) {
            SCOPED_TRACE(args.join(' ').toStdString() + " on DISPLAY=" + display);
            const HostRun r = without.run(args, {}, 20000);
            EXPECT_EQ(r.code, 2) << r.out.toStdString() << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("needs a display"))) << r.err.toStdString();
        }
        const HostRun r = without.run(opensNoWindow, {}, 20000);
        EXPECT_EQ(r.code, 0) << "DISPLAY=" << display << "\n" << r.err.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A patient-leakage group whose own module setup holds two modules, with results kept for the
// group and for its first test, each with the module setup it was measured with. The first leads
// are as stored, not as an editor would number them: nothing that only shows a setup renumbers it.
class ModuleCommands : public DialogCommands {
protected:
    void SetUp() override
    {
        const QString lib = QFileInfo(QStringLiteral(QUORIN_HOST_EXE)).absolutePath() + QStringLiteral("/../lib/");
        ASSERT_EQ(
            host({QStringLiteral("register"), lib + QStringLiteral("QuorinORV480vti.so"), lib + QStringLiteral("QuorinORV480.so")}).code,
            0);
        file = dir.file(QStringLiteral("sequence.xml"));
        const HostRun r
            = host(QStringList {QStringLiteral("new"), file, QStringLiteral("--test"), QStringLiteral("1300")} + withAppliedParts());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QString text = read();
        // The group's own setup, not the device's one that the document keeps before the elements.
        const qsizetype group = text.indexOf(QStringLiteral("TestID=\"1300\""));
        const qsizetype own = group < 0 ? -1 : text.indexOf(QStringLiteral("<ModuleSetup/>"), group);
        ASSERT_GT(own, 0);
        text.replace(own, qsizetype(sizeof "<ModuleSetup/>" - 1),
            QStringLiteral("<ModuleSetup>%1%2</ModuleSetup>").arg(module(1, 2, 3, 1, "ECG cable"), module(2, 3, 1, 6, "SpO2")));
        const qsizetype children = text.indexOf(QStringLiteral("</Children>"));
        ASSERT_GT(children, 0);
        text.insert(children + 11, result(2, "Lead 3 loose", module(1, 1, 2, 3, "Pressure line")));
        // The host writes attributes in no fixed order.
        const QRegularExpressionMatch firstTest = QRegularExpression(QStringLiteral("<TestElement [^>]*ID=\"1310\"[^>]*>")).match(text);
        ASSERT_TRUE(firstTest.hasMatch());
        text.insert(firstTest.capturedEnd(), result(1, "single", module(4, 3, 1, 2, "Temp")));
        write(QStringLiteral("sequence.xml"), text.toUtf8());
    }

    static QString module(int id, int classId, int leads, int firstLead, const char* name)
    {
        return QStringLiteral(
            "<Module ID=\"%1\" Class=\"%2\" Leads=\"%3\" FirstLead=\"%4\"><Field Name=\"Name\" Key=\"True\">%5</Field></Module>")
            .arg(id)
            .arg(classId)
            .arg(leads)
            .arg(firstLead)
            .arg(QString::fromUtf8(name));
    }
    static QString result(int status, const char* comment, const QString& modules)
    {
        return QStringLiteral("<Result><ResultItem><Status>%1</Status><Comment>%2</Comment><PlugInData PlugIn=\"ORV480\"><ModuleSetup>%3"
                              "</ModuleSetup></PlugInData></ResultItem></Result>")
            .arg(status)
            .arg(QString::fromUtf8(comment), modules);
    }
    QString read() const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    HostRun edit(const char* element, const char* part)
    {
        return host({QStringLiteral("edit"), file, QStringLiteral("--element"), QString::fromLatin1(element), QString::fromLatin1(part),
            QStringLiteral("--answer"), QStringLiteral("auto")});
    }
    // The setup saved in the text, its modules as "name:leads@first", the document's order.
    static QString modulesIn(const QString& text)
    {
        QStringList found;
        static const QRegularExpression m(QStringLiteral("<Module ([^>]*)>\\s*<Field[^>]*>([^<]*)</Field>"));
        for (auto it = m.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const auto attribute = [&](const char* name) {
                const QRegularExpression a(QStringLiteral("%1=\"(\\d+)\"").arg(QString::fromLatin1(name)));
                return a.match(match.captured(1)).captured(1);
            };
            found << QStringLiteral("%1:%2@%3").arg(match.captured(2), attribute("Leads"), attribute("FirstLead"));
        }
        return found.join(QLatin1Char(' '));
    }
    // The modules a sequence document holds: the device's applied parts first, as new wrote them
    // (nothing that edits or shows a group's setup touches them), then the group's own and its
    // results'.
    static QString deviceModulesAnd(const char* own)
    {
        return QStringLiteral("ECG:5@1 SpO2 probe:1@6 Temperature probe:1@7 ") + QString::fromUtf8(own);
    }

    QString file;
};

TEST_F(ModuleCommands, ModulesOpensTheGroupsOwnSetupAndOkSavesItAsItStands)
{
    const HostRun r = edit("1300", "--modules");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("opened the module setup of element 1300"))) << r.out.toStdString();
    // Opening shows the first module: that is no edit.
    EXPECT_FALSE(r.out.contains(QStringLiteral("event: Change"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("saved")));
    EXPECT_EQ(modulesIn(read()), deviceModulesAnd("ECG cable:3@1 SpO2:1@6 Temp:1@2 Pressure line:2@3"));
}

TEST_F(ModuleCommands, ResultShowsTheKeptSetupOfAGroupOrATestAndChangesNothing)
{
    for (const char* element : {"1300", "1310"}) {
        const HostRun r = edit(element, "--result");
        EXPECT_EQ(r.code, 0) << element << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("opened the result of element %1").arg(QString::fromLatin1(element))))
            << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("event:"))) << r.out.toStdString();
        const QString after = read();
        EXPECT_EQ(modulesIn(after), deviceModulesAnd("ECG cable:3@1 SpO2:1@6 Temp:1@2 Pressure line:2@3"));
        EXPECT_TRUE(after.contains(QStringLiteral("<Comment>Lead 3 loose</Comment>")));
        EXPECT_TRUE(after.contains(QStringLiteral("<Comment>single</Comment>")));
    }
}

TEST_F(ModuleCommands, AnElementWithoutItsOwnSetupIsReported)
{
    const QString before = read();
    const HostRun r = edit("1310", "--modules");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("element 1310 (test 1310) has no module setup dialog"))) << r.err.toStdString();
    EXPECT_EQ(read(), before);
}

// A saved group element on its own (a <TestElement> file): its children are made by the plug-in
// as in a sequence document, so any of its elements opens, and OK saves the group with them.
TEST_F(ModuleCommands, AGroupElementFileOpensWithItsChildren)
{
    QDomDocument sequence;
    ASSERT_TRUE(sequence.setContent(read()));
    const QDomElement group = sequence.documentElement().firstChildElement(QStringLiteral("Elements")).firstChildElement();
    ASSERT_EQ(group.attribute(QStringLiteral("TestID")), QStringLiteral("1300"));
    QDomDocument single;
    single.appendChild(single.importNode(group, true));
    file = write(QStringLiteral("group.xml"), single.toByteArray());
    const QString before = read();

    for (const char* element : {"1310", "1300"}) {
        const HostRun r = edit(element, "--result");
        EXPECT_EQ(r.code, 0) << element << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("opened the result of element %1").arg(QString::fromLatin1(element))))
            << r.out.toStdString();
    }
    HostRun r = edit("1300", "--modules");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("saved"))) << r.out.toStdString();
    r = edit("1320", "--limits");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    const QString after = read();
    EXPECT_TRUE(after.contains(QStringLiteral("<TestElement"))) << "still an element file";
    EXPECT_FALSE(after.contains(QStringLiteral("<QuorinSequence")));
    EXPECT_EQ(after.count(QStringLiteral("<TestElement")), before.count(QStringLiteral("<TestElement"))) << "every child kept";
    EXPECT_EQ(modulesIn(after), QStringLiteral("ECG cable:3@1 SpO2:1@6 Temp:1@2 Pressure line:2@3"));
    EXPECT_TRUE(after.contains(QStringLiteral("<Comment>single</Comment>")));
}

// The sequence's text with every element's attributes in one order, blanks between elements
// dropped: the host writes attributes in no fixed order.
QString attributesSortedXml(const QString& text)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(text));
    QString out;
    std::function<void(const QDomElement&, int)> walk = [&](const QDomElement& e, int depth) {
        QStringList attributes;
        const QDomNamedNodeMap map = e.attributes();
        for (int i = 0; i < map.count(); ++i) attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
        attributes.sort();
        out += QString(depth, QLatin1Char(' ')) + e.tagName() + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
        for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
            if (n.isText()) out += QStringLiteral(" text=") + n.nodeValue();
        out += QLatin1Char('\n');
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) walk(c, depth + 1);
    };
    walk(doc.documentElement(), 0);
    return out;
}

// A document written while the plug-in has no polarity delay set: the group dialog's OK with
// nothing touched saves the document as it was, the delays of the group and its child groups
// included.
TEST_F(DialogCommands, OkWithNothingTouchedLeavesTheDocumentAsItWas)
{
    const QString lib = QFileInfo(QStringLiteral(QUORIN_HOST_EXE)).absolutePath() + QStringLiteral("/../lib/");
    ASSERT_EQ(
        host({QStringLiteral("register"), lib + QStringLiteral("QuorinORV480vti.so"), lib + QStringLiteral("QuorinORV480.so")}).code, 0);
    const QString file = dir.file(QStringLiteral("sequence.xml"));
    HostRun r = host(QStringList {QStringLiteral("new"), file, QStringLiteral("--test"), QStringLiteral("100"), QStringLiteral("--test"),
                         QStringLiteral("1000:1010"), QStringLiteral("--test"), QStringLiteral("1300"), QStringLiteral("--standard"),
                         QStringLiteral("IEC 62353:2014")}
        + withAppliedParts());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto text = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    };
    const QString before = text();
    EXPECT_EQ(before.count(QStringLiteral("PolaritySwitchingDelay=")), 3);
    for (const char* element : {"100", "1000", "1300"}) {
        r = host({QStringLiteral("edit"), file, QStringLiteral("--element"), QString::fromLatin1(element),
            QStringLiteral("--configuration"), QStringLiteral("--answer"), QStringLiteral("auto")});
        EXPECT_EQ(r.code, 0) << element << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("saved"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("event: Change"))) << element << r.out.toStdString();
        EXPECT_EQ(attributesSortedXml(text()), attributesSortedXml(before)) << element;
    }
}

TEST_F(DialogCommands, AFileThatCannotBeEditedIsReportedAndLeftAsItWas)
{
    const QByteArray foreign = "<TestElement PlugIn=\"NOPE\" TestID=\"100\" ID=\"1\"/>";
    const QString file = write(QStringLiteral("foreign.xml"), foreign);
    HostRun r = host({QStringLiteral("edit"), file, QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--configuration"),
        QStringLiteral("--answer"), QStringLiteral("auto")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"NOPE\""))) << r.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), foreign);

    r = host({QStringLiteral("edit"), dir.file(QStringLiteral("missing.xml")), QStringLiteral("--element"), QStringLiteral("1"),
        QStringLiteral("--limits"), QStringLiteral("--answer"), QStringLiteral("auto")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorin-host: "))) << r.err.toStdString();

    const QString torn = write(QStringLiteral("torn.xml"), "<TestElement PlugIn=\"ORV480\" TestID=\"100\"");
    r = host({QStringLiteral("edit"), torn, QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--result"),
        QStringLiteral("--answer"), QStringLiteral("auto")});
    EXPECT_EQ(r.code, 1);
}

} // namespace
