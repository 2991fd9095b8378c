/*
 * Tests the objects that accompany a test run: the setup with its selection, run state and per-run
 * data, the instrument list, the port locator and the event callback. Most tests create the object
 * by class id, as the host would, and then check it through its interface or its concrete class.
 * The selection and container tests build trees of FakeElement, perform them with a setup, and
 * compare the ids collected in the static list FakeElement::performed.
 */
#include "Fixtures.h"
#include "host/data/CCallBack.h"
#include "host/data/CMlcService.h"
#include "host/data/CTestSetup.h"
#include "host/services/HostLibrary.h"
#include "hostapi/ICallBack.h"
#include "hostapi/IMtiData.h"
#include "hostapi/IMtiDataList.h"
#include "hostapi/IMtiLocator.h"
#include "hostapi/IStandard.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using fixtures::FakeElement;

namespace {

// Shared start for the tests below: the host classes are loaded before a test creates its first
// object.
class RunObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostobjects::load();
        // The list is static and outlives a test, so ids left from an earlier one would spoil the
        // comparisons.
        FakeElement::performed.clear();
    }
};

// Creates the setup through the registry, then casts it to the concrete class that the tests work
// with. The result is null if the registry supplies another class.
Ptr<CTestSetup> newSetup()
{
    Ptr<ITestSetup> setup = com::createObject<ITestSetup>(CLSID_CTestSetup);
    return Ptr<CTestSetup>(dynamic_cast<CTestSetup*>(setup.get()));
}

TEST_F(RunObjects, SelectionFollowsTheNearestChoiceUpTheTree)
{
    Ptr<FakeElement> root = FakeElement::create(100, 1, true);
    Ptr<FakeElement> group = FakeElement::create(200, 2, true);
    Ptr<FakeElement> a = FakeElement::create(201, 3);
    Ptr<FakeElement> b = FakeElement::create(202, 4);
    Ptr<FakeElement> c = FakeElement::create(101, 5);
    root->Add(group, nullptr, HOST_ADD_AFTER);
    root->Add(c, nullptr, HOST_ADD_AFTER);
    group->Add(a, nullptr, HOST_ADD_AFTER);
    group->Add(b, nullptr, HOST_ADD_AFTER);

    Ptr<CTestSetup> setup = newSetup();
    ASSERT_TRUE(setup);
    // Asks about the elements in a fixed order, so the expected lists always read root 1, group 2,
    // a 3, b 4, c 5.
    auto selected = [&] {
        QList<int32_t> ids;
        for (const Ptr<FakeElement>& e : {root, group, a, b, c})
            if (setup->IsSelected(e)) ids << e->ID();
        return ids;
    };
    EXPECT_EQ(selected(), (QList<int32_t> {1, 2, 3, 4, 5})); // everything by default
    EXPECT_FALSE(setup->IsSelected(nullptr));

    // Neither a nor b has a choice of its own, so both follow the group and drop out with it.
    setup->deselect(group);
    EXPECT_EQ(selected(), (QList<int32_t> {1, 5}));
    // The choice made on b itself outweighs the one on its parent: 4 returns while 2 and 3 stay
    // out.
    setup->select(b); // one test inside the deselected group
    EXPECT_EQ(selected(), (QList<int32_t> {1, 4, 5}));

    setup->selectNone();
    EXPECT_EQ(selected(), QList<int32_t> {});
    // Chosen through the element's base: the same element.
    setup->select(group->base.query<ITestElement>());
    // Elements 3 and 4 inherit the group's choice; the root and c still follow selectNone.
    EXPECT_EQ(selected(), (QList<int32_t> {2, 3, 4}));
    setup->selectAll();
    EXPECT_EQ(selected(), (QList<int32_t> {1, 2, 3, 4, 5}));

    // Elements run by the run object see it.
    setup->selectNone();
    // The group is chosen and a is excluded, so performing the group should record 2 for itself
    // and 4 for b, and skip 3.
    setup->select(group);
    setup->deselect(a);
    // An unselected parent ends the run at once: the selected group below it is not reached from
    // here.
    root->Perform(setup);
    EXPECT_EQ(FakeElement::performed, QList<int32_t> {}); // the root itself is not selected
    group->Perform(setup);
    EXPECT_EQ(FakeElement::performed, (QList<int32_t> {2, 4}));
    root->Terminate();
}

TEST_F(RunObjects, HostContainerPerformsItsSelectedChildrenUntilAbort)
{
    Ptr<IHostTestContainer> sequence = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
    for (int32_t id : {1, 2, 3}) sequence->Add(FakeElement::create(id, id), nullptr, HOST_ADD_AFTER);
    Ptr<CTestSetup> setup = newSetup();
    // Ids match positions counted from 1 here, so this takes out the child with id 2 and leaves 1
    // and 3 to run.
    setup->deselect(sequence->Item(2));
    sequence.query<ITestElement>()->Perform(setup);
    EXPECT_EQ(FakeElement::performed, (QList<int32_t> {1, 3}));

    FakeElement::performed.clear();
    setup->selectAll();
    // The abort is set before the run begins, yet child 1 is still performed: the state takes
    // effect after a child, not ahead of the first.
    setup->setRunState(RUN_ABORTED); // every child leaves the abort in place
    sequence.query<ITestElement>()->Perform(setup);
    EXPECT_EQ(FakeElement::performed, (QList<int32_t> {1}));
    sequence->Terminate();
}

TEST_F(RunObjects, RunObjectKeepsItsDataAndRefreshes)
{
    Ptr<CTestSetup> setup = newSetup();
    EXPECT_EQ(setup->RunState(), RUN_NEXT);
    setup->setRunState(RUN_STEP_INTO);
    EXPECT_EQ(setup->RunState(), RUN_STEP_INTO);

    ASSERT_TRUE(setup->Standards());
    EXPECT_EQ(setup->Standards()->Count(), 0);
    Ptr<IStandards> chosen = com::createObject<IStandards>(CLSID_CStandards);
    Ptr<IStandard> s = com::createObject<IStandard>(CLSID_CStandard);
    s->Init(QStringLiteral("Quorin"), QStringLiteral("IEC"), 1);
    chosen->Add(s);
    setup->setStandards(chosen);
    // Compares identity, so the setup must hand back the very list it was given, not a copy.
    EXPECT_TRUE(com::sameObject(setup->Standards(), chosen));

    EXPECT_FALSE(setup->DUTData(QStringLiteral("ORV480")));
    Ptr<fixtures::FakeConfig> dut = com::make<fixtures::FakeConfig>();
    setup->setDUTData(QStringLiteral("ORV480"), dut.query<com::IUnknown>());
    EXPECT_TRUE(com::sameObject(setup->DUTData(QStringLiteral("ORV480")), dut));
    // Keys are case-sensitive: data stored under the upper-case name is not found by the
    // lower-case one, and an unknown key gives null.
    EXPECT_FALSE(setup->DUTData(QStringLiteral("orv480")));
    EXPECT_FALSE(setup->DUTData(QStringLiteral("OTHER")));

    QList<int32_t> refreshed;
    setup->setUpdateHandler([&](const Ptr<ITestElement>& e) { refreshed << e->ID(); });
    Ptr<FakeElement> e1 = FakeElement::create(1, 11), e2 = FakeElement::create(2, 12);
    setup->UpdateElement(e1);
    setup->UpdateElement(e2);
    // A repeated update counts again: e1 is reported and recorded twice, in order of the calls,
    // without merging.
    setup->UpdateElement(e1);
    EXPECT_EQ(refreshed, (QList<int32_t> {11, 12, 11}));
    ASSERT_EQ(setup->updatedElements().size(), 3);
    EXPECT_TRUE(com::sameObject(setup->updatedElements()[1], e2));
    // Each element and its configuration hold each other, so they must be terminated to be freed.
    e1->Terminate();
    e2->Terminate();
}

TEST_F(RunObjects, InstrumentListKeepsTheRecords)
{
    Ptr<ITestSetup> setup = com::createObject<ITestSetup>(CLSID_CTestSetup);
    Ptr<IMtiDataList> list = setup->MtiList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 0);
    Ptr<IMtiData> first = com::createObject<IMtiData>(CLSID_CMtiData);
    first->Init(QStringLiteral("ORV480"), 0);
    first->SetIdentity(QStringLiteral("ORV480"), QStringLiteral("12345"), QStringLiteral("1.17"));
    // A second Init changes the id from 0 to 1 and must keep the identity set in between; the
    // serial number and firmware checks below depend on that.
    first->Init(QStringLiteral("ORV480"), 1); // the id given once the record is in the list
    list->Add(first);
    Ptr<IMtiData> second = com::createObject<IMtiData>(CLSID_CMtiData);
    second->Init(QStringLiteral("OTHER"), 2);
    list->Add(second);
    ASSERT_EQ(list->Count(), 2);
    const QList<Ptr<IMtiData>> all = list->NewEnum();
    EXPECT_EQ(all[0]->ID(), 1);
    EXPECT_EQ(all[0]->MtiType(), QStringLiteral("ORV480"));
    EXPECT_EQ(all[0]->SerialNo(), QStringLiteral("12345"));
    EXPECT_EQ(all[0]->FWVersion(), QStringLiteral("1.17"));
    EXPECT_EQ(all[0]->PlugInID(), QStringLiteral("ORV480"));
    EXPECT_EQ(all[1]->ID(), 2);
    // Adding the same record again or a null one raises, and the count afterwards shows that
    // neither attempt altered the list.
    EXPECT_THROW(list->Add(first), com::Error);
    EXPECT_THROW(list->Add(nullptr), com::Error);
    EXPECT_EQ(list->Count(), 2);
}

TEST_F(RunObjects, LocatorReadsThePortFromTheRegistry)
{
    Ptr<IMtiLocator> locator = com::createObject<IMtiLocator>(CLSID_CMlcService);
    // Ports left in the registry by an earlier run would make the first lookup succeed, so the key
    // is removed before and after the test.
    platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, CMlcService::baseKey());
    // Starts at a value no lookup returns, so the 0 below proves that a failed FindPort writes to
    // port.
    int32_t port = -1;
    EXPECT_FALSE(locator->FindPort(QStringLiteral("ORV480"), QString(), port));
    EXPECT_EQ(port, 0);

    locator->SetPort(QStringLiteral("ORV480"), QString(), 3);
    // An empty serial number stores the port for the whole type; a given one stores a port for
    // that instrument alone. So SN2 gets 7, while SN9, which has no entry, falls back to 3.
    locator->SetPort(QStringLiteral("ORV480"), QStringLiteral("SN2"), 7);
    EXPECT_EQ(platform::Registry::value(
                  platform::HKEY_LOCAL_MACHINE, CMlcService::baseKey() + QStringLiteral("\\ORV480"), QStringLiteral("Port")),
        QVariant(3));
    EXPECT_TRUE(locator->FindPort(QStringLiteral("ORV480"), QString(), port));
    EXPECT_EQ(port, 3);
    EXPECT_TRUE(locator->FindPort(QStringLiteral("ORV480"), QStringLiteral("SN2"), port));
    EXPECT_EQ(port, 7);
    EXPECT_TRUE(locator->FindPort(QStringLiteral("ORV480"), QStringLiteral("SN9"), port)); // the type's port
    EXPECT_EQ(port, 3);
    EXPECT_FALSE(locator->FindPort(QStringLiteral("OTHER"), QString(), port));
    EXPECT_EQ(port, 0);

    // Storing port 0 leaves the type without a port, so the next lookup reports a miss.
    locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
    EXPECT_FALSE(locator->FindPort(QStringLiteral("ORV480"), QString(), port));

    // A broken value is an error, not port 0.
    platform::Registry::setValue(
        platform::HKEY_LOCAL_MACHINE, CMlcService::baseKey() + QStringLiteral("\\ORV480"), QStringLiteral("Port"), QStringLiteral("COM3"));
    EXPECT_THROW(locator->FindPort(QStringLiteral("ORV480"), QString(), port), com::Error);

    // Names never reach another key.
    for (const QString& type : {QString(), QStringLiteral("..\\..\\System"), QStringLiteral("a/b"), QStringLiteral("a\nb")}) {
        try {
            locator->FindPort(type, QString(), port);
            // Records the failure without throwing, so the remaining names are still tried.
            ADD_FAILURE() << "type accepted: " << type.toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vberr::InvalidProcedureCall);
        }
    }
    // The serial number is held to the same rule on backslashes as the type, and a negative port
    // is refused too.
    EXPECT_THROW(locator->SetPort(QStringLiteral("ORV480"), QStringLiteral("x\\y"), 1), com::Error);
    EXPECT_THROW(locator->SetPort(QStringLiteral("ORV480"), QString(), -1), com::Error);
    platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, CMlcService::baseKey());
}

TEST_F(RunObjects, CallBackKeepsAndPassesOnEveryEvent)
{
    Ptr<ICallBack> callBack = com::createObject<ICallBack>(CLSID_CCallBack);
    // A borrowed pointer to the same object, used for the handler and the history; callBack keeps
    // it alive.
    auto* own = dynamic_cast<CCallBack*>(callBack.get());
    ASSERT_TRUE(own);
    QStringList seen;
    // Joins the name and the number of parameters, so an event "Other" with two parameters shows
    // up as "Other2".
    own->setHandler([&](const QString& name, const QVariantList& params) { seen << name + QString::number(params.size()); });
    callBack->Notify(QStringLiteral("Change"), {});
    callBack->Notify(QStringLiteral("Other"), {1, QStringLiteral("x")});
    callBack->Notify(QStringLiteral("Change"), {});
    EXPECT_EQ(seen, (QStringList {QStringLiteral("Change0"), QStringLiteral("Other2"), QStringLiteral("Change0")}));
    EXPECT_EQ(own->count(QStringLiteral("Change")), 2);
    ASSERT_EQ(own->events().size(), 3);
    // The history keeps the parameters themselves, not just their number, and stays in order of
    // arrival.
    EXPECT_EQ(own->events()[1].params, (QVariantList {1, QStringLiteral("x")}));
}

} // namespace
