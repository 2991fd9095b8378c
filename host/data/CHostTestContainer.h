#pragma once

#include "HostElementBase.h"
#include "hostapi/ITestContainer.h"

#include <QSet>
#include <functional>

namespace hostdata {
// Makes a new element of a plug-in for loading (the host program asks the plug-in's CreateTest).
using ElementFactory = std::function<Ptr<ITestElement>(const QString& plugInId, int32_t testId)>;
} // namespace hostdata

// The container base of test groups and the host's own sequences: the element base (see
// HostElementBase.h) and the children in their order. The container owns its children: Add sets
// a child's parent to the container (as ITestElement: its owner, when it has one), Remove clears
// it, Terminate terminates the children.
//
// Add(element, reference, mode): without reference the element goes to the end; with one, before
// it (HOST_ADD_BEFORE) or after it (HOST_ADD_AFTER). Errors: HOST_E_ADD for Nothing or an element
// that is already a child; HOST_E_BADPARENT for an element with another parent, or the container
// itself or one of its ancestors (a cycle); HOST_E_NOTCHILD for a reference that is not a child;
// 5 for another mode. Remove raises HOST_E_NOTCHILD for an element that is not a child.
// Whether an element accepts the container as parent (QuerySetParent) is the caller's question.
//
// Children in the XML form: the saved elements of the children in order inside "Children". Load
// makes each child with the element factory from its PlugIn and TestID and lets it load itself;
// without factory, or when the factory fails or gives Nothing, Load raises HOST_E_LOAD_CREATE and
// the container keeps its children. The factory is the container's own when one was set, else the
// process-wide one (setDefaultElementFactory); a clone keeps the container's own.
class HOSTDATA_EXPORT CHostTestContainer final : public hostdata::HostElementBase<IHostTestContainer> {
public:
    int32_t Count() override { return int32_t(m_children.size()); }
    Ptr<ITestElement> Item(int32_t index) override;
    QList<Ptr<ITestElement>> NewEnum() override { return m_children; }
    void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) override;
    void Remove(const Ptr<ITestElement>& element) override;
    // A child with that ID; a container that is no plug-in group's base (a template container,
    // a sequence) looks below its children too.
    Ptr<ITestElement> FindElement(int32_t id) override;
    // UpdateReferences of every child; a failing child does not stop the others (the first error
    // is raised at the end).
    void UpdateReferences() override;

    void setElementFactory(hostdata::ElementFactory factory) { m_factory = std::move(factory); }
    // The factory Load uses.
    hostdata::ElementFactory elementFactory() const;
    static void setDefaultElementFactory(hostdata::ElementFactory factory);
    static hostdata::ElementFactory defaultElementFactory();

protected:
    QString className() const override { return QStringLiteral("CHostTestContainer"); }
    Ptr<HostElementBase> newBase() override;
    void saveChildren(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& saved, int32_t option) override;
    PendingChildren readChildren(const Ptr<IXmlElement>& element, const HostObject& context) override;
    void takeChildren(PendingChildren& pending) override;
    void printChildren(const Ptr<IReport>& report, const HostObject& option) override;
    void terminateChildren() override;
    void performAsElement(const Ptr<ITestSetup>& setup) override;
    void updateChildReferences() override { UpdateReferences(); }
    void* ownInterface(const com::Guid& iid) override;

private:
    static Ptr<ITestElement> findBelow(const Ptr<ITestContainer>& container, int32_t id);

    // ITestContainer of a container without owner; its references are the container's.
    class ContainerStandIn final : public ITestContainer {
    public:
        explicit ContainerStandIn(CHostTestContainer* base) : m_base(base) { }
        uint32_t AddRef() override { return m_base->AddRef(); }
        uint32_t Release() override { return m_base->Release(); }
        com::HRESULT QueryInterface(const com::Guid& iid, void** out) override { return m_base->QueryInterface(iid, out); }
        int32_t Count() override { return m_base->Count(); }
        Ptr<ITestElement> Item(int32_t index) override { return m_base->Item(index); }
        void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) override
        {
            m_base->Add(element, reference, mode);
        }
        Ptr<ITestElement> FindElement(int32_t id) override { return m_base->FindElement(id); }
        void Remove(const Ptr<ITestElement>& element) override { m_base->Remove(element); }
        QList<Ptr<ITestElement>> NewEnum() override { return m_base->NewEnum(); }

    private:
        CHostTestContainer* m_base;
    };

    int indexOf(const com::IUnknown* identity) const;
    void insertChild(int position, const Ptr<ITestElement>& child, com::IUnknown* identity);
    Ptr<ITestElement> takeChild(int position);
    void setChildren(QList<Ptr<ITestElement>> children);

    // The children, and beside each its identity (hostdata::elementIdentity, taken when it was
    // added): a duplicate is found by hash and a position by comparing pointers, with no call
    // into the children.
    QList<Ptr<ITestElement>> m_children;
    QList<com::IUnknown*> m_identities;
    QSet<com::IUnknown*> m_identitySet;
    hostdata::ElementFactory m_factory;
    ContainerStandIn m_containerStandIn {this};
};

namespace hostdata {
// Sets the factory of a container base made by this library; false for any other object.
HOSTDATA_EXPORT bool setElementFactory(const Ptr<IHostTestContainer>& container, ElementFactory factory);
} // namespace hostdata
