#pragma once

// The small module, class and lead helpers that the elements, the run, the configuration model and
// the result views share, and the reference to the plug-in object.

#include "hostapi/HostTypes.h"
#include "quorinORV480/config/ModuleClassNames.h"

#include <QString>
#include <cstdint>

class CModule;
class CModuleSetup;
class CPlugInORV480;

namespace MModuleUtils {

// The plug-in object once the host initialised it, else Nothing; set once, never cleared.
com::Ptr<CPlugInORV480> GetPlugIn();
void SetPlugIn(const com::Ptr<CPlugInORV480>& plugIn);

// ModuleClassName, ModuleClassCode, ToAamiClassCode: config/ModuleClassNames.h.

// The translated display name of ECG lead 1 to 10 ("20311::RA" ... "20320::V6"); "" otherwise.
QString LeadDisplayName(int32_t lead);

// Member memberIndex (1-based) of the group at position groupIndex of the setup. Errors pass to
// the caller: an entry that is not a group, or a member position past the end.
com::Ptr<CModule> GetModule(const com::Ptr<CModuleSetup>& setup, int32_t groupIndex, int32_t memberIndex);

// Whether every test group of this plug-in from the element upwards admits the module by its
// module filter. Errors pass to the caller (an own group without its configuration).
bool ModuleAllowedByGroups(const Ptr<ITestElement>& element, const com::Ptr<CModule>& module);

// Whether the test can run on the module setup: a test that needs no modules always can; one
// that does needs a module that passes its group's module filter (its parent's for 1020, 1030
// and 1050). Errors pass to the caller.
bool ModulesFitTest(const Ptr<ITestElement>& element, const com::Ptr<CModuleSetup>& moduleSetup);

// Whether an entry of the setup has two or more leads.
bool HasMultiLeadModule(const com::Ptr<CModuleSetup>& moduleSetup);

// Whether the result list shows the test for the module setup (class and lead rules by test ID).
bool IsTestApplicable(const Ptr<ITestElement>& element, const com::Ptr<CModuleSetup>& moduleSetup);

// The number of measurements a multi test is expected to give in one run over the test guide's
// module setup; 0 for tests outside the class, lead and multi-lead modes, without an owner or
// without a window. Errors pass to the caller (a multi test without its group configuration).
int32_t CountTestSteps(const Ptr<ITestElement>& test);

// For the multi tests: when the test guide asks for it, the test restarts its lead cursors.
void ResetLeadIfRequested(const Ptr<ITestElement>& element);

// Whether a lead test (1300-1399, 1500-1599, 1020, 1050) lies anywhere below the container.
bool ContainsLeadTests(const Ptr<ITestContainer>& container);

// Refreshes the limit view of the element's limit data (only groups refresh it).
void RefreshTestLimits(const Ptr<ITestElement>& element);

// Above 1300 and below 1600, neither 1400 nor 1500.
bool IsMultiLeadTestID(int32_t testId);

} // namespace MModuleUtils
