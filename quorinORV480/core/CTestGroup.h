#pragma once

// A group of test elements: single tests, multi tests, nested groups and elements of other
// plug-ins. Its Perform shows the test-guide window for the group and steps through the children
// on the operator's command.

#include "TestElementBase.h"
#include "hostapi/ITestContainer.h"
#include "quorinORV480/base/ClassInterface.h"

class IHostTestContainer;

class CTestGroup : public TestElementBase<CTestGroup, IHostTestContainer, ITestContainer> {
    QUORIN_CLASS_INTERFACE("{4B0F6E39-52D4-4C7A-8E0B-1C6F2B7D9E21}")
public:
    static const QString& ClassName();

    CTestGroup();
    ~CTestGroup() override;

    // A request to restart the lead cursors of the multi tests at the next run of this group.
    bool ResetTheVariables() const { return m_resetTheVariables; }
    void setResetTheVariables(bool value) { m_resetTheVariables = value; }

    // The deep copy behind Clone: the base's own data, the flags, and a clone of every child.
    void CopyFrom(const Ptr<CTestGroup>& source);
    // A new empty group result.
    void CreateResult() override;
    // Not applicable: every own result status 3, and the host refreshes the group.
    void MarkSkipped(const Ptr<ITestSetup>& testSetup);
    // Steps through the children on the operator's commands.
    void PerformChildren(const Ptr<ITestSetup>& testSetup);
    // Evaluates the group results bottom-up after stepping.
    void FinishGroupResults(const Ptr<ITestSetup>& testSetup);

    // IAutoTest
    bool IsGroup() override { return true; }
    int32_t ChildCount() override;
    Ptr<_COrvSafetyTest> SafetyTest() override { return {}; }
    void RunTest(const Ptr<CAutoRunSetup>&) override { }
    void ResetResult(int32_t mode) override;
    void Initialize(int32_t testId, int32_t id, const com::Unknown& config) override;
    void ResetLimits() override;

    // ITestContainer
    int32_t Count() override { return ChildCount(); }
    Ptr<ITestElement> Item(int32_t index) override;
    void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) override;
    Ptr<ITestElement> FindElement(int32_t id) override;
    void Remove(const Ptr<ITestElement>& element) override;
    QList<Ptr<ITestElement>> NewEnum() override;

    // ITestElement
    using TestElementBase::Initialize;
    // The plug-in's own id, whatever the base holds.
    QString PlugInID() override;
    // The base is initialized with the plug-in's own id, whatever id is given.
    void Initialize(const QString& plugInId, int32_t testId, int32_t id) override;
    // Each child is taken into the group once the definition is read.
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    // Nothing when the base wrote an element without child nodes.
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override;
    bool QuerySetParent(const Ptr<ITestElement>&) override { return true; }
    // The limit data's standards, then the children's references.
    void UpdateReferences() override;

private:
    // Shows the window for the group until the operator's command is not "show again"; the
    // window this call opened is closed on every way out, errors included.
    void performInWindow(const Ptr<ITestSetup>& testSetup) override;

    bool m_resetTheVariables = false;
};
