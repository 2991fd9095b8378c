/*
 * Exercises CSequenceDocument by building sequences, saving them to a temporary folder and loading
 * them into a second document. Both documents reach the same plug-in object through the fixture's
 * resolver, so tests and device data are made by code in this file, and the plug-in records which
 * sequence it was asked about. The round-trip tests compare elements, standards and device data
 * after the load. The refusal tests alter a saved file's text, load it into a document that
 * already holds test 1100, and expect both an error and an unchanged element list.
 */
#include "TestSupport.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/CStandard.h"
#include "host/data/CTestSetup.h"
#include "host/services/CHostServices.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IDialog.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/ISetup.h"
#include "hostapi/IStandard.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Device data that keeps one text.
class DeviceData : public com::Object<IConfigData> {
public:
    // Travels through a saved document as the Text attribute; the tests set it directly on the
    // object the document holds.
    QString text;
    bool HasDialog() override { return false; }
    Ptr<IConfigData> Clone() override
    {
        // The copy gets its own text, so a later change to one object does not show in the other.
        auto c = com::make<DeviceData>();
        c->text = text;
        return c;
    }
    Ptr<IDialog> CreateDialog() override { return {}; }
    void Load(const Ptr<IXmlElement>& element, const HostObject&) override { text = element->GetAttribute(QStringLiteral("Text")); }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override
    {
        // The attribute name must stay the one Load reads, or the text is lost in the round trip.
        // The element is only created here; placing it in the document is left to the caller.
        Ptr<IXmlElement> e = document->CreateElement(QStringLiteral("Device"));
        e->SetAttribute(QStringLiteral("Text"), text);
        return e;
    }
    void PrintReport(const Ptr<IReport>&, const HostObject&) override { }
};

// A tiny plug-in whose tests are the host's element bases: multiples of 100 are groups.
class TinyPlugIn : public com::Object<IPlugIn> {
public:
    QString ID() override { return QStringLiteral("TINY"); }
    QIcon Icon(int32_t, int32_t) override { return {}; }
    QString Name() override { return ID(); }
    int32_t Flags() override { return 0; }
    Ptr<ISetup> Setup() override { return {}; }
    HostObject ControlPanel() override { return {}; }
    Ptr<ITestContainer> Tests() override { return {}; }
    QString Version() override { return QStringLiteral("1"); }
    HostObject PlugInMenu() override { return {}; }
    void Initialize() override { }
    Ptr<ITestElement> CreateTest(int32_t testId) override
    {
        // Zero and negative IDs give a null pointer. The "unknown test" case relies on this when
        // it changes 400 to -4.
        if (testId <= 0) return {};
        Ptr<IHostTestElement> base;
        // 1200 and 400 leave no remainder and become containers, while 1210 leaves 10 and becomes
        // a plain element. A container may stay empty, as 400 does in these tests.
        if (testId % 100 == 0) base = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
        else base = com::createObject<IHostTestElement>(CLSID_CHostTestElement);
        // The counter is raised before use, so the first element gets 1. It runs on across all
        // documents of one test, because they share this plug-in object.
        base->Initialize(ID(), testId, ++m_nextId);
        return base.query<ITestElement>();
    }
    // Device data only for a sequence that holds a group, as a plug-in whose groups take their
    // modules from the device; the host's current sequence it was asked with is kept.
    HostObject CreateDUTData() override
    {
        // Cleared on every call, so the list shows only the sequence of the latest question and
        // does not grow over several.
        askedWith.clear();
        bool group = false;
        // The host may have no current sequence; then the list stays empty and the answer is null.
        if (const auto sequence = com::make<CHostServices>()->SequenceElements())
            for (const Ptr<ITestElement>& e : *sequence) {
                askedWith << e->TestID();
                // The loop goes on after a group is found, so that askedWith is complete. For 1210
                // and 1200 the flag goes from false to true and both IDs are kept.
                group = group || e->TestID() % 100 == 0;
            }
        if (!group) return {};
        return com::make<DeviceData>().query<com::IUnknown>();
    }
    QList<int32_t> askedWith;

private:
    int32_t m_nextId = 0;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SequenceDocumentTest : public ::testing::Test {
protected:
    // One plug-in serves every document of a test, which lets askedWith be read after a document
    // has used it.
    Ptr<TinyPlugIn> plugIn = com::make<TinyPlugIn>();
    // Any ID other than TINY resolves to null, which the "unknown plug-in" case uses. The lambda
    // captures the fixture, so documents must not outlive it.
    CSequenceDocument::PlugInResolver resolver
        = [this](const QString& id) { return id == QLatin1String("TINY") ? plugIn.query<IPlugIn>() : Ptr<IPlugIn>(); };
    testsupport::TempDir dir;

    // Flattens the sequence into one list, with the children of a container negated right behind
    // it: 1200 holding 1210 and 1220, then 400, gives 1200, -1210, -1220, 400. It goes one level
    // deep; containers inside containers are not opened.
    static QList<int32_t> testIds(const QList<Ptr<ITestElement>>& elements)
    {
        QList<int32_t> ids;
        for (const auto& e : elements) {
            ids << e->TestID();
            if (auto c = e.query<ITestContainer>())
                for (const auto& child : c->NewEnum()) ids << -child->TestID();
        }
        return ids;
    }
    static Ptr<IStandard> standard(const QString& name)
    {
        Ptr<CStandard> s = com::make<CStandard>();
        s->Init(QStringLiteral("ORV480"), name, 1);
        return s;
    }
};

TEST_F(SequenceDocumentTest, SavedDocumentLoadsBackThroughThePlugIn)
{
    const QString path = dir.file(QStringLiteral("seq.xml"));
    {
        CSequenceDocument doc(resolver);
        Ptr<ITestElement> group = doc.addTest(QStringLiteral("TINY"), 1200);
        group.as<ITestContainer>()->Add(plugIn->CreateTest(1210), {}, 0);
        group.as<ITestContainer>()->Add(plugIn->CreateTest(1220), {}, 0);
        doc.addTest(QStringLiteral("TINY"), 400);
        doc.standards()->Add(standard(QStringLiteral("IEC 62353:2014")));
        doc.deviceData(QStringLiteral("TINY")).as<IConfigData>();
        // The cast is unchecked and holds because TinyPlugIn makes no device data but DeviceData.
        // Setting the text here reaches the file only because the document hands out the same
        // object it later saves.
        static_cast<DeviceData*>(doc.deviceData(QStringLiteral("TINY")).query<IConfigData>().get())->text = QStringLiteral("CF, 3 leads");
        doc.save(path, true);
    }
    CSequenceDocument loaded(resolver);
    loaded.load(path);
    EXPECT_EQ(testIds(loaded.elements()), (QList<int32_t> {1200, -1210, -1220, 400}));
    ASSERT_EQ(loaded.standards()->Count(), 1);
    // Items are counted from 1, so the single standard is item 1.
    EXPECT_EQ(loaded.standards()->Item(1)->Name(), QStringLiteral("IEC 62353:2014"));
    auto* data = static_cast<DeviceData*>(loaded.deviceData(QStringLiteral("TINY")).query<IConfigData>().get());
    EXPECT_EQ(data->text, QStringLiteral("CF, 3 leads"));

    // The run object carries what the document holds.
    Ptr<CTestSetup> run = loaded.newRunObject();
    EXPECT_EQ(run->Standards()->Count(), 1);
    // Identity is compared, not content: the run must share the document's device data and not
    // work on a copy.
    EXPECT_TRUE(com::sameObject(run->DUTData(QStringLiteral("TINY")), loaded.deviceData(QStringLiteral("TINY"))));
    EXPECT_TRUE(run->IsSelected(loaded.elements().first()));
}

// The plug-in decides on device data by the sequence: it is asked with the document's elements as
// the host's current sequence, when the document is made and when it loads, and a sequence that
// needs none keeps none.
TEST_F(SequenceDocumentTest, DeviceDataFollowsTheSequence)
{
    const QString path = dir.file(QStringLiteral("seq.xml"));
    {
        CSequenceDocument doc(resolver);
        doc.addTest(QStringLiteral("TINY"), 1210);
        EXPECT_FALSE(doc.deviceData(QStringLiteral("TINY")));
        EXPECT_EQ(plugIn->askedWith, QList<int32_t> {1210});
        doc.save(path, false);
        EXPECT_FALSE(fileText(path).contains(QStringLiteral("DeviceData")));

        // The earlier null answer must not be final: once a group joins the sequence, the document
        // has to ask the plug-in again.
        doc.addTest(QStringLiteral("TINY"), 1200);
        ASSERT_TRUE(doc.deviceData(QStringLiteral("TINY")));
        EXPECT_EQ(plugIn->askedWith, (QList<int32_t> {1210, 1200}));
        static_cast<DeviceData*>(doc.deviceData(QStringLiteral("TINY")).query<IConfigData>().get())->text = QStringLiteral("BF");
        doc.save(path, false);
    }
    EXPECT_FALSE(com::make<CHostServices>()->SequenceElements()) << "the host's sequence is as it was";
    // Emptied so that the next check can be met only by a question asked during the load, not by
    // one left from the first document.
    plugIn->askedWith.clear();
    CSequenceDocument loaded(resolver);
    loaded.load(path);
    EXPECT_EQ(plugIn->askedWith, (QList<int32_t> {1210, 1200}));
    auto* data = static_cast<DeviceData*>(loaded.deviceData(QStringLiteral("TINY")).query<IConfigData>().get());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text, QStringLiteral("BF"));

    // Device data for a sequence whose plug-in now needs none does not read.
    QString text = fileText(path);
    // 1220 leaves 20 when divided by 100, so the sequence becomes 1210 and 1220 with no group. The
    // plug-in then answers null while the file still carries device data.
    text.replace(QStringLiteral("TestID=\"1200\""), QStringLiteral("TestID=\"1220\""));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
    out.close();
    CSequenceDocument refused(resolver);
    EXPECT_THROW(refused.load(path), com::Error);
}

// A document that does not read raises and leaves the document as it was.
TEST_F(SequenceDocumentTest, BrokenDocumentsChangeNothing)
{
    const QString good = dir.file(QStringLiteral("good.xml"));
    {
        CSequenceDocument doc(resolver);
        doc.addTest(QStringLiteral("TINY"), 400);
        doc.save(good, false);
    }
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    struct Case {
        const char* name;
        QByteArray content;
    };
    // Each replacement works on a copy, so every case differs from the good file in one respect
    // only.
    const Case cases[] = {
        {"torn", text.left(text.size() / 2)},
        {"other root", QByteArray("<Other Version=\"1\"/>")},
        {"other version", QByteArray(text).replace("Version=\"1\"", "Version=\"9\"")},
        {"unknown plug-in", QByteArray(text).replace("PlugIn=\"TINY\"", "PlugIn=\"NONE\"")},
        {"unknown test", QByteArray(text).replace("TestID=\"400\"", "TestID=\"-4\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".xml"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        CSequenceDocument doc(resolver);
        // 1100 occurs in none of the files, so a load that replaced the elements before failing
        // would show in the list.
        doc.addTest(QStringLiteral("TINY"), 1100);
        EXPECT_THROW(doc.load(path), com::Error);
        EXPECT_EQ(testIds(doc.elements()), QList<int32_t> {1100});
    }
    CSequenceDocument doc(resolver);
    EXPECT_THROW(doc.load(dir.file(QStringLiteral("missing.xml"))), com::Error);
}

// What the document would not read back is refused naming it, and the document stays as it was:
// a part renamed would be gone at the next save, a result moved where no result is read likewise.
TEST_F(SequenceDocumentTest, PartsItWouldNotReadBackAreRefusedNamingThem)
{
    const QString good = dir.file(QStringLiteral("good.xml"));
    {
        CSequenceDocument doc(resolver);
        doc.addTest(QStringLiteral("TINY"), 400);
        doc.save(good, false);
    }
    const QString text = fileText(good);
    // The cases below replace this exact text. If the saved form changed, the replacements would
    // find nothing and the document would load unaltered.
    ASSERT_TRUE(text.contains(QStringLiteral("<Filter Selected=\"True\"/>"))) << text.toStdString();
    struct Case {
        const char* name;
        QString content;
        const char* named;
    };
    // "Elements>" matches the end of both the opening and the closing tag, so the renamed part
    // stays well-formed. Filter closes itself, so changing its one tag is enough.
    const Case cases[] = {
        {"a part of the document renamed", QString(text).replace(QStringLiteral("Elements>"), QStringLiteral("Tests>")), "\"Tests\""},
        {"a part of an element renamed", QString(text).replace(QStringLiteral("<Filter "), QStringLiteral("<Selection ")), "\"Selection\""},
        {"a result moved under another part",
            QString(text).replace(QStringLiteral("<Filter Selected=\"True\"/>"),
                QStringLiteral("<Filter Selected=\"True\"><Result><ResultItem/></Result></Filter>")),
            "\"Result\" inside its \"Filter\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("changed.xml"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content.toUtf8());
        out.close();
        CSequenceDocument doc(resolver);
        doc.addTest(QStringLiteral("TINY"), 1100);
        // The error is caught by hand because its number and description are checked, not just
        // that it was thrown.
        try {
            doc.load(path);
            ADD_FAILURE() << "loaded";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), HOST_E_LOAD_ELEMENT);
            EXPECT_TRUE(e.description().contains(QLatin1String(c.named))) << e.description().toStdString();
        }
        EXPECT_EQ(testIds(doc.elements()), QList<int32_t> {1100});
    }
}

} // namespace
