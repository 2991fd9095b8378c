/*
 * Checks that elements, groups and standards survive being saved to XML and loaded back, and that
 * spoiled XML is refused without changing the target. The usual path is to build a rich element,
 * turn it into text with xmlOf, parse that text with Parsed, load it into a new element and
 * compare the text saved again. Groups make their children through an element factory, which the
 * ElementXml fixture installs as the default before each case and clears afterwards. LoadErrors
 * runs one body over rows that each spoil a sound document. The rest covers save errors, the order
 * of report output and standards on their own.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "host/data/CHostTestContainer.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IReport.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using fixtures::FakeElement;

namespace {

using fixtures::idsOf;

Ptr<IXmlDocument> newDocument() { return host::xmlService()->NewDocument(); }

// The element saved into a document of its own, as text.
QString xmlOf(const Ptr<ITestElement>& element, int32_t option)
{
    Ptr<IXmlDocument> doc = newDocument();
    // Save makes its elements with the given document but does not attach them, so the result
    // becomes the document element below. Without that step the text would lack the element.
    Ptr<IXmlElement> saved = element->Save(doc, option);
    // An empty text stands for an element that saved nothing, and callers can test for it.
    if (!saved) return {};
    doc->setDocumentElement(saved);
    return doc->Xml();
}

// The root element of the text (the document stays alive with its elements).
struct Parsed {
    Ptr<IXmlDocument> doc = newDocument();
    Ptr<IXmlElement> root;
    explicit Parsed(const QString& text)
    {
        doc->LoadXml(text);
        root = doc->DocumentElement();
    }
};

// The standard is added before it has limits, and callers go on filling the returned object. This
// relies on the collection keeping that same object, not a copy.
Ptr<IStandard> addStandard(const Ptr<IStandards>& standards, const QString& source, const QString& name, int32_t type)
{
    Ptr<IStandard> s = com::createObject<IStandard>(CLSID_CStandard);
    s->Init(source, name, type);
    standards->Add(s);
    return s;
}

// A bound passed as nullopt is not set at all, which is different from a bound of 0. The round
// trip below checks both.
void setLimit(const Ptr<IStandard>& s, const QString& key, const QString& caption, const QString& unit, std::optional<float> upper,
    std::optional<float> lower)
{
    Ptr<ILimit> l = s->Limits()->Add(key, caption, unit);
    if (upper) l->SetValue(LIMIT_UPPER, *upper);
    if (lower) l->SetValue(LIMIT_LOWER, *lower);
}

// An element with something in every part, and a result.
Ptr<FakeElement> richElement(int32_t testId, int32_t id)
{
    // A test id divisible by 100 makes a group: 1300 and 1400 can hold children, 401 and 1310
    // cannot.
    Ptr<FakeElement> e = FakeElement::create(testId, id, testId % 100 == 0, QStringLiteral("config of %1").arg(id));
    // Spaces at both ends, a tab, a line break, markup characters and quotes are what gets lost or
    // breaks the document when a writer or reader treats text carelessly.
    e->Info()->setName(QStringLiteral(" Leakage\t<%1> &\n\"more\" ").arg(id));
    e->Info()->setDescription(QStringLiteral("first line\nsecond line\n  indented & <b>"));
    e->Info()->SetTypeParameter(QStringLiteral("Type %1").arg(testId), QStringLiteral("P=1;Q='2'"));
    // Even IDs are selected and odd ones are not, so ID 7 must come back as not selected.
    e->Filter()->setSelected(id % 2 == 0);
    Ptr<IStandard> s = addStandard(e->Limits()->Standards(), QStringLiteral("Quorin"), QStringLiteral("IEC 60601-1"), 1);
    setLimit(s, QStringLiteral("::B"), QStringLiteral("Class B"), QStringLiteral("mA"), 0.1f, std::nullopt);
    // An empty caption, a non-ASCII unit and both bounds; the limit before it has only an upper
    // bound.
    setLimit(s, QStringLiteral("::ST"), QString(), QStringLiteral("\u00b5A"), 500.0f, 0.001f);
    Ptr<fixtures::FakeResult> result = com::make<fixtures::FakeResult>();
    result->status = 2;
    result->comment = QStringLiteral("over the limit at %1").arg(id);
    // The result is set on the base, which holds it for the element.
    e->base->setResult(result);
    return e;
}

class ElementXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostobjects::load();
        // The default factory is static state shared by all containers, so a case that left it set
        // would change the outcome of later ones. TearDown clears it even when a case fails.
        CHostTestContainer::setDefaultElementFactory(fixtures::makeElement);
    }
    void TearDown() override { CHostTestContainer::setDefaultElementFactory({}); }
};

TEST_F(ElementXml, SavedElementLoadsBackEqual)
{
    // Comparing fields one by one shows which part is lost; the final comparison of the texts also
    // catches parts that have no check of their own.
    Ptr<FakeElement> original = richElement(401, 7);
    const QString text = xmlOf(original, HOST_SAVE_RESULTS);
    ASSERT_FALSE(text.isEmpty());

    // A new element of the test, as the host program makes one before loading.
    Ptr<ITestElement> loaded = fixtures::makeElement(fixtures::kPlugIn, 401);
    Parsed parsed(text);
    loaded->Load(parsed.root, nullptr);

    EXPECT_EQ(loaded->ID(), 7);
    EXPECT_EQ(loaded->TestID(), 401);
    EXPECT_EQ(loaded->PlugInID(), fixtures::kPlugIn);
    EXPECT_EQ(loaded->Info()->Name(), original->Info()->Name());
    EXPECT_EQ(loaded->Info()->Description(), original->Info()->Description());
    EXPECT_EQ(loaded->Info()->TestType(), original->Info()->TestType());
    EXPECT_EQ(loaded->Info()->Parameter(), original->Info()->Parameter());
    EXPECT_FALSE(loaded->Filter()->Selected());
    ASSERT_TRUE(loaded->Configuration());
    // Valid only because the fixture factory makes elements with a FakeConfig.
    EXPECT_EQ(static_cast<fixtures::FakeConfig*>(loaded->Configuration().get())->value, QStringLiteral("config of 7"));
    ASSERT_TRUE(loaded->Result());
    EXPECT_EQ(loaded->Result()->Status(), RESULT_FAILED);
    EXPECT_EQ(loaded->Result()->Comment(), QStringLiteral("over the limit at 7"));
    // Finds the standard by source and name, so this also fails if either was changed on the way.
    Ptr<IStandard> s = loaded->Limits()->Standards()->Item(0, QStringLiteral("Quorin"), QStringLiteral("IEC 60601-1"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Limits()->ItemByKey(QStringLiteral("::ST"))->Value(LIMIT_LOWER), 0.001f);
    // And everything else: the loaded element saves the same text.
    EXPECT_EQ(xmlOf(loaded, HOST_SAVE_RESULTS), text);
    loaded->Terminate();
    original->Terminate();
}

TEST_F(ElementXml, DefinitionLeavesTheResultOut)
{
    Ptr<FakeElement> original = richElement(401, 8);
    const QString text = xmlOf(original, HOST_SAVE_DEFINITION);
    // richElement set a result, so the missing tag shows that the save option left it out.
    EXPECT_FALSE(text.contains(QStringLiteral("ResultItem")));
    Ptr<ITestElement> loaded = fixtures::makeElement(fixtures::kPlugIn, 401);
    Parsed parsed(text);
    loaded->Load(parsed.root, nullptr);
    EXPECT_FALSE(loaded->Result());
    // Saved with results this time and still equal to the definition text, since the loaded
    // element has no result to write.
    EXPECT_EQ(xmlOf(loaded, HOST_SAVE_RESULTS), text);
    loaded->Terminate();
    original->Terminate();
}

TEST_F(ElementXml, ResultItemGoesToTheResult)
{
    // A base accepts a ResultItem as the root in place of a whole element, but it only fills a
    // result it has been given. Without one, Load raises HOST_E_LOAD_CREATE.
    Ptr<IHostTestElement> base = com::createObject<IHostTestElement>(CLSID_CHostTestElement);
    Parsed parsed(QStringLiteral("<ResultItem Status=\"1\">fine</ResultItem>"));
    try {
        base->Load(parsed.root, nullptr);
        ADD_FAILURE() << "loaded a result without a result object";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), HOST_E_LOAD_CREATE);
    }
    Ptr<fixtures::FakeResult> result = com::make<fixtures::FakeResult>();
    base->setResult(result);
    base->Load(parsed.root, nullptr);
    EXPECT_EQ(result->status, 1);
    // The comment is the text inside the element, while the status is an attribute.
    EXPECT_EQ(result->comment, QStringLiteral("fine"));

    // Through an element: the element makes its result, the base fills it.
    Ptr<FakeElement> e = FakeElement::create(401, 1);
    e->Load(parsed.root, nullptr);
    ASSERT_TRUE(e->Result());
    EXPECT_EQ(e->Result()->Status(), RESULT_PASSED);
    e->Terminate();
}

// A group of three tests and a nested group of two, one of them of another plug-in's kind of
// element (a host container alone).
Ptr<FakeElement> richGroup()
{
    Ptr<FakeElement> group = richElement(1300, 10);
    group->Add(richElement(1310, 11), nullptr, HOST_ADD_AFTER);
    Ptr<FakeElement> nested = richElement(1400, 12);
    nested->Add(richElement(1420, 14), nullptr, HOST_ADD_AFTER);
    nested->Add(richElement(1410, 13), nullptr, HOST_ADD_AFTER);
    group->Add(nested, nullptr, HOST_ADD_AFTER);
    // Goes before the first child, so the order becomes 15 11 12. Together with 14 13 in the
    // nested group, the IDs are out of numeric order, so code that sorted by ID would be noticed.
    group->Add(richElement(1320, 15), group->Item(1), HOST_ADD_BEFORE);
    return group;
}

TEST_F(ElementXml, ContainerKeepsItsChildrenThroughCloneSaveAndLoad)
{
    Ptr<FakeElement> group = richGroup();
    ASSERT_EQ(idsOf(group->NewEnum()), (QList<int32_t> {15, 11, 12}));
    // Taken before cloning, so the later comparison with the loaded tree uses the group as it was
    // built.
    const QString text = xmlOf(group, HOST_SAVE_RESULTS);

    // Clone (the children cloned one by one, as the group's Clone does): the same tree.
    Ptr<ITestElement> copy = group->Clone();
    Ptr<ITestContainer> copyChildren = copy.query<ITestContainer>();
    EXPECT_EQ(idsOf(copyChildren->NewEnum()), (QList<int32_t> {15, 11, 12}));
    EXPECT_EQ(idsOf(copyChildren->Item(3).query<ITestContainer>()->NewEnum()), (QList<int32_t> {14, 13}));
    // Compared as definitions because a clone carries no result; with results the two texts would
    // differ.
    EXPECT_EQ(xmlOf(copy, HOST_SAVE_DEFINITION), xmlOf(group, HOST_SAVE_DEFINITION));

    // Save and load: the children made by the factory, in order, with their data.
    Ptr<ITestElement> loaded = fixtures::makeElement(fixtures::kPlugIn, 1300);
    Parsed parsed(text);
    loaded->Load(parsed.root, nullptr);
    Ptr<ITestContainer> children = loaded.query<ITestContainer>();
    ASSERT_EQ(idsOf(children->NewEnum()), (QList<int32_t> {15, 11, 12}));
    Ptr<ITestContainer> nested = children->Item(3).query<ITestContainer>();
    ASSERT_TRUE(nested);
    EXPECT_EQ(idsOf(nested->NewEnum()), (QList<int32_t> {14, 13}));
    EXPECT_TRUE(com::sameObject(children->Item(3)->Parent(), loaded));
    EXPECT_TRUE(com::sameObject(nested->Item(1)->Parent(), children->Item(3)));
    // The second child of the nested group is ID 13, so its comment shows that each result went
    // back to its own element.
    EXPECT_EQ(nested->Item(2)->Result()->Comment(), QStringLiteral("over the limit at 13"));
    EXPECT_EQ(xmlOf(loaded, HOST_SAVE_RESULTS), text);

    loaded->Terminate();
    copy->Terminate();
    group->Terminate();
}

TEST_F(ElementXml, ContainerLoadReplacesItsChildren)
{
    Ptr<FakeElement> saved = FakeElement::create(1300, 1, true);
    saved->Add(FakeElement::create(1310, 2), nullptr, HOST_ADD_AFTER);
    const QString text = xmlOf(saved, HOST_SAVE_DEFINITION);

    Ptr<FakeElement> target = FakeElement::create(1300, 1, true);
    // This pointer is kept so that the replaced child can still be examined after Load has dropped
    // it.
    Ptr<FakeElement> old = FakeElement::create(1320, 3);
    target->Add(old, nullptr, HOST_ADD_AFTER);
    Parsed parsed(text);
    target->Load(parsed.root, nullptr);
    EXPECT_EQ(idsOf(target->NewEnum()), (QList<int32_t> {2}));
    EXPECT_TRUE(old->terminated);
    // The loaded child is a child like any other: not a second time, but as a reference and to remove.
    const Ptr<ITestElement> loaded = target->Item(1);
    // Runs the call and gives back the error it raised, or nothing when it went through.
    const std::optional<com::Error> again = testsupport::raised([&] { target->Add(loaded, nullptr, HOST_ADD_AFTER); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->number(), HOST_E_ADD);
    Ptr<FakeElement> added = FakeElement::create(1330, 4);
    // From 2, putting 4 before it gives 4 2, and removing the loaded child leaves 4.
    target->Add(added, loaded, HOST_ADD_BEFORE);
    EXPECT_EQ(idsOf(target->NewEnum()), (QList<int32_t> {4, 2}));
    target->Remove(loaded);
    EXPECT_EQ(idsOf(target->NewEnum()), (QList<int32_t> {4}));
    // After Remove the target no longer terminates this child, so it has to be done here.
    loaded->Terminate();
    target->Terminate();
    saved->Terminate();
}

// Load errors: a saved group of two tests, spoiled one way per row. The element keeps what it had.
struct LoadCase {
    const char* name;
    // Changes the parsed document before it is loaded.
    std::function<void(const Ptr<IXmlDocument>& doc, const Ptr<IXmlElement>& root)> spoil;
    // Changes the target before its state is recorded, for rows where the target is what makes
    // Load fail. It is empty in most rows and must be tested before the call.
    std::function<void(const Ptr<FakeElement>& target)> prepare;
    int32_t error;
};

// Node positions count from 0, unlike the children of a container, which count from 1.
Ptr<IXmlElement> child(const Ptr<IXmlElement>& parent, int32_t index) { return parent->ChildNodes()->Item(index); }
Ptr<IXmlElement> savedChild(const Ptr<IXmlElement>& root, int32_t index)
{
    return child(root->SelectElement(QStringLiteral("Children")), index);
}
// The Configuration element is a wrapper; the configuration's own element is the first node inside
// it.
Ptr<IXmlElement> savedConfig(const Ptr<IXmlElement>& element) { return child(element->SelectElement(QStringLiteral("Configuration")), 0); }

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadErrors : public ElementXml, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(LoadErrors, RefuseAndChangeNothing)
{
    const LoadCase& c = GetParam();
    // Saved and target share the test id 1300, so the unspoiled document would fit. IDs,
    // configuration texts and children differ, so a partly applied load shows up in the text.
    Ptr<FakeElement> saved = FakeElement::create(1300, 1, true, QStringLiteral("saved"));
    saved->Add(FakeElement::create(1310, 2, false, QStringLiteral("child 2")), nullptr, HOST_ADD_AFTER);
    saved->Add(FakeElement::create(1320, 3, false, QStringLiteral("child 3")), nullptr, HOST_ADD_AFTER);
    Parsed parsed(xmlOf(saved, HOST_SAVE_RESULTS));
    // The parsed copy does not need the original, so it is terminated before the elements are
    // counted.
    saved->Terminate();
    c.spoil(parsed.doc, parsed.root);

    Ptr<FakeElement> target = FakeElement::create(1300, 9, true, QStringLiteral("before"));
    target->Info()->setName(QStringLiteral("target"));
    target->Add(FakeElement::create(1330, 4), nullptr, HOST_ADD_AFTER);
    if (c.prepare) c.prepare(target);
    // Taken after prepare, because a target stripped of its configuration or limits is the state
    // that must be kept.
    const QString before = xmlOf(target, HOST_SAVE_RESULTS);
    const int elementsBefore = fixtures::Counts::elements;

    try {
        target->Load(parsed.root, nullptr);
        ADD_FAILURE() << c.name << ": loaded";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), c.error) << c.name << ": " << e.description().toStdString();
        EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_EQ(xmlOf(target, HOST_SAVE_RESULTS), before) << c.name;
    // Children made for the load are gone again.
    EXPECT_EQ(fixtures::Counts::elements, elementsBefore) << c.name;
    target->Terminate();
}

// Wrong or missing content gives HOST_E_LOAD_CONTENT, and something that cannot be made or has
// nothing to load into gives HOST_E_LOAD_CREATE. The last two rows expect another number, the
// configuration's own, which Load hands on unchanged even from a child. Rows that spoil a child
// take the second one, so a sound child comes before it.
INSTANTIATE_TEST_SUITE_P(ElementXml, LoadErrors,
    ::testing::Values(LoadCase {"another element name", [](auto&, auto& root) { root->setTagName(QStringLiteral("TestElements")); },
                          nullptr, HOST_E_WRONGTAG},
        LoadCase {"no plug-in", [](auto&, auto& root) { root->RemoveAttribute(QStringLiteral("PlugIn")); }, nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"a test id that is no number",
            [](auto&, auto& root) { root->SetAttribute(QStringLiteral("TestID"), QStringLiteral("13x")); }, nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"no ID", [](auto&, auto& root) { root->RemoveAttribute(QStringLiteral("ID")); }, nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"another plug-in", [](auto&, auto& root) { root->SetAttribute(QStringLiteral("PlugIn"), QStringLiteral("OTHER")); },
            nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"another test", [](auto&, auto& root) { root->SetAttribute(QStringLiteral("TestID"), QStringLiteral("1400")); }, nullptr,
            HOST_E_LOAD_CONTENT},
        LoadCase {"a child of an unknown plug-in",
            [](auto&, auto& root) { savedChild(root, 1)->SetAttribute(QStringLiteral("PlugIn"), QStringLiteral("NONE")); }, nullptr,
            HOST_E_LOAD_CREATE},
        LoadCase {"a child without test id", [](auto&, auto& root) { savedChild(root, 1)->RemoveAttribute(QStringLiteral("TestID")); },
            nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"something else among the children",
            [](auto& doc, auto& root) {
                root->SelectElement(QStringLiteral("Children"))->AppendChild(doc->CreateElement(QStringLiteral("Note")));
            },
            nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"an empty configuration",
            [](auto&, auto& root) { root->SelectElement(QStringLiteral("Configuration"))->RemoveChild(savedConfig(root)); }, nullptr,
            HOST_E_LOAD_CONTENT},
        LoadCase {"an empty result", [](auto& doc, auto& root) { root->AppendChild(doc->CreateElement(QStringLiteral("Result"))); },
            nullptr, HOST_E_LOAD_CONTENT},
        LoadCase {"no configuration to load into", [](auto&, auto&) {},
            [](const Ptr<FakeElement>& target) { target->base->setConfiguration(nullptr); }, HOST_E_LOAD_CREATE},
        LoadCase {"no limits to load into",
            [](auto& doc, auto& root) {
                // Adds a limits part with something in it, so that Load needs a limits object,
                // which the row's other function has taken from the target.
                Ptr<IXmlElement> limits = doc->CreateElement(QStringLiteral("Limits"));
                limits->AppendChild(doc->CreateElement(QStringLiteral("ExpectedResult")));
                root->AppendChild(limits);
            },
            [](const Ptr<FakeElement>& target) { target->base->setLimits(nullptr); }, HOST_E_LOAD_CREATE},
        LoadCase {"the child's configuration refuses",
            [](auto&, auto& root) { savedConfig(savedChild(root, 1))->setTagName(QStringLiteral("OtherConfig")); }, nullptr,
            int32_t(0x80040001)},
        LoadCase {"the own configuration refuses", [](auto&, auto& root) { savedConfig(root)->setTagName(QStringLiteral("OtherConfig")); },
            nullptr, int32_t(0x80040001)}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
        // Turns the row name into one GoogleTest accepts, so "no ID" becomes no_ID. The names must
        // stay distinct after that.
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(ElementXml, BaseRefusesElementsOfOtherNames)
{
    Ptr<IHostTestElement> base = com::createObject<IHostTestElement>(CLSID_CHostTestElement);
    // One name is different and one differs only in case, so the comparison must be
    // case-sensitive. The base answers with HOST_E_LOAD_ELEMENT, while a fixture element reports a
    // wrong name as HOST_E_WRONGTAG.
    for (const QString& text : {QStringLiteral("<Element PlugIn=\"FAKE\" TestID=\"1\" ID=\"1\"/>"), QStringLiteral("<testelement/>")}) {
        Parsed parsed(text);
        try {
            base->Load(parsed.root, nullptr);
            ADD_FAILURE() << "loaded " << text.toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), HOST_E_LOAD_ELEMENT);
        }
    }
    EXPECT_THROW(base->Load(nullptr, nullptr), com::Error);
}

TEST_F(ElementXml, LoadWithoutFactoryCannotMakeChildren)
{
    // Takes away the factory that SetUp installed. Elements made through FakeElement::create do
    // not need it.
    CHostTestContainer::setDefaultElementFactory({});
    Ptr<FakeElement> saved = FakeElement::create(1300, 1, true);
    saved->Add(FakeElement::create(1310, 2), nullptr, HOST_ADD_AFTER);
    Parsed parsed(xmlOf(saved, HOST_SAVE_DEFINITION));
    Ptr<FakeElement> target = FakeElement::create(1300, 1, true);
    try {
        target->Load(parsed.root, nullptr);
        ADD_FAILURE() << "loaded without factory";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), HOST_E_LOAD_CREATE);
    }
    // The container's own factory serves where there is no default one.
    int made = 0;
    // The factory counts its calls through a reference to a local variable, so the target must not
    // load again once this function has ended.
    ASSERT_TRUE(hostdata::setElementFactory(target->container(), [&](const QString& plugInId, int32_t testId) {
        ++made;
        return fixtures::makeElement(plugInId, testId);
    }));
    // Uses the same target and document as the refused load, which shows that the failure spoiled
    // neither. One saved child means one factory call.
    target->Load(parsed.root, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(idsOf(target->NewEnum()), (QList<int32_t> {2}));
    target->Terminate();
    saved->Terminate();
}

TEST_F(ElementXml, ElementBaseRefusesChildren)
{
    Ptr<FakeElement> group = FakeElement::create(1300, 1, true);
    group->Add(FakeElement::create(1310, 2), nullptr, HOST_ADD_AFTER);
    QString text = xmlOf(group, HOST_SAVE_DEFINITION);
    // The test id is changed to match the single element. A different test is also refused with
    // HOST_E_LOAD_CONTENT, so without this the case would pass without reaching the children.
    text.replace(QStringLiteral("TestID=\"1300\""), QStringLiteral("TestID=\"1301\""));
    Ptr<FakeElement> single = FakeElement::create(1301, 1);
    Parsed parsed(text);
    try {
        single->Load(parsed.root, nullptr);
        ADD_FAILURE() << "a test took children";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), HOST_E_LOAD_CONTENT);
    }
    single->Terminate();
    group->Terminate();
}

TEST_F(ElementXml, SaveFailuresAreReportedAsSaveErrors)
{
    Ptr<FakeElement> group = FakeElement::create(1300, 1, true);
    Ptr<FakeElement> child = FakeElement::create(1310, 2);
    group->Add(child, nullptr, HOST_ADD_AFTER);
    // The failure is set on the child but the group is saved, so the error has to come up through
    // the parent's Save, as HOST_E_SAVE with the cause still in its description.
    child->config()->failSave = true;
    try {
        group->Save(newDocument(), HOST_SAVE_DEFINITION);
        ADD_FAILURE() << "saved";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), HOST_E_SAVE);
        EXPECT_TRUE(e.description().contains(QStringLiteral("cannot save"))) << e.description().toStdString();
    }
    // Switched off again, so the next refusal can only come from the configuration that is no
    // IConfigData.
    child->config()->failSave = false;

    // A configuration that is no IConfigData cannot be written.
    child->base->setConfiguration(com::make<fixtures::FakeResult>().query<com::IUnknown>());
    EXPECT_THROW(child->Save(newDocument(), HOST_SAVE_DEFINITION), com::Error);
    group->Terminate();
}

// The report writer's calls, in order.
class RecordingReport : public com::Object<IReport> {
public:
    QStringList lines;
    QString Translate(const QString&, const QString& text, const QVariantList&) override { return text; }
    // Only mode 10 gives a width. The 10000 makes the expected columns easy to check: 4000 and
    // 6000.
    int32_t PageWidth(int32_t mode) override { return mode == 10 ? 10000 : 0; }
    void SetStyle(int32_t) override { }
    Ptr<IReportFont> Font() override { return {}; }
    void PrintTable(const QString& format, const QString& header, const QString& rows, int32_t, int32_t, int32_t) override
    {
        // The three strings go into one arg call, which replaces them in a single pass, so a
        // percent sign in a name is not taken for a placeholder.
        lines << QStringLiteral("table %1 %2 %3").arg(format, header, rows);
    }
    void SetSpaceBefore(int32_t) override { }
    void SetSpaceAfter(int32_t) override { }
    // Asks for results here and for limits in Options, so that neither part is left out of the
    // recorded lines.
    int32_t DetailLevel() override { return REPORT_DETAIL_RESULTS; }
    int32_t Options() override { return REPORT_OPTION_LIMITS; }
    void SetIndent(int32_t) override { }
    void SetKeepTogether(int32_t) override { }
    QString ReplaceChars(const QString& text, const QString& from, const QString& to) override
    {
        QString r = text;
        // Replaces pair by pair, the first character of from by the first of to, and so on.
        // Characters without a partner stay. A later pair also sees what earlier ones put in, so
        // the order matters when the two sets overlap.
        for (int i = 0; i < from.size() && i < to.size(); ++i) r.replace(from[i], to[i]);
        return r;
    }
    void PrintText(const QString& text) override { lines << text; }
};

TEST_F(ElementXml, PrintReportPrintsTheTitleRowThenTheParts)
{
    Ptr<FakeElement> group = FakeElement::create(1300, 1, true, QStringLiteral("g"));
    // In a table row the bar separates columns and the semicolon ends the row, so both must be
    // replaced in a name, as must the braces used for formatting.
    group->Info()->setName(QStringLiteral("Group | one; {x}"));
    group->Info()->setDescription(QStringLiteral("desc"));
    group->base->setResult(com::make<fixtures::FakeResult>());
    Ptr<FakeElement> child = FakeElement::create(1310, 2, false, QStringLiteral("c"));
    child->Info()->setName(QStringLiteral("Child"));
    group->Add(child, nullptr, HOST_ADD_AFTER);

    Ptr<RecordingReport> report = com::make<RecordingReport>();
    group->PrintReport(report, nullptr);
    // Title row, configuration, limits and result of the group come first, then the same for the
    // child. Only the group has a result, so the child ends with its limits. The double space
    // after the column format comes from the empty header.
    EXPECT_EQ(report->lines,
        (QStringList {QStringLiteral("table <4000|<6000;  {\\i\\b Group / one, (x)}|desc;"), QStringLiteral("config g"),
            QStringLiteral("limits 0"), QStringLiteral("result 0"), QStringLiteral("table <4000|<6000;  {\\i\\b Child}|;"),
            QStringLiteral("config c"), QStringLiteral("limits 0")}));
    group->Terminate();
}

TEST_F(ElementXml, StandardsRoundTripKeepsEveryValue)
{
    Ptr<IStandards> standards = com::createObject<IStandards>(CLSID_CStandards);
    Ptr<IStandard> a = addStandard(standards, QStringLiteral("Quorin"), QStringLiteral("IEC 62353 \"2014\""), 1);
    setLimit(a, QStringLiteral("::B"), QStringLiteral("Class B <a&b>"), QStringLiteral("mA"), 0.1f, std::nullopt);
    setLimit(a, QStringLiteral("::BF"), QString(), QStringLiteral("\u00b5A"), std::nullopt, 1e-7f);
    // Values that suffer when written with too few digits or read with too small a range; the last
    // is close to the lowest float.
    setLimit(a, QStringLiteral("::CF"), QStringLiteral("CF"), QString(), 123456.789f, -3.4e38f);
    setLimit(a, QStringLiteral("::ST"), QStringLiteral("empty"), QStringLiteral("Ohm"), std::nullopt, std::nullopt);
    // An empty source is allowed and must come back empty, whereas a missing Source attribute is
    // refused by the case below. The lower bound 0 must come back as set.
    Ptr<IStandard> b = addStandard(standards, QString(), QStringLiteral("User"), 7);
    setLimit(b, QStringLiteral("::ST_AC"), QStringLiteral("AC"), QStringLiteral("V"), 0.3f, 0.0f);

    Ptr<IXmlDocument> doc = newDocument();
    // Save puts the standards into an element supplied by the caller, and Load reads them from
    // such an element whatever its name; the next case uses E.
    Ptr<IXmlElement> holder = doc->CreateElement(QStringLiteral("ExpectedResult"));
    standards->Save(doc, holder);
    doc->setDocumentElement(holder);
    Parsed parsed(doc->Xml());

    Ptr<IStandards> loaded = com::createObject<IStandards>(CLSID_CStandards);
    loaded->Load(parsed.root);
    ASSERT_EQ(loaded->Count(), 2);
    for (int32_t i = 1; i <= 2; ++i) {
        Ptr<IStandard> x = standards->Item(i), y = loaded->Item(i);
        EXPECT_EQ(y->Source(), x->Source());
        EXPECT_EQ(y->Name(), x->Name());
        EXPECT_EQ(y->StandardType(), x->StandardType());
        ASSERT_EQ(y->Limits()->Count(), x->Limits()->Count());
        for (int32_t k = 1; k <= x->Limits()->Count(); ++k) {
            Ptr<ILimit> lx = x->Limits()->Item(k), ly = y->Limits()->Item(k);
            EXPECT_EQ(ly->Key(), lx->Key());
            EXPECT_EQ(ly->Caption(), lx->Caption());
            EXPECT_EQ(ly->Unit(), lx->Unit());
            for (int32_t which : {LIMIT_UPPER, LIMIT_LOWER}) {
                EXPECT_EQ(ly->HasValue(which), lx->HasValue(which)) << lx->Key().toStdString();
                // Compared without tolerance, so the text must hold enough digits to give back the
                // same float.
                EXPECT_EQ(ly->Value(which), lx->Value(which)) << lx->Key().toStdString(); // exactly
            }
        }
    }
}

TEST_F(ElementXml, StandardsLoadRefusesBrokenContentAndKeepsWhatItHad)
{
    // Apart from the marked faults, these hold a decimal comma in Upper and a Lower of 1e99, far
    // beyond the float range of about 3.4e38. In the last row the types differ, so source and name
    // alone make a standard a duplicate.
    const char* broken[] = {
        "<E><Standard Name=\"A\" Type=\"1\"/></E>", // no source
        "<E><Standard Source=\"Q\" Name=\"A\" Type=\"one\"/></E>", // type no number
        "<E><Standard Source=\"Q\" Name=\"A\" Type=\"1\"><Limit Caption=\"\" Unit=\"\"/></Standard></E>", // no key
        "<E><Standard Source=\"Q\" Name=\"A\" Type=\"1\"><Limit Key=\"::B\" Caption=\"\" Unit=\"\" Upper=\"0,5\"/></Standard></E>",
        "<E><Standard Source=\"Q\" Name=\"A\" Type=\"1\"><Limit Key=\"::B\" Caption=\"\" Unit=\"\" Lower=\"1e99\"/></Standard></E>",
        "<E><Standard Source=\"Q\" Name=\"A\" Type=\"1\"><Limit Key=\"::B\" Caption=\"\" Unit=\"\"/>"
        "<Limit Key=\"::B\" Caption=\"\" Unit=\"\"/></Standard></E>", // a key twice
        "<E><Standard Source=\"Q\" Name=\"A\" Type=\"1\"/><Standard Source=\"Q\" Name=\"A\" Type=\"2\"/></E>", // twice
    };
    Ptr<IStandards> standards = com::createObject<IStandards>(CLSID_CStandards);
    addStandard(standards, QStringLiteral("Quorin"), QStringLiteral("Kept"), 1);
    for (const char* text : broken) {
        Parsed parsed(QString::fromUtf8(text));
        try {
            standards->Load(parsed.root);
            ADD_FAILURE() << "loaded: " << text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), HOST_E_LOAD_CONTENT) << text;
        }
        // Some rows begin with a sound standard or limit, so Load must read everything before it
        // replaces the old content.
        ASSERT_EQ(standards->Count(), 1) << text;
        EXPECT_EQ(standards->Item(1)->Name(), QStringLiteral("Kept"));
    }
    // Other elements are passed over; an empty element empties the collection.
    Parsed other(QStringLiteral("<E><Note/><Standard Source=\"Q\" Name=\"A\" Type=\"1\"><Other/></Standard></E>"));
    standards->Load(other.root);
    // A count of 1 with the name A shows that Load replaces the kept standard and does not add to
    // it.
    ASSERT_EQ(standards->Count(), 1);
    EXPECT_EQ(standards->Item(1)->Name(), QStringLiteral("A"));
    Parsed empty(QStringLiteral("<E/>"));
    standards->Load(empty.root);
    EXPECT_EQ(standards->Count(), 0);
}

} // namespace
