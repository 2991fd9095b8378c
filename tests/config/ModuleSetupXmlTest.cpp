// Persistence of the module setup: the stored form element by element, saving and loading back,
// stored fixture documents, damaged documents (with the errors the host gets and nothing lost in
// memory), and failures while saving.

#include "ModuleFixtures.h"
#include "TestSupport.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CModuleCollection.h"
#include "quorinORV480/config/CModuleFilterItem.h"

#include <QDomDocument>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace modfix;

namespace {

// Checks that a module setup survives being written to XML and read back, and that a refused
// document leaves the setup in memory unchanged. Text, inline or from a fixture file, goes through
// parse into CModuleSetup::Load; Save hands an element back to the host's document, which turns it
// into text again. describe flattens a setup into lines, so two setups, or one setup before and
// after a failed load, compare as strings, while savedForm reads the saved text with Qt's own DOM.
// The test class holds fakes of the host services that also record raised errors, so tests that
// count errors depend on what was recorded or cleared earlier in the same test.
constexpr int32_t kWrongElement = int32_t(0x8004A3C2);
// Expected when Save ends up with no element, either because the document creates none or because
// a module returns none. Bit 31 is set in these codes, so as int32_t they are negative and need
// the explicit cast.
constexpr int32_t kNotCreated = int32_t(0x8004A3C3);
// Expected for a module or group element whose ID is absent, and for the fixture whose ID is text.
constexpr int32_t kIdMissing = int32_t(0x8004A3C4);

// A file that cannot be opened is reported with ADD_FAILURE, because FAIL needs a function
// returning void. The function then goes on and returns an empty string, so the parse that follows
// may fail as well; the message about the missing file is the one to look at first.
QString fixture(const QString& name)
{
    QFile f(testsupport::dataDir() + QStringLiteral("/config/") + name);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Asks the host service for a fresh document each time, so no test sees elements left over from
// another.
Ptr<IXmlDocument> newDocument() { return host::xmlService()->NewDocument(); }

// The root element of a document parsed from the text.
Ptr<IXmlElement> parse(const QString& text)
{
    // The local document pointer is gone when the function returns, so callers rely on the
    // returned element staying usable without holding the document themselves.
    const Ptr<IXmlDocument> doc = newDocument();
    doc->LoadXml(text);
    return doc->DocumentElement();
}

// Everything a setup holds that persistence must keep, one line per module.
QString describe(const Ptr<CModuleSetup>& s)
{
    QStringList lines;
    // A bool passed to arg prints as 1 or 0, which is why the expected texts say readOnly=1 and
    // not True.
    lines << QStringLiteral("setup readOnly=%1 nomenclature=%2 last=%3").arg(s->ReadOnly()).arg(s->Nomenclature()).arg(s->LastID());
    const auto moduleLine = [](const Ptr<CModule>& m, const QString& indent) {
        QStringList fields;
        // A group's line always ends in empty brackets, because its own information list is not
        // part of the stored form and so must not take part in the comparison.
        if (!m->IsGroup()) {
            const Ptr<IInfoList> info = m->ModuleInfo();
            // The list counts from 1. A key field is marked with an asterisk, so a lost Key flag
            // shows up as a difference: "Type*=ECG" against "Type=ECG".
            for (int32_t i = 1; i <= info->Count(); ++i)
                fields << info->Item(i)->Name() + (info->Item(i)->IsKey() ? QStringLiteral("*=") : QStringLiteral("="))
                        + info->Item(i)->Value();
        }
        // The numbers are filled in first, and the code and the fields go in together in one last
        // arg call. Qt replaces both in a single pass, so a percent sign with a digit inside a
        // module's text is not taken for a placeholder.
        return indent
            + QStringLiteral("id=%1 class=%2 leads=%3 first=%4 group=%5 inGroup=%6 isGroup=%7 code=%8 [%9]")
                  .arg(m->ID())
                  .arg(m->ClassID())
                  .arg(m->Leads())
                  .arg(m->FirstLead())
                  .arg(m->GroupID())
                  .arg(m->InGroup())
                  .arg(m->IsGroup())
                  .arg(m->code(), fields.join(QLatin1Char(';')));
    };
    // Top-level entries come in the setup's own order, and a group's members follow it indented by
    // two spaces. A member that moved out of its group therefore changes the text even if its
    // numbers stay the same.
    for (const Ptr<CModule>& e : s->NewEnum()) {
        lines << moduleLine(e, QString());
        if (const Ptr<CModuleGroup> g = CModuleGroup::from(e))
            for (const Ptr<CModule>& m : g->NewEnum()) lines << moduleLine(m, QStringLiteral("  "));
    }
    return lines.join(QLatin1Char('\n'));
}

// A setup with a plain module, a group of two and another module; IDs handed out in order.
Ptr<CModuleSetup> sampleSetup(bool readOnly, int32_t nomenclature)
{
    // The IDs come out as 1 for the first module, 2 for the group, 3 and 4 for its members and 5
    // for the last module. The lead posts are 1 to 2, 3 to 5 for the group, and 6, so no two
    // entries overlap.
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->setNomenclature(nomenclature);
    s->setReadOnly(readOnly);
    // The class codes depend on the nomenclature: 4 and 5 when it is 1, otherwise 2 and 3. The
    // variants of the round trip thus store different Class values too.
    const int32_t b = nomenclature == 1 ? 4 : 2;
    const int32_t cf = nomenclature == 1 ? 5 : 3;
    // The Note value holds separators and braces on purpose, to show that such text comes back
    // unchanged. The empty Serial of the group members further down does the same for a field
    // without text.
    Ptr<CModule> a = module(b, 2, {{"Type", "ECG", true}, {"Serial", "A-17"}, {"Note", "x|y;{z}"}});
    a->setFirstLead(1);
    s->Add(a, 0);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    // The group takes its ID before its members take theirs, which gives it 2 and them 3 and 4. It
    // is then added under that same ID.
    g->setID(s->NewModuleID());
    g->setFirstLead(3);
    for (const char* name : {"EEG left", "EEG right"}) {
        Ptr<CModule> m = module(cf, 3, {{"Type", QString::fromLatin1(name), true}, {"Serial", ""}});
        m->setFirstLead(3);
        g->Add(m, s->NewModuleID());
    }
    s->Add(g, g->ID());
    Ptr<CModule> c = module(b, 1, {{"Type", "Temp", true}});
    c->setFirstLead(6);
    s->Add(c, 0);
    return s;
}

// The saved wrapper as a parsed document of its own, for checks independent of the host's objects.
QDomElement savedForm(const Ptr<CModuleSetup>& s, QString* text = nullptr)
{
    // The document passed to Save creates the elements, so the result becomes the root of that
    // same document and not of another one.
    const Ptr<IXmlDocument> doc = newDocument();
    doc->setDocumentElement(s->Save(doc));
    const QString xml = doc->Xml();
    if (text) *text = xml;
    static QDomDocument dom; // kept alive for the returned element
    // Each call replaces the document held here, so finish with one result before calling the
    // function again.
    dom = QDomDocument();
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // an element.
    EXPECT_TRUE(dom.setContent(xml)) << xml.toStdString();
    return dom.documentElement();
}

QStringList attributeNames(const QDomElement& e)
{
    // Qt gives the attributes of an element in no particular order, so the names are sorted.
    // Expected lists have to be written in alphabetical order as well.
    QStringList names;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) names << attrs.item(i).nodeName();
    names.sort();
    return names;
}

// Skips text and other nodes between the elements, so the white space of the saved form does not
// affect the counts.
QList<QDomElement> childElements(const QDomElement& e)
{
    QList<QDomElement> out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) out << c;
    return out;
}

// The fakes are a member, so they are in place before SetUp loads the host objects and last until
// the test ends. Each test gets a new instance and starts with its own record of errors.
class ModuleSetupXmlTest : public ::testing::Test {
protected:
    ScopedHostFakes fakes;
    void SetUp() override { hostobjects::load(); }
};

// Default values are left out: a setup that is not read-only and has nomenclature 0 writes neither
// attribute. Documents without them therefore have to load as these defaults.
TEST_F(ModuleSetupXmlTest, NewSetupSavesAnEmptyModuleSetupInTheWrapper)
{
    const QDomElement root = savedForm(com::make<CModuleSetup>());
    EXPECT_EQ(root.tagName(), "PlugInData");
    EXPECT_EQ(attributeNames(root), QStringList {"PlugIn"});
    EXPECT_EQ(root.attribute("PlugIn"), "ORV480");
    const QList<QDomElement> children = childElements(root);
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0].tagName(), "ModuleSetup");
    EXPECT_TRUE(attributeNames(children[0]).isEmpty());
    EXPECT_TRUE(childElements(children[0]).isEmpty());
}

// Uses hand-picked IDs instead of sampleSetup, so that each attribute can be checked against a
// value set a few lines above.
TEST_F(ModuleSetupXmlTest, StoredFormOfModulesAndGroups)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->setReadOnly(true);
    s->setNomenclature(1);
    Ptr<CModule> m = module(3, 2, {{"Type", "ECG", true}});
    m->setID(3);
    m->setFirstLead(4);
    s->Add(m, 3);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    // Only the ID and the first lead are set on the group. The Class 2 and Leads 3 expected of it
    // below are the numbers of its two members.
    g->setID(5);
    g->setFirstLead(1);
    g->Add(module(2, 3, {{"Type", "L"}}), 6);
    g->Add(module(2, 3, {{"Type", "R"}}), 7);
    s->Add(g, 5);

    const QDomElement root = savedForm(s);
    const QDomElement setup = root.firstChildElement();
    EXPECT_EQ(attributeNames(setup), (QStringList {"Nomenclature", "ReadOnly"}));
    EXPECT_EQ(setup.attribute("ReadOnly"), "True");
    EXPECT_EQ(setup.attribute("Nomenclature"), "1");

    const QList<QDomElement> entries = childElements(setup);
    ASSERT_EQ(entries.size(), 2);
    const QDomElement plain = entries[0];
    EXPECT_EQ(plain.tagName(), "Module");
    // A plain module has no Group attribute at all, instead of one saying False. The lists compare
    // complete sets of names, so an added attribute fails here too.
    EXPECT_EQ(attributeNames(plain), (QStringList {"Class", "FirstLead", "ID", "Leads"}));
    EXPECT_EQ(plain.attribute("ID"), "3");
    EXPECT_EQ(plain.attribute("Class"), "3") << "the class code, not its name";
    EXPECT_EQ(plain.attribute("Leads"), "2");
    EXPECT_EQ(plain.attribute("FirstLead"), "4");
    ASSERT_EQ(childElements(plain).size(), 1) << "the information list's own content";
    EXPECT_EQ(childElements(plain)[0].attribute("Name"), "Type");
    EXPECT_EQ(childElements(plain)[0].text(), "ECG");

    const QDomElement group = entries[1];
    EXPECT_EQ(group.tagName(), "Module");
    EXPECT_EQ(attributeNames(group), (QStringList {"Class", "FirstLead", "Group", "ID", "Leads"}));
    EXPECT_EQ(group.attribute("ID"), "5");
    EXPECT_EQ(group.attribute("Group"), "True");
    EXPECT_EQ(group.attribute("Class"), "2");
    EXPECT_EQ(group.attribute("Leads"), "3");
    EXPECT_EQ(group.attribute("FirstLead"), "1");
    const QList<QDomElement> members = childElements(group);
    ASSERT_EQ(members.size(), 2) << "members only: the group's own information is never saved";
    EXPECT_EQ(members[0].attribute("ID"), "6");
    EXPECT_EQ(members[1].attribute("ID"), "7");
    EXPECT_FALSE(members[0].hasAttribute("Group"));
    EXPECT_EQ(childElements(members[1])[0].text(), "R");
}

// The parameters are the read-only flag and the nomenclature.
class RoundTripTest : public ModuleSetupXmlTest, public ::testing::WithParamInterface<std::tuple<bool, int32_t>> { };

// Two comparisons work together: describe shows that nothing it prints was lost, and the equal
// text shows that the second save adds or reorders nothing, including things describe does not
// print.
TEST_P(RoundTripTest, SavedAndLoadedThroughTheTextIsEqual)
{
    const auto [readOnly, nomenclature] = GetParam();
    const Ptr<CModuleSetup> original = sampleSetup(readOnly, nomenclature);
    const Ptr<IXmlDocument> doc = newDocument();
    doc->setDocumentElement(original->Save(doc));
    const QString text = doc->Xml();

    const Ptr<CModuleSetup> loaded = com::make<CModuleSetup>();
    loaded->Load(parse(text), nullptr);
    EXPECT_EQ(describe(loaded), describe(original)) << text.toStdString();

    // Saving the loaded setup gives the same text again.
    const Ptr<IXmlDocument> again = newDocument();
    again->setDocumentElement(loaded->Save(again));
    EXPECT_EQ(again->Xml(), text);
    // A good load and save must not raise errors at the host on the way, even ones that would be
    // handled.
    EXPECT_TRUE(fakes.errors().hostErrors.empty());
}

// Two flags and two nomenclatures give four runs.
INSTANTIATE_TEST_SUITE_P(Variants, RoundTripTest, ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1)));

TEST_F(ModuleSetupXmlTest, StoredDocumentLoads)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Load(parse(fixture(QStringLiteral("stored-setup.xml"))), nullptr);
    EXPECT_EQ(describe(s),
        QStringLiteral("setup readOnly=1 nomenclature=1 last=9\n"
                       "id=1 class=4 leads=2 first=1 group=0 inGroup=0 isGroup=0 code=ECG [Type*=ECG;Serial=A-17]\n"
                       "id=5 class=5 leads=3 first=3 group=0 inGroup=0 isGroup=1 code=Group []\n"
                       "  id=6 class=5 leads=3 first=3 group=5 inGroup=1 isGroup=0 code=EEG left [Type*=EEG left]\n"
                       "  id=9 class=5 leads=3 first=3 group=5 inGroup=1 isGroup=0 code=EEG right [Type*=EEG right]"));
    // The highest top-level ID is 5, but the member with ID 9 counts as well, so the next one is
    // 10. Counting only the top level would hand out 6, which a member already has.
    EXPECT_EQ(s->NewModuleID(), 10) << "the counter stands at the highest ID, members included";
    // With index 0 the entry is looked up by its ID, and the search reaches into groups: 9 is a
    // member of group 5.
    EXPECT_EQ(s->Item(0, 9)->code(), "EEG right");
}

// A repeated ID among members does not stop the load, whereas duplicate-id.xml in the damaged
// cases fails as a whole. The counter ends at 2, the highest ID that was kept.
TEST_F(ModuleSetupXmlTest, ADuplicateMemberIdKeepsTheFirstMemberAndLoadsTheRest)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Load(parse(fixture(QStringLiteral("duplicate-member-id.xml"))), nullptr);
    EXPECT_EQ(describe(s),
        QStringLiteral("setup readOnly=0 nomenclature=0 last=2\n"
                       "id=1 class=3 leads=2 first=1 group=0 inGroup=0 isGroup=1 code=Group []\n"
                       "  id=2 class=3 leads=2 first=1 group=1 inGroup=1 isGroup=0 code=ECG 1 [Type*=ECG 1]"));
}

// 2147483647 is the largest int32_t. Loading it is allowed, since a stored record must stay
// readable, but counting on from it would overflow, so the next request has to fail and leave the
// counter where it is.
TEST_F(ModuleSetupXmlTest, TheLargestIdLoadsButNoIdFollowsIt)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Load(parse(QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup>"
                                 "<Module ID=\"2147483647\" Class=\"1\" Leads=\"1\" FirstLead=\"1\"/>"
                                 "</ModuleSetup></PlugInData>")),
        nullptr);
    ASSERT_EQ(s->LastID(), 2147483647);
    // Returns the error number of the call, or 0 if nothing was thrown, so a call that wrongly
    // succeeds fails the comparison.
    const auto errorOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const com::Error& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf([&] { s->NewModuleID(); }), com::vberr::Overflow);
    EXPECT_EQ(s->LastID(), 2147483647);

    // Numbered by the setup or keeping its own largest ID: refused, and nothing is added.
    const Ptr<CModule> unnumbered = com::make<CModule>();
    EXPECT_EQ(errorOf([&] { s->Add(unnumbered, 0); }), com::vberr::Overflow);
    const Ptr<CModuleSetup> fresh = com::make<CModuleSetup>();
    const Ptr<CModule> largest = com::make<CModule>();
    largest->setID(2147483647);
    // The module's own ID matters here, not the 1 passed along. Add refuses it although Load
    // accepted the same number above, because the new setup could hand out no further ID.
    EXPECT_EQ(errorOf([&] { fresh->Add(largest, 1); }), com::vberr::Overflow);
    EXPECT_EQ(s->Count(), 1);
    EXPECT_EQ(fresh->Count(), 0);
}

TEST_F(ModuleSetupXmlTest, ReadOnlyIsTrueOnlyForTheExactText)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Load(
        parse(QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup ReadOnly=\"true\" Nomenclature=\"1.5\"/></PlugInData>")), nullptr);
    EXPECT_FALSE(s->ReadOnly());
    // 1.5 lies halfway between 1 and 2, and 2 is the even one. The setup's nomenclature is rounded
    // like this, while a fraction in a module's Class, Leads or FirstLead is refused.
    EXPECT_EQ(s->Nomenclature(), 2) << "a leading number rounded half to even";
}

TEST_F(ModuleSetupXmlTest, TextWhereNumbersBelongReadsAsTheLeadingNumber)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Load(parse(fixture(QStringLiteral("text-numbers.xml"))), nullptr);
    EXPECT_EQ(describe(s),
        QStringLiteral("setup readOnly=0 nomenclature=0 last=4\n"
                       "id=4 class=3 leads=2 first=3 group=0 inGroup=0 isGroup=0 code=ECG [Type*=ECG]"));
}

// A module the analyzer cannot test (no class, no leads, lead posts outside 1 to 10), or two on one
// lead post, would be skipped or measured on another module's leads: the setup loads as stored
// (a record keeps printing), and CheckTestable refuses it naming every such module and the value.
TEST_F(ModuleSetupXmlTest, AModuleTheAnalyzerCannotTestLoadsAndIsRefusedByTheCheck)
{
    // Builds one module element; the numbers are passed as raw attribute text, so a case can leave
    // an attribute out or give it a value that is no number.
    const auto plain = [](int id, const char* numbers, const char* name = "ECG cable") {
        return QStringLiteral("<Module ID=\"%1\" %2><Field Name=\"Type\" Key=\"True\">%3</Field></Module>")
            .arg(id)
            .arg(QString::fromLatin1(numbers), QString::fromLatin1(name));
    };
    // The group always has ID 5, so the cases use other IDs for its members.
    const auto group = [&](const char* numbers, const QString& members) {
        return QStringLiteral("<Module ID=\"5\" Group=\"True\" %1>%2</Module>").arg(QString::fromLatin1(numbers), members);
    };
    struct Case {
        QString modules;
        QStringList named; // what the error names
    };
    // Classes 0 and 6 are refused on either side of the valid ones. The last lead post is
    // FirstLead + Leads - 1, so 3 leads from post 9 reach 9 + 3 - 1 = 11, beyond post 10.
    const Case cases[] = {
        {plain(3, "Class=\"0\" Leads=\"2\" FirstLead=\"1\""), {"3 \"ECG cable\" has Class 0"}},
        {plain(3, "Class=\"CF\" Leads=\"2\" FirstLead=\"1\""), {"3 \"ECG cable\" has Class 0"}}, // a class name reads as 0
        {plain(3, "Class=\"6\" Leads=\"2\" FirstLead=\"1\""), {"3 \"ECG cable\" has Class 6"}},
        {plain(3, "Class=\"2\" Leads=\"0\" FirstLead=\"1\""), {"3 \"ECG cable\" has Leads 0"}},
        {plain(3, "Class=\"2\" Leads=\"-1\" FirstLead=\"1\""), {"3 \"ECG cable\" has Leads -1"}},
        {plain(3, "Class=\"2\" FirstLead=\"1\""), {"3 \"ECG cable\" has Leads 0"}}, // no leads stored at all
        {plain(3, "Class=\"2\" Leads=\"2\" FirstLead=\"0\""), {"3 \"ECG cable\" has FirstLead 0"}},
        {plain(3, "Class=\"2\" Leads=\"2\" FirstLead=\"-3\""), {"3 \"ECG cable\" has FirstLead -3"}},
        {plain(3, "Class=\"2\" Leads=\"3\" FirstLead=\"9\""), {"3 \"ECG cable\" has lead posts 9 to 11"}},
        // Each problem of a setup is named, a group's own numbers and its members' alike.
        {plain(3, "Class=\"0\" Leads=\"2\" FirstLead=\"1\"") + plain(4, "Class=\"2\" Leads=\"0\" FirstLead=\"3\"", "Probe"),
            {"3 \"ECG cable\" has Class 0", "4 \"Probe\" has Leads 0"}},
        {group("Class=\"2\" Leads=\"2\" FirstLead=\"1\"", plain(3, "Class=\"2\" Leads=\"0\" FirstLead=\"1\"")),
            {"3 \"ECG cable\" has Leads 0"}},
        {group("Class=\"2\" Leads=\"2\" FirstLead=\"1\"", plain(3, "Class=\"0\" Leads=\"2\" FirstLead=\"1\"")),
            {"3 \"ECG cable\" has Class 0"}},
        // Two entries on one lead post; a group's members share the group's posts.
        {plain(1, "Class=\"3\" Leads=\"10\" FirstLead=\"1\"", "ECG") + plain(2, "Class=\"2\" Leads=\"1\" FirstLead=\"5\"", "SpO2"),
            {"applied parts 1 \"ECG\" (lead posts 1 to 10) and 2 \"SpO2\" (lead post 5) share lead post 5"}},
        {plain(1, "Class=\"3\" Leads=\"3\" FirstLead=\"1\"", "ECG")
                + group("Class=\"2\" Leads=\"2\" FirstLead=\"3\"", plain(3, "Class=\"2\" Leads=\"2\" FirstLead=\"3\"")),
            {"share lead post 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modules.toStdString());
        const Ptr<CModuleSetup> target = com::make<CModuleSetup>();
        target->Load(
            parse(QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup>%1</ModuleSetup></PlugInData>").arg(c.modules)), nullptr);
        EXPECT_GT(target->Count(), 0) << "loaded as stored";
        try {
            target->CheckTestable(QStringLiteral("The device's setup"));
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the whole test.
            ADD_FAILURE() << "passed the check";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), plugerr::ModuleOutOfRange) << e.numberText().toStdString();
            // The text passed to CheckTestable opens the message, so callers should pass something
            // that reads well as the subject of a sentence.
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("The device's setup holds applied parts the analyzer cannot test: ")))
                << e.description().toStdString();
            // Each expected part is searched for on its own, so a case with two bad modules passes
            // only if the message names both.
            for (const QString& name : c.named)
                EXPECT_TRUE(e.description().contains(name)) << name.toStdString() << "\n" << e.description().toStdString();
        }
    }
    // The edges of the connector, side by side, pass; a group's members on its posts too.
    const Ptr<CModuleSetup> edges = com::make<CModuleSetup>();
    // Posts 1 to 7, 8 to 9 and 10 touch but do not overlap. The member on posts 8 to 9 lies on its
    // group's posts, which is no conflict.
    edges->Load(parse(QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup>%1%2%3</ModuleSetup></PlugInData>")
                          .arg(plain(1, "Class=\"1\" Leads=\"7\" FirstLead=\"1\""),
                              group("Class=\"2\" Leads=\"2\" FirstLead=\"8\"", plain(3, "Class=\"2\" Leads=\"2\" FirstLead=\"8\"")),
                              QStringLiteral("<Module ID=\"4\" Class=\"5\" Leads=\"1\" FirstLead=\"10\"/>"))),
        nullptr);
    // The group counts as one entry and its member is not counted.
    EXPECT_EQ(edges->Count(), 3);
    EXPECT_NO_THROW(edges->CheckTestable(QStringLiteral("The setup")));
}

// A number that is no whole number describes no device (Class="2.5" is no class, and must not be
// read as 2): the setup refuses it while loading, naming the module and the text, and stays as it
// was.
TEST_F(ModuleSetupXmlTest, ANumberThatIsNoWholeNumberIsRefusedWhileLoading)
{
    // The last case has text after the number: its leading number 0.5 is still a fraction, so it
    // is refused. Text without any number, such as a class name, reads as 0 and loads instead.
    const std::pair<const char*, const char*> cases[] = {
        {"Class=\"2.5\" Leads=\"2\" FirstLead=\"1\"", "Class \"2.5\""},
        {"Class=\"2\" Leads=\"1.5\" FirstLead=\"1\"", "Leads \"1.5\""},
        {"Class=\"2\" Leads=\"2\" FirstLead=\"0.5 post\"", "FirstLead \"0.5 post\""},
    };
    for (const auto& [numbers, named] : cases) {
        SCOPED_TRACE(numbers);
        // The target starts with entries of its own, so a load that cleared them before it met the
        // bad number would be noticed.
        const Ptr<CModuleSetup> target = sampleSetup(false, 0);
        const QString before = describe(target);
        const QString doc = QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"3\" %1><Field Name=\"Type\" "
                                           "Key=\"True\">ECG cable</Field></Module></ModuleSetup></PlugInData>")
                                .arg(QString::fromLatin1(numbers));
        try {
            target->Load(parse(doc), nullptr);
            ADD_FAILURE() << "loaded";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), plugerr::ModuleOutOfRange) << e.numberText().toStdString();
            EXPECT_TRUE(e.description().contains(
                QStringLiteral("3 \"ECG cable\" has %1, which is no whole number").arg(QString::fromLatin1(named))))
                << e.description().toStdString();
        }
        EXPECT_EQ(describe(target), before);
    }
}

TEST_F(ModuleSetupXmlTest, LoadReplacesTheEntriesButTheCounterOnlyRises)
{
    const Ptr<CModuleSetup> s = sampleSetup(false, 0);
    for (int i = 0; i < 20; ++i) s->NewModuleID();
    // sampleSetup has used 5 IDs and the loop takes 20 more, which makes 25.
    EXPECT_EQ(s->LastID(), 25);
    s->Load(parse(fixture(QStringLiteral("stored-setup.xml"))), nullptr);
    EXPECT_EQ(s->Count(), 2);
    // The document's highest ID is only 9. Lowering the counter to it would let IDs that were
    // already handed out be given again.
    EXPECT_EQ(s->LastID(), 25);
}

// One call of RaiseHostError as a case expects it (the plug-in id is always checked as "ORV480").
struct ExpectedHostError {
    const char* plugInId;
    int32_t number;
    const char* source;
    int32_t kind;
};

// One damaged fixture and what its load must cause. The number and the source describe the
// exception, while raised lists the calls made at the host before it.
struct DamagedCase {
    const char* file;
    int32_t number; // the error the host gets
    const char* source;
    std::vector<ExpectedHostError> raised; // the calls of RaiseHostError, in order
    // True if exactly one error must also reach the host as an error object; false means none may.
    bool passedAsErrObject;
};

class DamagedDocumentTest : public ModuleSetupXmlTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(DamagedDocumentTest, FailsWithItsErrorAndLosesNothing)
{
    const DamagedCase c = GetParam();
    ScopedPlugIn plugIn;
    // The plug-in gets a setup of its own, so the test also catches a failed load that changes the
    // active one instead of the target.
    plugIn->dut = sampleSetup(false, 0);
    const QString dutBefore = describe(plugIn->dut);

    const Ptr<CModuleSetup> target = com::make<CModuleSetup>();
    target->Load(parse(fixture(QStringLiteral("stored-setup.xml"))), nullptr);
    const QString before = describe(target);
    const Ptr<IInfoList> templateBefore = target->ModuleInfoTemplate();
    // The records are emptied after the good load, so that the counts below cover the damaged
    // document alone.
    fakes.errors().hostErrors.clear();
    fakes.errors().errObjects.clear();

    const Ptr<IXmlElement> root = parse(fixture(QString::fromLatin1(c.file)));
    try {
        target->Load(root, nullptr);
        FAIL() << "a damaged document must fail to load";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), c.number) << e.numberText().toStdString() << " " << e.description().toStdString();
        EXPECT_EQ(e.source(), QString::fromLatin1(c.source));
    }
    const auto& raised = fakes.errors().hostErrors;
    // ASSERT, because the loop uses the same index for both lists and must not run past the
    // shorter one.
    ASSERT_EQ(raised.size(), c.raised.size());
    for (size_t i = 0; i < raised.size(); ++i) {
        EXPECT_EQ(raised[i].plugInId, "ORV480");
        EXPECT_EQ(raised[i].number, c.raised[i].number) << i;
        EXPECT_EQ(raised[i].source, QString::fromLatin1(c.raised[i].source)) << i;
        EXPECT_EQ(raised[i].kind, c.raised[i].kind) << i;
    }
    EXPECT_EQ(fakes.errors().errObjects.size(), c.passedAsErrObject ? 1u : 0u);

    EXPECT_EQ(describe(target), before) << "the setup in memory is as it was";
    // Compares the pointers: the very same template object must still be in place, not an equal
    // copy.
    EXPECT_EQ(target->ModuleInfoTemplate().get(), templateBefore.get());
    EXPECT_EQ(describe(plugIn->dut), dutBefore);
}

// The order of the raised errors is part of the expectation. With a missing ID the module raises
// it twice under its own source, and the exception then carries the setup's source; with a
// duplicate ID nothing is raised and only the error object is passed.
const DamagedCase kDamaged[] = {
    {"wrong-root.xml", kWrongElement, "CModuleSetup", {{"", kWrongElement, "CModuleSetup", 4}, {"", kWrongElement, "CModuleSetup", 1}},
        false},
    {"other-plugin.xml", kWrongElement, "CModuleSetup", {{"", kWrongElement, "CModuleSetup", 4}, {"", kWrongElement, "CModuleSetup", 1}},
        false},
    {"no-module-setup.xml", kWrongElement, "CModuleSetup", {{"", kWrongElement, "CModuleSetup", 1}, {"", kWrongElement, "CModuleSetup", 1}},
        false},
    // a module's own error: raised again by the module, then by the setup with the module's source
    {"unknown-child.xml", kWrongElement, "CModule",
        {{"", kWrongElement, "CModule", 1}, {"", kWrongElement, "CModule", 1}, {"", kWrongElement, "CModule", 1}}, false},
    // the ID error is the module's, not the setup's: the setup passes it on as an error object
    {"module-without-id.xml", kIdMissing, "CModuleSetup", {{"", kIdMissing, "CModule", 1}, {"", kIdMissing, "CModule", 1}}, true},
    {"module-text-id.xml", kIdMissing, "CModuleSetup", {{"", kIdMissing, "CModule", 1}, {"", kIdMissing, "CModule", 1}}, true},
    {"duplicate-id.xml", CModuleCollection::ErrKeyTaken, "CModuleSetup", {}, true},
    {"nested-group.xml", kWrongElement, "CModuleSetup", {{"", kWrongElement, "CModuleSetup", 1}, {"", kWrongElement, "CModuleSetup", 1}},
        false},
};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedDocumentTest, ::testing::ValuesIn(kDamaged), [](const ::testing::TestParamInfo<DamagedCase>& info) {
        // Google Test allows only letters, digits and underscores in these names, so
        // "wrong-root.xml" becomes "wrong_root". The part before the first dot has to be unique
        // among the cases.
        std::string n = info.param.file;
        n = n.substr(0, n.find('.'));
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

TEST_F(ModuleSetupXmlTest, TruncatedFileFailsInTheParserAndTheSetupStays)
{
    const Ptr<CModuleSetup> target = sampleSetup(true, 1);
    const QString before = describe(target);
    const Ptr<IXmlDocument> doc = newDocument();
    try {
        doc->LoadXml(fixture(QStringLiteral("truncated.xml")));
        FAIL() << "a truncated document must not parse";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), XML_E_PARSE);
    }
    // After the failed parse the document may have no root or may still give one. If it gives one,
    // loading it has to fail too, and in both cases the setup must not change.
    if (const Ptr<IXmlElement> root = doc->DocumentElement()) {
        EXPECT_THROW(target->Load(root, nullptr), com::Error);
    }
    EXPECT_EQ(describe(target), before);
}

// 70000 is a whole number, so it is not refused like a fraction, but it is too large for Leads and
// ends in Overflow. Small wrong values such as 0 or -1 load and are left to CheckTestable.
TEST_F(ModuleSetupXmlTest, AModuleOutOfRangeIsAnErrorObject)
{
    const Ptr<CModuleSetup> target = com::make<CModuleSetup>();
    const QString doc
        = QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"1\" Leads=\"70000\"/></ModuleSetup></PlugInData>");
    try {
        target->Load(parse(doc), nullptr);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::Overflow);
        EXPECT_EQ(e.source(), "CModuleSetup");
    }
    EXPECT_EQ(target->Count(), 0);
}

// A document that gives no elements.
class NoElementDocument : public com::Object<IXmlDocument> {
public:
    Ptr<IXmlElement> DocumentElement() override { return {}; }
    void setDocumentElement(const Ptr<IXmlElement>&) override { }
    // This is the answer the test needs: Save gets null where it expects a new element.
    Ptr<IXmlElement> CreateElement(const QString&) override { return {}; }
    QString Xml() override { return {}; }
    void LoadXml(const QString&) override { }
};

// An information list that saves no element.
class SilentInfoList : public com::Object<IInfoList> {
public:
    int32_t Count() override { return 0; }
    Ptr<IInfoItem> Item(int32_t, const QString&) override { return {}; }
    // A clone is silent as well, so the test works whether the module keeps this list or a copy of
    // it.
    Ptr<IInfoList> Clone() override { return com::make<SilentInfoList>(); }
    void Load(const Ptr<IXmlElement>&, const HostObject&) override { }
    // Returning null without an error is the point of the class, since it makes the module's Save
    // return nothing either.
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&) override { return {}; }
    void RegLoad(const QString&, int32_t, const QString&) override { }
    Ptr<IInfoItem> Add(const QString&, const QString&, bool) override { return {}; }
    void Remove(int32_t) override { }
    void Clear() override { }
    void Assign(const Ptr<IInfoList>&) override { }
};

TEST_F(ModuleSetupXmlTest, DocumentWithoutElementsFailsTheSave)
{
    try {
        sampleSetup(false, 0)->Save(com::make<NoElementDocument>());
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), kNotCreated);
    }
    // The failure is raised twice at the host. ASSERT guards the access to the first record below.
    ASSERT_EQ(fakes.errors().hostErrors.size(), 2u);
    EXPECT_EQ(fakes.errors().hostErrors[0].kind, 1);
    EXPECT_EQ(fakes.errors().hostErrors[0].source, "CModuleSetup");
}

TEST_F(ModuleSetupXmlTest, AModuleThatGivesNoElementFailsTheSaveInsteadOfVanishing)
{
    const Ptr<CModuleSetup> s = sampleSetup(false, 0);
    // The index counts top-level entries from 1, so 3 is the module with ID 5 after the group, not
    // the group member whose ID is 3.
    s->Item(3)->setModuleInfo(com::make<SilentInfoList>());
    // The module reports nothing by itself, so the setup has to check each result. Without that
    // check the module would be missing from the stored file and the loss would show only at the
    // next load.
    EXPECT_FALSE(s->Item(3)->Save(newDocument())) << "the module itself answers no element";
    try {
        s->Save(newDocument());
        FAIL() << "a setup must not be saved without one of its modules";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), kNotCreated);
        EXPECT_EQ(e.source(), "CModuleSetup");
    }
}

TEST_F(ModuleSetupXmlTest, ModuleAndGroupElementsOnTheirOwn)
{
    const Ptr<CModule> m = com::make<CModule>();
    // The tag lacks its last letter, so the module must reject the element by name even though the
    // ID in it is good.
    EXPECT_THROW(m->Load(parse(QStringLiteral("<Modul ID=\"1\"/>")), nullptr), com::Error);
    ASSERT_FALSE(fakes.errors().hostErrors.empty());
    EXPECT_EQ(fakes.errors().hostErrors[0].number, kWrongElement);
    EXPECT_EQ(fakes.errors().hostErrors[0].source, "CModule");

    // A group element only marks the module; nothing else is read.
    m->Load(parse(QStringLiteral("<Module ID=\"4\" Group=\"True\" Class=\"3\"/>")), nullptr);
    // The ID stays 0 and the class stays 1 although the element says 4 and 3: a plain CModule
    // stops at the Group attribute, and reading these numbers is the job of CModuleGroup, as the
    // end of this test shows.
    EXPECT_TRUE(m->IsGroup());
    EXPECT_EQ(m->ID(), 0);
    EXPECT_EQ(m->ClassID(), 1);

    // Missing numbers keep their values: class 1 for a new module.
    const Ptr<CModule> n = com::make<CModule>();
    n->Load(parse(QStringLiteral("<Module ID=\"7\" Leads=\"2\" FirstLead=\"1\"/>")), nullptr);
    EXPECT_EQ(n->ID(), 7);
    EXPECT_EQ(n->ClassID(), 1);
    EXPECT_EQ(n->Leads(), 2);

    // Drops the error recorded by the misspelt element, so that index 0 below is the group's own
    // first error.
    fakes.errors().hostErrors.clear();
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    EXPECT_THROW(g->Load(parse(QStringLiteral("<Module Group=\"True\" Class=\"3\"/>")), nullptr), com::Error);
    ASSERT_FALSE(fakes.errors().hostErrors.empty());
    EXPECT_EQ(fakes.errors().hostErrors[0].number, kIdMissing);
    // The group reports under a longer source than the plain module's "CModule", so code that
    // compares sources has to tell the two apart.
    EXPECT_EQ(fakes.errors().hostErrors[0].source, "PellamKM22.CModuleGroup");
    g->Load(parse(QStringLiteral("<Module ID=\"5\" Group=\"True\" Class=\"3\" Leads=\"2\" FirstLead=\"4\"/>")), nullptr);
    EXPECT_EQ(g->ID(), 5);
    EXPECT_EQ(g->ClassID(), 3);
    EXPECT_EQ(g->Leads(), 2);
    EXPECT_EQ(g->FirstLead(), 4);
}

// Unlike modules, a filter item does not throw on a wrong element or on null; it ends up empty.
TEST_F(ModuleSetupXmlTest, FilterItemElement)
{
    const Ptr<CModuleFilterItem> item = com::make<CModuleFilterItem>();
    item->Load(parse(QStringLiteral("<FilterItem Name=\"Type\">ECG</FilterItem>")));
    EXPECT_EQ(item->Name(), "Type");
    EXPECT_EQ(item->Value(), "ECG");
    item->Load(parse(QStringLiteral("<Filter Name=\"Type\">ECG</Filter>")));
    // The name and value from the previous load are gone, so a failed load cannot leave an old
    // filter in force.
    EXPECT_EQ(item->Name(), "");
    EXPECT_EQ(item->Value(), "");
    item->Load(nullptr);
    EXPECT_EQ(item->Name(), "");

    const Ptr<IXmlDocument> doc = newDocument();
    // The load from null above left the name empty, which is the state this check needs.
    EXPECT_FALSE(item->Save(doc)) << "an item without a name is not written";
    item->setName(QStringLiteral("Type"));
    // The ampersand and the angle brackets have to be escaped in the text. Reading it back with
    // Qt's DOM shows that the saved form is well formed and gives the same value.
    item->setValue(QStringLiteral("SpO2 & <x>"));
    const Ptr<IXmlElement> e = item->Save(doc);
    ASSERT_TRUE(e);
    doc->setDocumentElement(e);
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(doc->Xml()));
    EXPECT_EQ(dom.documentElement().tagName(), "FilterItem");
    EXPECT_EQ(attributeNames(dom.documentElement()), QStringList {"Name"});
    EXPECT_EQ(dom.documentElement().attribute("Name"), "Type");
    EXPECT_EQ(dom.documentElement().text(), "SpO2 & <x>");
}

} // namespace
