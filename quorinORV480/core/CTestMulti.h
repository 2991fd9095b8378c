#pragma once

// A test that yields one reading per applied-part module, class or lead in a run (the lead tests
// 901-999, 1301-1599, 1901-1999 and the sub-tests 1020, 1030, 1050). The element keeps its run
// cursors between runs; its automatic run is not built yet: RunTest raises an error saying so.

#include "ClassInterface.h"
#include "IAutoTest.h"
#include "PlugInExport.h"
#include "hostapi/ITestElement.h"

class IHostTestElement;
class CModuleSetup;

class QUORIN_PLUGIN_EXPORT CTestMulti : public com::Object<ITestElement, IAutoTest> {
    QUORIN_CLASS_INTERFACE("{9C3A1D57-0E84-4F26-B5A9-7D2E6C4B8F13}")
public:
    static const QString& ClassName();

    CTestMulti();
    ~CTestMulti() override;

    // A request to put the run cursors back to their start values at the next run.
    bool ResetTheVariables() const { return m_resetTheVariables; }
    void setResetTheVariables(bool value) { m_resetTheVariables = value; }
    // Replaces the base (Clone hands the copy of the source's base to the new element).
    void SetHostElem(const Ptr<IHostTestElement>& base);
    int32_t SummaryMode() const { return m_summaryMode; }
    void CopyFrom(const Ptr<CTestMulti>& source);
    // A new empty result in the test's unit and summary mode.
    void CreateResult();

    // The run cursors (start values 1, empty, false, 1, 0, 0).
    int32_t LeadCursor() const { return m_leadCursor; }
    Ptr<CModuleSetup> DoneModules() const { return m_doneModules; }
    bool LeadsPending() const { return m_leadsPending; }
    int32_t ModuleCursor() const { return m_moduleCursor; }
    int32_t GroupPos() const { return m_groupPos; }
    int32_t GroupID() const { return m_groupId; }

    // IAutoTest
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    Ptr<_COrvSafetyTest> SafetyTest() override { return m_safetyTest; }
    bool RequireModules() override { return m_requireModules; }
    void setRequireModules(bool value) override { m_requireModules = value; }
    bool HasDCLimits() override { return m_hasDCLimits; }
    void setHasDCLimits(bool value) override { m_hasDCLimits = value; }
    bool HasTotalLimits() override { return m_hasTotalLimits; }
    void setHasTotalLimits(bool value) override { m_hasTotalLimits = value; }
    QString Unit() override { return m_unit; }
    void setUnit(const QString& unit) override { m_unit = unit; }
    // Not available yet: raises an error that says so.
    void RunTest(const Ptr<CAutoRunSetup>& setup) override;
    void ResetResult(int32_t mode) override;
    void Initialize(int32_t testId, int32_t id, const com::Unknown& config) override;
    void ResetLimits() override;

    // ITestElement
    QString PlugInID() override;
    int32_t TestID() override;
    int32_t ID() override;
    void setID(int32_t id) override;
    Ptr<ITestElement> Parent() override;
    void setParent(const Ptr<ITestElement>& parent) override;
    Ptr<IElementInfo> Info() override;
    Ptr<IElementFilter> Filter() override;
    Ptr<IResultData> Result() override;
    Ptr<ILimitData> Limits() override;
    Ptr<IConfigData> Configuration() override;
    void Initialize(const QString& plugInId, int32_t testId, int32_t id) override;
    Ptr<ITestElement> Clone() override;
    void Perform(const Ptr<ITestSetup>& testSetup) override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override;
    // A selected element is printed unless its result says "not performed".
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;
    bool QuerySetParent(const Ptr<ITestElement>& parent) override;
    void Terminate() override;
    void UpdateReferences() override;
    QVariant GetMeasurementList() override;

private:
    void performInWindow(const Ptr<ITestSetup>& testSetup);
    Ptr<ITestElement> self() { return com::Object<ITestElement, IAutoTest>::self<ITestElement>(); }

    Ptr<IHostTestElement> m_base;
    Ptr<_COrvSafetyTest> m_safetyTest;
    QString m_unit;
    bool m_requireModules = false;
    bool m_hasDCLimits = false;
    bool m_hasTotalLimits = false;
    int32_t m_summaryMode = 1;
    int32_t m_leadCursor = 1;
    Ptr<CModuleSetup> m_doneModules;
    bool m_leadsPending = false;
    int32_t m_moduleCursor = 1;
    int32_t m_groupPos = 0;
    int32_t m_groupId = 0;
    bool m_resetTheVariables = false;
};
