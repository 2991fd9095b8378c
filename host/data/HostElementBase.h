#pragma once

// What the element base (CHostTestElement) and the container base (CHostTestContainer) share.
//
// Owner and identity. A plug-in's element creates a base, keeps the only strong reference to it
// and calls setOwner with itself; the base keeps a plain pointer back (no reference, no cycle).
// While an owner is set, the base answers QueryInterface for ITestElement, and for every other
// interface it does not have itself, with the owner's answer: an element that hands out its base
// where an ITestElement of itself is wanted hands out itself, and callers reach the element's own
// interfaces (ITestContainer, the plug-in's own) through it. The base keeps its own identity for
// IUnknown, IHostTestElement and IHostTestContainer; compare elements with
// hostdata::sameElement (ElementIdentity.h). Without owner, the base answers ITestElement (and the
// container ITestContainer) with a stand-in of its own, so a base alone is a complete element: the
// data members are the base's, Perform does nothing (a container performs its selected children
// in order until the run state says abort, 2), QuerySetParent accepts any parent, UpdateReferences
// updates the limit data's standards (and the children), GetMeasurementList is an object variant
// holding Nothing.
//
// Ownership. The base holds its configuration, limit data, result, info, filter, parent and (the
// container) its children. Children hold their parent, and a configuration or limit data may hold
// its owner element, so an element tree is a web of cycles: Terminate releases every reference
// the base holds, terminates the container's children first, and clears the owner. A tree is freed
// only after its top element was terminated.
//
// Clone: a new base holding the plug-in id, test id, ID, copies of info and filter, and clones of
// the configuration (when it is an IConfigData; another object is shared) and of the limit data;
// no parent, no owner, no result (a copy is a test that has not run; IResultData has no Clone),
// and for the container no children (the caller clones them).
//
// XML form of Save (option HOST_SAVE_DEFINITION, or HOST_SAVE_RESULTS to add the result):
//
//   <TestElement PlugIn="ORV480" TestID="1300" ID="7">
//     <Info Name="..." TestType="..." Parameter="..."><Description>...</Description></Info>
//     <Filter Selected="True"/>
//     <Configuration> the configuration's own saved element </Configuration>
//     <Limits> the limit data's own saved element </Limits>
//     <Children> each child's saved element, in order (container only) </Children>
//     <Result> the result's own saved element </Result>          (HOST_SAVE_RESULTS only)
//   </TestElement>
//
// Configuration, Limits, Children and Result are written only when there is something in them.
// Any failure while saving raises HOST_E_SAVE (the inner error's text in the description).
//
// PrintReport prints the element's heading (its name and description), its configuration, its
// limit data (which notes the standards to print), its result, then its children. A writer that
// is also IReportOutline (the host's own) hears whose heading and result it prints, to print
// their verdicts: a writer that is not gets the heading as a table of name and description.
//
// Load reads such an element into the base. The configuration and limit data are loaded by their
// own Load into the objects the owner already stored (that is how the plug-in supplies them); the
// result through the owner's Load (which makes the result object and hands the element back to
// the base) or, without owner, into the stored result. Load of a "ResultItem" element hands it to
// the stored result's Load. Errors: HOST_E_LOAD_ELEMENT for an element of another name;
// HOST_E_LOAD_CONTENT for a missing or wrong PlugIn, TestID or ID (another plug-in or test than
// the base holds), or children in an element base; HOST_E_LOAD_CREATE when there is no object to
// load the configuration, limits or result into, or (container) no child can be made. Everything
// is checked and the children are made before anything changes, so a refused element changes
// nothing; an error raised by the configuration's, the limit data's or a child's own Load is passed
// on unchanged.

#include "CElementFilter.h"
#include "CElementInfo.h"
#include "HostDataExport.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestElement.h"

namespace hostdata {

template <class I> class HostElementBase : public com::Object<I> {
public:
    void Initialize(const QString& plugInId, int32_t testId, int32_t id) override;
    QString PlugInID() override { return m_plugInId; }
    int32_t TestID() override { return m_testId; }
    int32_t ID() override { return m_id; }
    void setID(int32_t id) override { m_id = id; }
    HostObject Configuration() override { return m_configuration; }
    void setConfiguration(const HostObject& config) override { m_configuration = config; }
    Ptr<ILimitData> Limits() override { return m_limits; }
    void setLimits(const Ptr<ILimitData>& limits) override { m_limits = limits; }
    Ptr<IResultData> Result() override { return m_result; }
    void setResult(const Ptr<IResultData>& result) override { m_result = result; }
    Ptr<IElementInfo> Info() override;
    Ptr<IElementFilter> Filter() override;
    Ptr<ITestElement> Parent() override { return m_parent; }
    void setParent(const Ptr<ITestElement>& parent) override;
    void setOwner(ITestElement* owner) override { m_owner = owner; }
    Ptr<IHostTestElement> Clone() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override;
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;
    void Terminate() override;

    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override;

    // The element this base serves as the sequence sees it: the owner, or the base's stand-in.
    Ptr<ITestElement> asElement();

protected:
    HostElementBase();
    ~HostElementBase() override;

    // Children read from a saved element, made and loaded but not yet taken in.
    struct PendingChildren {
        QList<Ptr<ITestElement>> elements;
    };

    virtual QString className() const = 0;
    // A new, empty base of the same class with the class's own settings (not the element's data).
    virtual Ptr<HostElementBase> newBase() = 0;
    // The container's part; the element base has no children (and refuses any in Load).
    virtual void saveChildren(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& saved, int32_t option);
    virtual PendingChildren readChildren(const Ptr<IXmlElement>& element, const HostObject& context);
    virtual void takeChildren(PendingChildren& pending);
    virtual void printChildren(const Ptr<IReport>& report, const HostObject& option);
    virtual void terminateChildren();
    virtual void performAsElement(const Ptr<ITestSetup>& setup);
    virtual void updateChildReferences();
    // The base's own stand-ins (ITestElement; the container adds ITestContainer).
    virtual void* ownInterface(const com::Guid& iid);
    void* queryOther(const com::Guid& iid) override;

    static void terminateAll(const QList<Ptr<ITestElement>>& elements);
    // Whether the base serves a plug-in's element.
    bool hasOwner() const { return m_owner != nullptr; }

private:
    // ITestElement of a base without owner; its references are the base's.
    class ElementStandIn final : public ITestElement {
    public:
        explicit ElementStandIn(HostElementBase* base) : m_base(base) { }
        uint32_t AddRef() override { return m_base->AddRef(); }
        uint32_t Release() override { return m_base->Release(); }
        com::HRESULT QueryInterface(const com::Guid& iid, void** out) override { return m_base->QueryInterface(iid, out); }

        QString PlugInID() override { return m_base->PlugInID(); }
        int32_t TestID() override { return m_base->TestID(); }
        int32_t ID() override { return m_base->ID(); }
        void setID(int32_t id) override { m_base->setID(id); }
        Ptr<ITestElement> Parent() override { return m_base->Parent(); }
        void setParent(const Ptr<ITestElement>& parent) override { m_base->setParent(parent); }
        Ptr<IElementInfo> Info() override { return m_base->Info(); }
        Ptr<IElementFilter> Filter() override { return m_base->Filter(); }
        Ptr<IResultData> Result() override { return m_base->Result(); }
        Ptr<ILimitData> Limits() override { return m_base->Limits(); }
        Ptr<IConfigData> Configuration() override;
        void Initialize(const QString& plugInId, int32_t testId, int32_t id) override { m_base->Initialize(plugInId, testId, id); }
        Ptr<ITestElement> Clone() override;
        void Perform(const Ptr<ITestSetup>& testSetup) override { m_base->performAsElement(testSetup); }
        void Load(const Ptr<IXmlElement>& element, const HostObject& context) override { m_base->Load(element, context); }
        Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override { return m_base->Save(document, option); }
        void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;
        bool QuerySetParent(const Ptr<ITestElement>&) override { return true; }
        void Terminate() override { m_base->Terminate(); }
        void UpdateReferences() override;
        QVariant GetMeasurementList() override;

    private:
        HostElementBase* m_base;
    };

    Ptr<IXmlElement> saveElement(const Ptr<IXmlDocument>& document, int32_t option);
    void loadTestElement(const Ptr<IXmlElement>& element, const HostObject& context);
    void printTitle(const Ptr<IReport>& report);
    // Whether the element has children and none of them is a container.
    bool childrenAreTests();

    QString m_plugInId;
    int32_t m_testId = 0;
    int32_t m_id = 0;
    HostObject m_configuration;
    Ptr<ILimitData> m_limits;
    Ptr<IResultData> m_result;
    Ptr<CElementInfo> m_info;
    Ptr<CElementFilter> m_filter;
    Ptr<ITestElement> m_parent;
    ITestElement* m_owner = nullptr;
    ElementStandIn m_standIn {this};
    bool m_delegating = false;
    bool m_terminating = false;
};

} // namespace hostdata
