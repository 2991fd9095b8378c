#pragma once

#include "hostapi/HostTypes.h"

class _COrvSafetyTest;
class CAutoRunSetup;

// The plug-in's own interface of a runnable test element (CTestGroup, CTestSingle, CTestMulti);
// internal to the plug-in library.
class QUORIN_INTERFACE_VISIBILITY IAutoTest : public com::IUnknown {
public:
    COM_INTERFACE_ID("{A916F6F7-1346-4D8F-A9CD-74D6EFDC82A2}")
    virtual bool IsGroup() = 0;
    virtual int32_t ChildCount() = 0;
    // Nothing for a group.
    virtual Ptr<_COrvSafetyTest> SafetyTest() = 0;
    // The test runs per applied-part module and needs a module setup.
    virtual bool RequireModules() = 0;
    virtual void setRequireModules(bool value) = 0;
    virtual bool HasDCLimits() = 0;
    virtual void setHasDCLimits(bool value) = 0;
    virtual bool HasTotalLimits() = 0;
    virtual void setHasTotalLimits(bool value) = 0;
    // The unit text of the test's readings.
    virtual QString Unit() = 0;
    virtual void setUnit(const QString& unit) = 0;
    virtual void RunTest(const Ptr<CAutoRunSetup>& setup) = 0;
    // 2 drops the result; any other mode clears it (1 also marks it not applicable).
    virtual void ResetResult(int32_t mode) = 0;
    virtual void Initialize(int32_t testId, int32_t id, const com::Unknown& config) = 0;
    virtual void ResetLimits() = 0;
};

// The identifier that CTestSingle answers as its class ("TypeOf test Is CTestSingle"); the
// single-test element declares it with QUORIN_CLASS_INTERFACE.
inline constexpr com::Guid CLASSID_CTestSingle = com::guid("{F5CD92CC-5CC3-468D-8C7D-53FCFDFA03A9}");

// The same for CTestGroup and CTestMulti (each class's QUORIN_CLASS_INTERFACE uses the same text).
inline constexpr com::Guid CLASSID_CTestGroup = com::guid("{4B0F6E39-52D4-4C7A-8E0B-1C6F2B7D9E21}");
inline constexpr com::Guid CLASSID_CTestMulti = com::guid("{9C3A1D57-0E84-4F26-B5A9-7D2E6C4B8F13}");

namespace core {
// Whether the object answers that class identifier.
inline bool isOfClass(const com::Unknown& element, const com::Guid& classId)
{
    if (!element) return false;
    void* out = nullptr;
    if (element->QueryInterface(classId, &out) != com::S_OK || !out) return false;
    element->Release();
    return true;
}
// Whether the element is a CTestSingle.
inline bool isSingleTest(const com::Unknown& element) { return isOfClass(element, CLASSID_CTestSingle); }
inline bool isTestGroup(const com::Unknown& element) { return isOfClass(element, CLASSID_CTestGroup); }
inline bool isMultiTest(const com::Unknown& element) { return isOfClass(element, CLASSID_CTestMulti); }
} // namespace core
