/*
 * Checks how the host's XML documents are loaded from and saved to real files in a temporary
 * folder. A document is built or parsed through IXmlDocument, and its file access is reached by
 * asking the same object for IXmlFile, so a load through one shows up in the other. Failures
 * arrive as com::Error exceptions, whose numbers tell malformed content from unusable paths and
 * refused access. Several tests also check that a failed call leaves the earlier document or the
 * target file as it was.
 */
#include "HostServicesTest.h"

#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlNodeList.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class XmlFilesTest : public HostServicesTest {
protected:
    testsupport::TempDir dir;

    static Ptr<IXmlDocument> newDocument() { return host::xmlService()->NewDocument(); }
    static Ptr<IXmlFile> fileOf(const Ptr<IXmlDocument>& doc) { return doc.as<IXmlFile>(); }

    // Replaces a file of the same name and returns its full path. The QFile is closed on return,
    // so the bytes are on disk before the caller loads them. EXPECT is used because gtest's ASSERT
    // macros need a function returning void.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    static QByteArray contentOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(XmlFilesTest, SaveAndLoadRoundTrip)
{
    Ptr<IXmlDocument> doc = newDocument();
    doc->setDocumentElement(doc->CreateElement(QStringLiteral("Sequence")));
    Ptr<IXmlElement> root = doc->DocumentElement();
    root->SetAttribute(QStringLiteral("Name"), QStringLiteral("Prüfung Ω"));
    Ptr<IXmlElement> test = root->AppendChild(doc->CreateElement(QStringLiteral("TestElement")));
    test->SetAttribute(QStringLiteral("ID"), QStringLiteral("400"));
    test->AppendTextElement(QStringLiteral("Comment"), QStringLiteral("line 1\nline 2"));
    root->AppendChild(doc->CreateElement(QStringLiteral("TestElement")))->SetAttribute(QStringLiteral("ID"), QStringLiteral("2100"));

    const QString path = dir.file(QStringLiteral("sequence.xml"));
    fileOf(doc)->Save(path);

    const QByteArray bytes = contentOf(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << bytes.left(60).toStdString();
    // Indentation is two spaces per level: TestElement below the root gets two, Comment below that
    // gets four.
    EXPECT_TRUE(bytes.contains("\n  <TestElement ID=\"400\">\n    <Comment>")) << bytes.toStdString();
    // The literal is split because a hex escape takes in all hex digits that follow: "\xBC"
    // directly before "fung" would be read as \xBCf.
    EXPECT_TRUE(bytes.contains("Pr\xC3\xBC"
                               "fung \xCE\xA9"))
        << "not UTF-8";
    // Saving leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("sequence.xml")});

    Ptr<IXmlDocument> loaded = newDocument();
    fileOf(loaded)->Load(path);
    Ptr<IXmlElement> r = loaded->DocumentElement();
    EXPECT_EQ(r->GetAttribute(QStringLiteral("Name")), QStringLiteral("Prüfung Ω"));
    // The line breaks and spaces written for indentation must not count as child nodes. The check
    // is fatal because Item(1) is used next.
    ASSERT_EQ(r->ChildNodes()->Count(), 2);
    EXPECT_EQ(r->ChildNodes()->Item(1)->GetAttribute(QStringLiteral("ID")), QStringLiteral("2100"));
    EXPECT_EQ(r->SelectElement(QStringLiteral("TestElement"), 0)->SelectElement(QStringLiteral("Comment"), 0)->Text(),
        QStringLiteral("line 1\nline 2"));

    // A second round trip gives the same bytes: indentation does not pile up.
    const QString again = dir.file(QStringLiteral("again.xml"));
    fileOf(loaded)->Save(again);
    EXPECT_EQ(contentOf(again), bytes);
}

TEST_F(XmlFilesTest, LoadsOtherEncodingsAndKeepsNoOldDeclaration)
{
    // The byte E9 is é in ISO-8859-1. After the load and save it must be the UTF-8 pair C3 A9,
    // under a declaration that names the new encoding.
    const QString path
        = write(QStringLiteral("latin1.xml"), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R a=\"\xE9t\xE9\"/>"));
    Ptr<IXmlDocument> doc = newDocument();
    fileOf(doc)->Load(path);
    EXPECT_EQ(doc->DocumentElement()->GetAttribute(QStringLiteral("a")), QStringLiteral("été"));
    fileOf(doc)->Save(path);
    const QByteArray bytes = contentOf(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R a=\"\xC3\xA9t\xC3\xA9\"/>")) << bytes.toStdString();
    EXPECT_EQ(bytes.count("<?xml"), 1);
}

TEST_F(XmlFilesTest, MalformedFileRaisesParseErrorAndKeepsTheDocument)
{
    const QString path = write(QStringLiteral("torn.xml"), QByteArray("<?xml version=\"1.0\"?>\n<R>\n  <A>\n  </B>\n</R>\n"));
    Ptr<IXmlDocument> doc = newDocument();
    doc->LoadXml(QStringLiteral("<Kept/>"));
    const com::Error e = errorOf([&] { fileOf(doc)->Load(path); });
    EXPECT_EQ(e.number(), XML_E_PARSE);
    EXPECT_TRUE(e.description().contains(QStringLiteral("line 4, column 6"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    EXPECT_EQ(doc->DocumentElement()->TagName(), QStringLiteral("Kept"));
}

TEST_F(XmlFilesTest, TornFilesAreParseErrors)
{
    Ptr<IXmlDocument> good = newDocument();
    good->LoadXml(QStringLiteral("<R>") + QStringLiteral("<TestElement ID=\"400\"><Comment>x</Comment></TestElement>").repeated(50)
        + QStringLiteral("</R>"));
    const QString full = dir.file(QStringLiteral("full.xml"));
    fileOf(good)->Save(full);
    const QByteArray bytes = contentOf(full);
    // Every cut of the file short of its end is refused, none crashes.
    for (qsizetype cut = 0; cut < bytes.size() - 2; cut += 37) {
        // The loop samples lengths 0, 37, 74 and so on, starting with an empty file. Its bound
        // keeps at least the last three bytes off, since a file that lost nothing but trailing
        // white space would still be well formed.
        const QString path = write(QStringLiteral("cut.xml"), bytes.left(cut));
        const com::Error e = errorOf([&] { fileOf(newDocument())->Load(path); });
        EXPECT_EQ(e.number(), XML_E_PARSE) << "cut at " << cut;
    }
}

TEST_F(XmlFilesTest, HugeFileIsRefusedAsParseError)
{
    const QString path = dir.file(QStringLiteral("huge.xml"));
    {
        // The inner block closes the file before it is loaded.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<R>");
        ASSERT_TRUE(f.resize(qint64(70) * 1024 * 1024)); // sparse: no disk space used
    }
    const com::Error e = errorOf([&] { fileOf(newDocument())->Load(path); });
    EXPECT_EQ(e.number(), XML_E_PARSE);
    // "<R>" followed by zero bytes is malformed anyway, so the error number alone would not show
    // that the size was the reason. The text does.
    EXPECT_TRUE(e.description().contains(QStringLiteral("larger"))) << e.description().toStdString();
}

// One row of the path table. The path is a function because the temporary folder does not exist
// until the test runs, and some cases must create something in it first.
struct PathCase {
    // Becomes the last part of the gtest name, so it must be unique and hold no spaces or
    // punctuation.
    const char* name;
    std::function<QString(const testsupport::TempDir&)> path;
    int32_t loadError;
    // 0 means that Save is not tried. MissingFile needs this, because saving to a new name in an
    // existing folder succeeds.
    int32_t saveError;
};

class XmlPathErrorTest : public XmlFilesTest, public ::testing::WithParamInterface<PathCase> { };

TEST_P(XmlPathErrorTest, RaisesTheFileErrorNumber)
{
    const PathCase& c = GetParam();
    QFile plain(dir.file(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // Called after plain.txt and folder exist, since two of the cases build on them.
    const QString path = c.path(dir);

    Ptr<IXmlDocument> doc = newDocument();
    // Besides showing that a failed load keeps the content, the root element is needed for the
    // save below: a document without one is refused whatever the path.
    doc->LoadXml(QStringLiteral("<Kept/>"));
    const com::Error load = errorOf([&] { fileOf(doc)->Load(path); });
    EXPECT_EQ(load.number(), c.loadError) << load.description().toStdString();
    EXPECT_EQ(load.source(), QStringLiteral("Quorin.XmlDocument"));
    EXPECT_EQ(doc->DocumentElement()->TagName(), QStringLiteral("Kept"));
    if (c.saveError) {
        const com::Error save = errorOf([&] { fileOf(doc)->Save(path); });
        EXPECT_EQ(save.number(), c.saveError) << save.description().toStdString();
    }
}

// A missing last part gives 53 and a missing or non-folder part before it 76. Something that
// exists but is not a regular file gives 75, and an empty or overlong name 52. The 300 characters
// exceed the 255-byte limit for a name on common Linux file systems.
INSTANTIATE_TEST_SUITE_P(Cases, XmlPathErrorTest,
    ::testing::Values(PathCase {"MissingFile", [](const testsupport::TempDir& d) { return d.file(QStringLiteral("missing.xml")); }, 53, 0},
        PathCase {"MissingFolder", [](const testsupport::TempDir& d) { return d.file(QStringLiteral("no/such/folder/a.xml")); }, 76, 76},
        PathCase {"FileAsFolder", [](const testsupport::TempDir& d) { return d.file(QStringLiteral("plain.txt/a.xml")); }, 76, 76},
        PathCase {"Folder", [](const testsupport::TempDir& d) { return d.file(QStringLiteral("folder")); }, 75, 75},
        PathCase {"EmptyName", [](const testsupport::TempDir&) { return QString(); }, 52, 52},
        PathCase {"NameTooLong", [](const testsupport::TempDir& d) { return d.file(QString(300, QLatin1Char('n'))); }, 52, 52},
        PathCase {"Device", [](const testsupport::TempDir&) { return QStringLiteral("/dev/null"); }, 75, 75},
        PathCase {"NamedPipe",
            [](const testsupport::TempDir& d) {
                const QString path = d.file(QStringLiteral("pipe"));
                // Opening a pipe normally waits for the other end, so code that opens it without
                // looking at its type could hang here instead of raising an error.
                mkfifo(QFile::encodeName(path).constData(), 0600);
                return path;
            },
            75, 75}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Runs body in a child process that has given up root rights (file permissions do not bind
// root) and returns the error number it raised, 0 for none.
int errorNumberAsUnprivileged(const std::function<void()>& body)
{
    // The child works on a copy of the memory, so what body does to a document is lost to the
    // parent. The exit code and changes on disk are what comes back.
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
        int code = 0;
        try {
            body();
        } catch (const com::Error& e) {
            // An exit status holds 8 bits, so numbers from 1 to 249 pass unchanged and the rest
            // become 251. 70 arrives as 70, while 300 would otherwise arrive as 44.
            code = e.number() > 0 && e.number() < 250 ? e.number() : 251;
        } catch (...) {
            code = 252;
        }
        // Unlike exit or a return, _exit runs no destructors or exit handlers, so the child
        // neither cleans up the parent's fixture nor goes on with the remaining tests.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a child that was ended by a signal, which no expected number matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(XmlFilesTest, RefusedAccessIsPermissionDenied)
{
    // The folder must be open to every user, the files not.
    QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const QString secret = write(QStringLiteral("secret.xml"), QByteArray("<R/>"));
    // With write permission for the owner alone, reading is refused to the owner as well as to
    // others.
    QFile::setPermissions(secret, QFileDevice::WriteOwner);
    const QString readOnly = write(QStringLiteral("readonly.xml"), QByteArray("<R/>"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadOther);

    Ptr<IXmlDocument> doc = newDocument();
    doc->LoadXml(QStringLiteral("<New/>"));
    Ptr<IXmlFile> file = fileOf(doc);
    EXPECT_EQ(errorNumberAsUnprivileged([&] { file->Load(secret); }), 70);
    EXPECT_EQ(errorNumberAsUnprivileged([&] { file->Save(readOnly); }), 70);
    // A folder the user may not write to.
    EXPECT_EQ(errorNumberAsUnprivileged([&] { file->Save(dir.file(QStringLiteral("new.xml"))); }), 70);
    // The parent can check this because both processes share the file system. A refused save must
    // leave the old bytes and create no new file.
    EXPECT_EQ(contentOf(readOnly), QByteArray("<R/>"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("new.xml"))));
}

TEST_F(XmlFilesTest, EmptyDocumentIsNotSaved)
{
    const QString path = write(QStringLiteral("kept.xml"), QByteArray("<Kept/>"));
    // A new document has no root element. The refusal must not empty the target first, which the
    // next check confirms.
    EXPECT_EQ(errorOf([&] { fileOf(newDocument())->Save(path); }).number(), com::vberr::InvalidProcedureCall);
    EXPECT_EQ(contentOf(path), QByteArray("<Kept/>"));
}

} // namespace
