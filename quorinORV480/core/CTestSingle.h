#pragma once

// A test the analyzer measures as one reading per run step (among them the resistance tests 400,
// 700, 800 and the ECG test 2100): its run measures, judges, asks the operator where the options
// say so, and keeps the accepted measurements in its result.

#include "TestElementBase.h"
#include "quorinORV480/base/ClassInterface.h"

class IHostTestElement;
class CMeasurement;
class _COrvTestResult;

class CTestSingle : public TestElementBase<CTestSingle, IHostTestElement> {
    QUORIN_CLASS_INTERFACE("{F5CD92CC-5CC3-468D-8C7D-53FCFDFA03A9}")
public:
    static const QString& ClassName();

    CTestSingle();
    ~CTestSingle() override;

    void CopyFrom(const Ptr<CTestSingle>& source);
    // A new empty result in the test's unit.
    void CreateResult() override;
    // One reading as a judged measurement: point 0 an ordinary reading, 1, 2, ... the points of a
    // protective-earth series. Nothing when the reading was not performed; an aborted reading
    // raises the plug-in's abort error.
    Ptr<CMeasurement> CreateMeasurement(const Ptr<_COrvTestResult>& result, const Ptr<ITestSetup>& testSetup, int32_t point);
    // The key and the description of the reading of that point: "::ST", the suffix of the
    // measurement type, and the point's number when it is not 0.
    QString MeasurementKey(int32_t point) const;
    QString MeasurementDescription(int32_t point) const;
    // The multiple protective-earth question: 0 continue, 2 repeat (or next point), 3 stop; 0
    // without asking when no group above asks for multiple points.
    int32_t QueryMultiplePE(const Ptr<CMeasurement>& measurement);
    // The operator's ECG verdict: 4 pass, 5 fail, 2 repeat.
    int32_t ShowECGResult();

    // IAutoTest
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    Ptr<_COrvSafetyTest> SafetyTest() override { return m_safetyTest; }
    // Measures until the operator accepts, discards or stops; a repeat round without a reading
    // ends as a stop, so a session that gives nothing never makes the loop run on. Whatever ends
    // a round without a kept reading (no reading, a discarded one, an analyzer error, a stop)
    // leaves a row "not measured" for it and says so in the result's outcome; a reading the
    // operator stopped at is kept.
    void RunTest(const Ptr<CAutoRunSetup>& setup) override;
    void ResetResult(int32_t mode) override;
    void Initialize(int32_t testId, int32_t id, const com::Unknown& config) override;
    void ResetLimits() override;

    // ITestElement
    using TestElementBase::Initialize;
    QVariant GetMeasurementList() override;

private:
    void runTest(const Ptr<CAutoRunSetup>& setup);
    void performInWindow(const Ptr<ITestSetup>& testSetup) override;

    Ptr<_COrvSafetyTest> m_safetyTest;
    bool m_multiplePE = false;
};
