/*
 * Implements the element interface for test groups, single tests and multi tests around a base
 * object created through the host. Getters and setters pass the call on to that object inside a
 * guard, and a getter names the value to return on failure. Clone() and Perform() run through
 * host::hostCall() instead, Load() and Save() through MElementCalls. The base knows this element
 * as its owner, so it is terminated before it is replaced or dropped, and at the latest in the
 * destructor.
 */
#include "TestElementBase.h"

#include "CTestGroup.h"
#include "CTestMulti.h"
#include "CTestSingle.h"
#include "MElementCalls.h"
#include "hostapi/Host.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

template <class D, class B, class... E> TestElementBase<D, B, E...>::TestElementBase(const com::Guid& hostClass)
{
    // Not guarded: without its base the element could serve no call, so a failed creation reaches
    // whoever constructs it.
    m_base = com::createObject<B>(hostClass);
    m_base->setOwner(this);
}

template <class D, class B, class... E> TestElementBase<D, B, E...>::~TestElementBase()
{
    // Destructors also run at shutdown, when the trace may already be gone: this one stays quiet.
    if (m_base) com::skip([&] { m_base->Terminate(); });
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::replaceBase(const Ptr<B>& base)
{
    // A null argument leaves the current base in place. Otherwise pass a different object, since
    // the current one is terminated first.
    if (!base) return;
    // Guarded on its own, so a base that fails to terminate is still replaced.
    com::skip("TestElementBase::replaceBase", [&] {
        if (m_base) m_base->Terminate();
    });
    m_base = base;
    m_base->setOwner(this);
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::copyBaseFrom(const TestElementBase& source)
{
    // Needs a source that still has its base. The base is cloned because it is tied to one owner;
    // the flags and the unit live in this class, so they are copied separately.
    replaceBase(source.m_base->Clone().template as<B>());
    m_requireModules = source.m_requireModules;
    m_hasDCLimits = source.m_hasDCLimits;
    m_hasTotalLimits = source.m_hasTotalLimits;
    m_unit = source.m_unit;
}

// --- ITestElement ---

template <class D, class B, class... E> QString TestElementBase<D, B, E...>::PlugInID()
{
    return com::valueOr("TestElementBase::PlugInID", QString(), [&] { return m_base->PlugInID(); });
}

template <class D, class B, class... E> int32_t TestElementBase<D, B, E...>::TestID()
{
    return com::valueOr("TestElementBase::TestID", 0, [&] { return m_base->TestID(); });
}

template <class D, class B, class... E> int32_t TestElementBase<D, B, E...>::ID()
{
    return com::valueOr("TestElementBase::ID", 0, [&] { return m_base->ID(); });
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::setID(int32_t id)
{
    com::skip("TestElementBase::setID", [&] { m_base->setID(id); });
}

template <class D, class B, class... E> Ptr<ITestElement> TestElementBase<D, B, E...>::Parent()
{
    return com::valueOr("TestElementBase::Parent", Ptr<ITestElement>(), [&] { return m_base->Parent(); });
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::setParent(const Ptr<ITestElement>& parent)
{
    // Sets the parent without asking QuerySetParent(); that check is left to the caller.
    com::skip("TestElementBase::setParent", [&] { m_base->setParent(parent); });
}

template <class D, class B, class... E> Ptr<IElementInfo> TestElementBase<D, B, E...>::Info()
{
    return com::valueOr("TestElementBase::Info", Ptr<IElementInfo>(), [&] { return m_base->Info(); });
}

template <class D, class B, class... E> Ptr<IElementFilter> TestElementBase<D, B, E...>::Filter()
{
    return com::valueOr("TestElementBase::Filter", Ptr<IElementFilter>(), [&] { return m_base->Filter(); });
}

template <class D, class B, class... E> Ptr<IResultData> TestElementBase<D, B, E...>::Result()
{
    return com::valueOr("TestElementBase::Result", Ptr<IResultData>(), [&] { return m_base->Result(); });
}

template <class D, class B, class... E> Ptr<ILimitData> TestElementBase<D, B, E...>::Limits()
{
    return com::valueOr("TestElementBase::Limits", Ptr<ILimitData>(), [&] { return m_base->Limits(); });
}

template <class D, class B, class... E> Ptr<IConfigData> TestElementBase<D, B, E...>::Configuration()
{
    return com::valueOr(
        "TestElementBase::Configuration", Ptr<IConfigData>(), [&] { return m_base->Configuration().template query<IConfigData>(); });
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::Initialize(const QString& plugInId, int32_t testId, int32_t id)
{
    com::skip("TestElementBase::Initialize", [&] { m_base->Initialize(plugInId, testId, id); });
}

template <class D, class B, class... E> Ptr<ITestElement> TestElementBase<D, B, E...>::Clone()
{
    // Copies into a new object of the concrete type D, so the result is a complete element and not
    // just a cloned base. The cast holds because D derives from this template.
    return host::hostCall(D::ClassName(), std::function<bool(int32_t)>(), [&] {
        const Ptr<D> copy = com::make<D>();
        copy->CopyFrom(Ptr<D>(static_cast<D*>(this)));
        return copy.template query<ITestElement>();
    });
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::Perform(const Ptr<ITestSetup>& testSetup)
{
    host::hostCall(D::ClassName(), std::function<bool(int32_t)>(), [&] { performInWindow(testSetup); });
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    // The callback lets the shared loader have the element create its own result.
    MElementCalls::Load(D::ClassName(), m_base, element, context, [&] { CreateResult(); });
}

template <class D, class B, class... E>
Ptr<IXmlElement> TestElementBase<D, B, E...>::Save(const Ptr<IXmlDocument>& document, int32_t option)
{
    return MElementCalls::Save(D::ClassName(), m_base, document, option);
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::PrintReport(const Ptr<IReport>& report, const HostObject& option)
{
    com::skip("TestElementBase::PrintReport", [&] {
        if (report && m_base->Filter()->Selected()) m_base->PrintReport(report, option);
    });
}

template <class D, class B, class... E> bool TestElementBase<D, B, E...>::QuerySetParent(const Ptr<ITestElement>& parent)
{
    // Test and parent must agree in their hundreds: 1320 fits a parent with 1300 (13 and 13), 1520
    // does not (15 and 13). A parent from another plug-in is accepted, and so is one whose IDs
    // cannot be read, because accept changes only after the whole comparison.
    bool accept = true;
    com::skip("TestElementBase::QuerySetParent", [&] {
        // The general test group (test ID 100) takes any test; its element ID is only its place
        // in the sequence.
        if (parent->PlugInID() == host::plugInId() && parent->TestID() != 100) accept = parent->TestID() / 100 == m_base->TestID() / 100;
    });
    return accept;
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::Terminate()
{
    com::skip("TestElementBase::Terminate", [&] {
        if (m_base) m_base->Terminate();
    });
    // Outside the guard, so the base is dropped even if its own Terminate() failed; a second call
    // or the destructor then finds nothing to do.
    m_base = nullptr;
}

template <class D, class B, class... E> void TestElementBase<D, B, E...>::UpdateReferences()
{
    com::skip("TestElementBase::UpdateReferences", [&] {
        // An element without limit data has no references to update.
        if (const Ptr<ILimitData> limits = m_base->Limits()) limits->Standards()->UpdateReferences(self());
    });
}

template <class D, class B, class... E> QVariant TestElementBase<D, B, E...>::GetMeasurementList()
{
    // There is no list at this level: the variant wraps an empty object reference.
    return com::toVariant(com::Unknown());
}

// The member bodies are in this .cpp, so other units can link only to the types instantiated here;
// a further element type needs its own line. The group uses the container base and also carries
// ITestContainer.
template class TestElementBase<CTestGroup, IHostTestContainer, ITestContainer>;
template class TestElementBase<CTestSingle, IHostTestElement>;
template class TestElementBase<CTestMulti, IHostTestElement>;
