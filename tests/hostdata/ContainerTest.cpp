/*
 * Checks how host containers and elements keep a parent and child tree consistent through add,
 * remove, clone, reference update and terminate. Most cases start from Tree, which links seven
 * fixture elements into two separate groups and terminates both tops at the end, because children,
 * parents and configurations hold one another. Container loads the host classes before each case,
 * and the AddErrors rows feed one shared body that expects an error number and an unchanged tree.
 * Several cases reach the same child both as the element and through its base, since the container
 * must treat the two as one. Lifetime is measured by comparing the fixture counters before and
 * after.
 */
#include "Fixtures.h"
#include "host/data/CStandards.h"
#include "host/data/ElementIdentity.h"
#include "host/services/HostLibrary.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using fixtures::FakeElement;

namespace {

using fixtures::idsOf;

// A sequence: root (100) holding a (101), nested group g (200) with x (201), and b (102);
// and a second group other (300) holding y (301).
struct Tree {
    Ptr<FakeElement> root = FakeElement::create(100, 100, true);
    Ptr<FakeElement> a = FakeElement::create(101, 101);
    Ptr<FakeElement> g = FakeElement::create(200, 200, true);
    Ptr<FakeElement> x = FakeElement::create(201, 201);
    Ptr<FakeElement> b = FakeElement::create(102, 102);
    Ptr<FakeElement> other = FakeElement::create(300, 300, true);
    Ptr<FakeElement> y = FakeElement::create(301, 301);
    // Elements made for one case, outside the tree.
    QList<Ptr<FakeElement>> loose;

    // Keeps the new element in loose as well as returning it. A refused element is in no group, so
    // terminating root and other would not reach it.
    Ptr<FakeElement> fresh(int32_t id)
    {
        loose << FakeElement::create(id, id);
        return loose.last();
    }

    Tree()
    {
        // The adds give root the order 101, 200, 102, which the later order checks rely on. All
        // pass no reference, so each child goes to the end.
        root->Add(a, nullptr, HOST_ADD_AFTER);
        root->Add(g, nullptr, HOST_ADD_AFTER);
        root->Add(b, nullptr, HOST_ADD_AFTER);
        g->Add(x, nullptr, HOST_ADD_AFTER);
        other->Add(y, nullptr, HOST_ADD_AFTER);
    }
    ~Tree()
    {
        // Terminating a group also terminates its children, so the two tops cover the whole tree.
        // This has to happen in the destructor body, because dropping the Ptr members alone would
        // leave the reference cycles in place.
        root->Terminate();
        other->Terminate();
        for (const Ptr<FakeElement>& e : loose) e->Terminate();
    }
};

class Container : public ::testing::Test {
protected:
    void SetUp() override { hostobjects::load(); }
};

TEST_F(Container, AddsAtTheEndOrBeforeOrAfterTheReference)
{
    Ptr<IHostTestContainer> c = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
    // ID and test id are equal here, so the lists of IDs below can be read as e1 to e5.
    Ptr<FakeElement> e1 = FakeElement::create(1, 1), e2 = FakeElement::create(2, 2), e3 = FakeElement::create(3, 3),
                     e4 = FakeElement::create(4, 4), e5 = FakeElement::create(5, 5);
    c->Add(e1, nullptr, HOST_ADD_AFTER);
    c->Add(e2, nullptr, HOST_ADD_BEFORE); // without reference: at the end whatever the mode
    c->Add(e3, e1, HOST_ADD_AFTER);
    c->Add(e4, e1, HOST_ADD_BEFORE);
    c->Add(e5, e2, HOST_ADD_AFTER);
    // Traced add by add: 1; then 1 2; then 1 3 2, as 3 goes after 1; then 4 1 3 2, as 4 goes
    // before 1; and last 4 1 3 2 5, as 5 goes after 2.
    EXPECT_EQ(idsOf(c->NewEnum()), (QList<int32_t> {4, 1, 3, 2, 5}));
    EXPECT_EQ(c->Count(), 5);
    // Positions count from 1. With five children, 0, -1 and 6 are out of range and give a null
    // pointer instead of raising an error.
    EXPECT_EQ(c->Item(1)->ID(), 4);
    EXPECT_EQ(c->Item(5)->ID(), 5);
    EXPECT_FALSE(c->Item(6));
    EXPECT_FALSE(c->Item(0));
    EXPECT_FALSE(c->Item(-1));
    EXPECT_TRUE(com::sameObject(c->FindElement(3), e3));
    EXPECT_FALSE(c->FindElement(99));

    // Every child knows the container as its parent; a removed one no longer.
    for (const Ptr<ITestElement>& child : c->NewEnum()) EXPECT_TRUE(hostdata::sameElement(child->Parent(), c));
    // The removed element is no longer reached by the container's Terminate, so the test has to
    // terminate e3 by itself at the end.
    c->Remove(e3);
    EXPECT_EQ(idsOf(c->NewEnum()), (QList<int32_t> {4, 1, 2, 5}));
    EXPECT_FALSE(e3->Parent());
    c->Terminate();
    e3->Terminate();
}

// One refused Add. The setup fills in the three pointers from a fresh Tree, so rows cannot
// influence each other, and what it leaves untouched stays null.
struct AddCase {
    const char* name;
    // Returns the container to add to, the element and the reference; the expected error number.
    std::function<void(Tree&, Ptr<ITestElement>& container, Ptr<ITestElement>& element, Ptr<ITestElement>& reference)> setup;
    int32_t mode;
    int32_t error;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddErrors : public Container, public ::testing::WithParamInterface<AddCase> { };

// Takes the child order and the element's parent before the call and compares both afterwards, so
// an Add that raises the right error but has already linked something still fails.
TEST_P(AddErrors, RefusesAndChangesNothing)
{
    const AddCase& c = GetParam();
    Tree t;
    Ptr<ITestElement> container, element, reference;
    c.setup(t, container, element, reference);
    Ptr<ITestContainer> asContainer = container.query<ITestContainer>();
    ASSERT_TRUE(asContainer);
    const QList<int32_t> before = idsOf(asContainer->NewEnum());
    // The element may be null in the row that adds nothing, so its parent is asked for only when
    // there is one.
    const Ptr<ITestElement> parentBefore = element ? element->Parent() : Ptr<ITestElement>();
    try {
        asContainer->Add(element, reference, c.mode);
        // ADD_FAILURE does not leave the function, so the checks on the unchanged tree still run
        // after a wrongly accepted element.
        ADD_FAILURE() << c.name << ": accepted";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), c.error) << c.name << ": " << e.description().toStdString();
    }
    EXPECT_EQ(idsOf(asContainer->NewEnum()), before) << c.name;
    if (element) {
        EXPECT_TRUE(com::sameObject(element->Parent(), parentBefore)) << c.name;
    }
}

// HOST_E_ADD stands for no element or one that is already a child here, HOST_E_BADPARENT for an
// element that belongs elsewhere or would close a cycle, HOST_E_NOTCHILD for a foreign reference.
// Each row should break one rule, or the expected number no longer tells which check refused it.
INSTANTIATE_TEST_SUITE_P(Container, AddErrors,
    ::testing::Values(AddCase {"nothing",
                          [](Tree& t, auto& c, auto& e, auto&) {
                              c = t.root;
                              e = nullptr;
                          },
                          HOST_ADD_AFTER, HOST_E_ADD},
        AddCase {"a child again",
            [](Tree& t, auto& c, auto& e, auto&) {
                c = t.root;
                e = t.a;
            },
            HOST_ADD_AFTER, HOST_E_ADD},
        AddCase {"a child again, handed in as its base",
            [](Tree& t, auto& c, auto& e, auto&) {
                c = t.root;
                // Asks the base for the element instead of passing t.a directly. The container
                // still has to recognise the child it already has.
                e = t.a->base.query<ITestElement>();
            },
            HOST_ADD_AFTER, HOST_E_ADD},
        AddCase {"an element of another group",
            [](Tree& t, auto& c, auto& e, auto&) {
                c = t.root;
                e = t.y;
            },
            HOST_ADD_AFTER, HOST_E_BADPARENT},
        AddCase {"a grandchild",
            [](Tree& t, auto& c, auto& e, auto&) {
                c = t.root;
                e = t.x;
            },
            HOST_ADD_AFTER, HOST_E_BADPARENT},
        AddCase {"the container itself",
            [](Tree& t, auto& c, auto& e, auto&) {
                c = t.g;
                e = t.g;
            },
            HOST_ADD_AFTER, HOST_E_BADPARENT},
        AddCase {"its own ancestor (parent cleared first)",
            [](Tree& t, auto& c, auto& e, auto&) {
                // root has no parent, so only the cycle check can refuse it.
                c = t.g;
                e = t.root;
            },
            HOST_ADD_AFTER, HOST_E_BADPARENT},
        AddCase {"a reference that is not a child",
            [](Tree& t, auto& c, auto& e, auto& r) {
                c = t.root;
                // The element is new and could be added, so the reference is the only fault: x is
                // a child of g, not of root.
                e = t.fresh(900);
                r = t.x;
            },
            HOST_ADD_BEFORE, HOST_E_NOTCHILD},
        AddCase {"an unknown mode",
            [](Tree& t, auto& c, auto& e, auto& r) {
                c = t.root;
                e = t.fresh(900);
                // The reference is a real child and the element is new, which leaves the mode 7 as
                // the only thing to refuse.
                r = t.a;
            },
            7, com::vberr::InvalidProcedureCall}),
    [](const ::testing::TestParamInfo<AddCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "a child
        // again" becomes a_child_again. The cast to unsigned char is needed because isalnum is
        // undefined for negative char values. Two row names that differ only in punctuation would
        // collide.
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(Container, RemoveRefusesWhatIsNotAChild)
{
    Tree t;
    struct {
        const char* name;
        Ptr<ITestElement> element;
    } cases[] = {{"nothing", nullptr}, {"a grandchild", t.x}, {"an element of another group", t.y}};
    for (const auto& c : cases) {
        try {
            t.root->Remove(c.element);
            ADD_FAILURE() << c.name << ": removed";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), HOST_E_NOTCHILD) << c.name;
        }
    }
    EXPECT_EQ(idsOf(t.root->NewEnum()), (QList<int32_t> {101, 200, 102}));
    // A removed element can go elsewhere.
    t.root->Remove(t.g);
    // This works only because g was removed from root first and so lost its parent; an element
    // that still has another parent is refused with HOST_E_BADPARENT.
    t.other->Add(t.g, t.y, HOST_ADD_BEFORE);
    EXPECT_EQ(idsOf(t.other->NewEnum()), (QList<int32_t> {200, 301}));
    EXPECT_TRUE(com::sameObject(t.g->Parent(), t.other));
}

// A child is known by what it hands out as itself, whether it comes as itself or as its base, and
// the container keeps knowing it through removes and adds.
TEST_F(Container, ChildIsTheSameAsElementOrAsBaseThroughRemoveAndAdd)
{
    Tree t;
    // Gives the element as its base hands it out, to be used wherever the container takes an
    // element or a reference.
    const auto asBase = [](const Ptr<FakeElement>& e) { return e->base.query<ITestElement>(); };
    t.root->Remove(asBase(t.a));
    EXPECT_EQ(idsOf(t.root->NewEnum()), (QList<int32_t> {200, 102}));
    EXPECT_FALSE(t.a->Parent());
    // Both arguments come through the base. From 200 102, putting 101 before 102 gives 200 101
    // 102.
    t.root->Add(asBase(t.a), asBase(t.b), HOST_ADD_BEFORE);
    EXPECT_EQ(idsOf(t.root->NewEnum()), (QList<int32_t> {200, 101, 102}));
    for (const Ptr<ITestElement>& again : {Ptr<ITestElement>(t.a), asBase(t.a)}) {
        try {
            t.root->Add(again, nullptr, HOST_ADD_AFTER);
            ADD_FAILURE() << "added twice";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), HOST_E_ADD);
        }
    }
    // Removes one child directly and the other through its base, then adds both back directly:
    // 102, then 102 200, then 102 200 101 with 101 after 200.
    t.root->Remove(t.a);
    t.root->Remove(asBase(t.g));
    EXPECT_EQ(idsOf(t.root->NewEnum()), (QList<int32_t> {102}));
    t.root->Add(t.g, nullptr, HOST_ADD_AFTER);
    t.root->Add(t.a, t.g, HOST_ADD_AFTER);
    EXPECT_EQ(idsOf(t.root->NewEnum()), (QList<int32_t> {102, 200, 101}));
}

TEST_F(Container, BaseAnswersForItsOwner)
{
    Tree t;
    // The base is an object of its own inside the element. While it has an owner, a query for the
    // element interfaces leads to the owner, which is why the comparisons with t.g hold.
    const Ptr<IHostTestElement> base = t.g->base;
    // What the element hands out as itself is itself.
    EXPECT_TRUE(com::sameObject(base.query<ITestElement>(), t.g));
    EXPECT_TRUE(com::sameObject(base.query<ITestContainer>(), t.g));
    EXPECT_TRUE(hostdata::sameElement(base, t.g));
    EXPECT_FALSE(hostdata::sameElement(base, t.root));
    // The base keeps its own interfaces.
    EXPECT_TRUE(base.query<IHostTestContainer>());
    // The way from element to base does not go through a query, so code holding only the element
    // cannot reach the base interface like this.
    EXPECT_FALSE(t.g.query<IHostTestElement>());

    // A base alone is an element of its own.
    Ptr<IHostTestContainer> alone = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
    alone->Initialize(QStringLiteral("HOST"), 5, 6);
    alone->Info()->setName(QStringLiteral("Sequence"));
    Ptr<ITestElement> element = alone.query<ITestElement>();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->PlugInID(), QStringLiteral("HOST"));
    EXPECT_EQ(element->TestID(), 5);
    EXPECT_EQ(element->Info()->Name(), QStringLiteral("Sequence"));
    EXPECT_TRUE(com::sameObject(element.query<IHostTestContainer>(), alone));
    // COM identity: asking for IUnknown must give the same object whichever interface one starts
    // from.
    EXPECT_TRUE(com::sameObject(element.query<com::IUnknown>(), alone.query<com::IUnknown>()));
    Ptr<ITestContainer> children = alone.query<ITestContainer>();
    ASSERT_TRUE(children);
    Ptr<FakeElement> e = FakeElement::create(7, 7);
    children->Add(e, nullptr, HOST_ADD_AFTER);
    EXPECT_EQ(alone->Count(), 1);
    EXPECT_TRUE(com::sameObject(e->Parent(), element));
    EXPECT_TRUE(element->QuerySetParent(t.root));
    EXPECT_TRUE(com::objectOf(element->GetMeasurementList()).isNothing());
    alone->Terminate();
}

TEST_F(Container, CloneCopiesTheOwnDataAndNoChildren)
{
    // Gives each copied part a value that differs from an untouched one, and sets a result, so
    // that its absence in the copy shows Clone left it out.
    Tree t;
    t.g->Info()->setName(QStringLiteral("Group"));
    t.g->Info()->setDescription(QStringLiteral("nested"));
    t.g->Info()->SetTypeParameter(QStringLiteral("T"), QStringLiteral("P"));
    t.g->Filter()->setSelected(false);
    t.g->config()->value = QStringLiteral("opt");
    t.g->base->setResult(com::make<fixtures::FakeResult>());

    // Clones the base, not the element, so the copy has no owner. It also has no parent and no
    // children, although g sits in root and holds x.
    Ptr<IHostTestElement> copy = t.g->base->Clone();
    Ptr<IHostTestContainer> copyContainer = copy.query<IHostTestContainer>();
    ASSERT_TRUE(copyContainer);
    EXPECT_EQ(copyContainer->Count(), 0);
    EXPECT_EQ(copy->PlugInID(), fixtures::kPlugIn);
    EXPECT_EQ(copy->TestID(), 200);
    EXPECT_EQ(copy->ID(), 200);
    EXPECT_FALSE(copy->Parent());
    EXPECT_FALSE(copy->Result());
    EXPECT_EQ(copy->Info()->Name(), QStringLiteral("Group"));
    EXPECT_EQ(copy->Info()->Description(), QStringLiteral("nested"));
    EXPECT_EQ(copy->Info()->TestType(), QStringLiteral("T"));
    EXPECT_EQ(copy->Info()->Parameter(), QStringLiteral("P"));
    EXPECT_FALSE(copy->Filter()->Selected());
    EXPECT_FALSE(com::sameObject(copy->Info(), t.g->Info()));
    // Configuration and limits are the objects' own clones.
    ASSERT_TRUE(copy->Configuration());
    EXPECT_FALSE(com::sameObject(copy->Configuration(), t.g->base->Configuration()));
    // The cast is valid only because the fixture elements carry a FakeConfig; another
    // configuration class here would make it undefined behaviour.
    EXPECT_EQ(static_cast<fixtures::FakeConfig*>(copy->Configuration().query<IConfigData>().get())->value, QStringLiteral("opt"));
    ASSERT_TRUE(copy->Limits());
    EXPECT_FALSE(com::sameObject(copy->Limits(), t.g->base->Limits()));
    // Changing the copy and reading the original shows that the two do not share one info object.
    copy->Info()->setName(QStringLiteral("changed"));
    EXPECT_EQ(t.g->Info()->Name(), QStringLiteral("Group"));
    // Without owner, the copy answers for itself.
    EXPECT_TRUE(hostdata::sameElement(copy, copy.query<ITestElement>()));
    copy->Terminate();
}

// Unlike the base's Clone, the element's Clone brings its children along, nested ones included,
// and sets their parent to the copy.
TEST_F(Container, ElementCloneKeepsTheOrderOfTheChildren)
{
    Tree t;
    Ptr<ITestElement> copy = t.root->Clone();
    Ptr<ITestContainer> children = copy.query<ITestContainer>();
    ASSERT_TRUE(children);
    EXPECT_EQ(idsOf(children->NewEnum()), (QList<int32_t> {101, 200, 102}));
    for (const Ptr<ITestElement>& child : children->NewEnum()) {
        EXPECT_TRUE(com::sameObject(child->Parent(), copy));
        // The clones keep the IDs, so looking one up in root finds the original it was made from,
        // which must be a different object.
        EXPECT_FALSE(com::sameObject(child, t.root->FindElement(child->ID())));
    }
    Ptr<ITestContainer> nested = children->Item(2).query<ITestContainer>();
    ASSERT_TRUE(nested);
    EXPECT_EQ(idsOf(nested->NewEnum()), (QList<int32_t> {201}));
    copy->Terminate();
}

TEST_F(Container, TerminateFreesTheWholeTree)
{
    // The counters are shared by all cases in the process, so only differences from the starting
    // value mean anything.
    const int elementsBefore = fixtures::Counts::elements;
    const int configsBefore = fixtures::Counts::configs;
    {
        Tree t;
        EXPECT_EQ(fixtures::Counts::elements, elementsBefore + 7);
        // Children hold their group, configurations their element: nobody goes with its pointer.
        FakeElement* x = t.x.get();
        t.x = nullptr;
        t.a = nullptr;
        EXPECT_EQ(fixtures::Counts::elements, elementsBefore + 7);
        // Release returns the count that is left. The extra AddRef is undone at once, so a value
        // above zero proves that others still hold x after the test dropped its own pointer.
        x->AddRef();
        EXPECT_GT(x->Release(), 0u);
    } // ~Tree terminates both tops and drops every pointer
    EXPECT_EQ(fixtures::Counts::elements, elementsBefore);
    EXPECT_EQ(fixtures::Counts::configs, configsBefore);
}

TEST_F(Container, WithoutTerminateTheCyclesKeepTheElements)
{
    // The reason for Terminate: dropping every pointer to an element whose configuration holds it
    // frees nothing. (The element is terminated through a pointer kept aside, to free it after.)
    const int before = fixtures::Counts::elements;
    Ptr<FakeElement> e = FakeElement::create(1, 1);
    // A raw pointer holds no reference. It stays valid only as long as the cycle keeps the element
    // alive, and must not be used after Terminate, which frees the object.
    ITestElement* kept = e.get();
    e = nullptr;
    EXPECT_EQ(fixtures::Counts::elements, before + 1);
    kept->Terminate();
    EXPECT_EQ(fixtures::Counts::elements, before);
}

TEST_F(Container, TerminateReleasesEverythingTheBaseHolds)
{
    Tree t;
    // This pointer keeps the base alive after its element is terminated, so its emptied fields can
    // be read.
    Ptr<IHostTestElement> base = t.x->base;
    base->setResult(com::make<fixtures::FakeResult>());
    t.x->Terminate();
    EXPECT_FALSE(base->Configuration());
    EXPECT_FALSE(base->Limits());
    EXPECT_FALSE(base->Result());
    EXPECT_FALSE(base->Parent());
    EXPECT_FALSE(base->Info());
    EXPECT_FALSE(base->Filter());
    // No owner any more: the base answers for itself.
    EXPECT_FALSE(com::sameObject(base.query<ITestElement>(), t.x));
    // The group still lists it; a container's Terminate terminates its children.
    EXPECT_EQ(t.g->Count(), 1);
    t.g->Terminate();
    // Terminating x did not take it off the group's list; only the group's own Terminate empties
    // that list.
    EXPECT_EQ(t.g->container()->Count(), 0);
    EXPECT_FALSE(t.g->base->Parent());
}

TEST_F(Container, UpdateReferencesReachesEveryChild)
{
    Tree t;
    t.root->UpdateReferences();
    // Every element's standards now name the element they belong to.
    for (const Ptr<FakeElement>& e : {t.root, t.a, t.g, t.x, t.b}) {
        // The owner's ids are read from the concrete class, hence the cast. Finding 201 on x, two
        // levels below root, shows that the call goes down through nested groups.
        auto* standards = dynamic_cast<CStandards*>(e->Limits()->Standards().get());
        ASSERT_TRUE(standards);
        EXPECT_EQ(standards->ownerTestId(), e->TestID());
        EXPECT_EQ(standards->ownerPlugInId(), fixtures::kPlugIn);
    }
    // The second group was not part of the call, so its standards still have the owner id 0.
    EXPECT_EQ(dynamic_cast<CStandards*>(t.other->Limits()->Standards().get())->ownerTestId(), 0);

    // A base alone updates its own limits' standards and its children.
    Ptr<IHostTestContainer> alone = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
    alone->Initialize(QStringLiteral("HOST"), 7, 8);
    alone->setLimits(com::make<fixtures::FakeLimits>());
    // y must leave its old group before it can join another. From then on alone terminates it, not
    // the tree.
    t.other->Remove(t.y);
    alone->Add(t.y, nullptr, HOST_ADD_AFTER);
    alone.query<ITestElement>()->UpdateReferences();
    // Initialize got test id 7 and ID 8, so the 7 shows that the standards take the test id.
    EXPECT_EQ(dynamic_cast<CStandards*>(alone->Limits()->Standards().get())->ownerTestId(), 7);
    EXPECT_EQ(dynamic_cast<CStandards*>(t.y->Limits()->Standards().get())->ownerTestId(), 301);
    alone->Terminate();
}

} // namespace
