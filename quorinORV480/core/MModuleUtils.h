#pragma once

// The small module, class and lead helpers that the elements, the run, the configuration model and
// the result views share. (The module-level reference to the plug-in object is plugin::instance(),
// IPlugInInternal.h.)

#include "PlugInExport.h"
#include "hostapi/HostTypes.h"

#include <QString>
#include <cstdint>

class CModule;
class CModuleSetup;

namespace MModuleUtils {

// Class codes: 1 "B", 2 "BF", 3 "CF", 4 "NI" (aamiNames) else "B", 5 "I" (aamiNames) else "CF";
// any other code "". The name without AAMI names is the one used in keys and limits.
QUORIN_PLUGIN_EXPORT QString ModuleClassName(int32_t classId, bool aamiNames);
// "B" 1, "BF" 2, "CF" 3, "NI" 4, "I" 5 (exact, case-sensitive), anything else 0.
QUORIN_PLUGIN_EXPORT int32_t ModuleClassCode(const QString& className);
// 1 gives 4, 3 gives 5, anything else 0.
QUORIN_PLUGIN_EXPORT int32_t ToAamiClassCode(int32_t classId);

// The translated display name of ECG lead 1 to 10 ("20311::RA" ... "20320::V6"); "" otherwise.
QUORIN_PLUGIN_EXPORT QString LeadDisplayName(int32_t lead);

// Member memberIndex (1-based) of the group at position groupIndex of the setup. Errors pass to
// the caller: an entry that is not a group, or a member position past the end.
QUORIN_PLUGIN_EXPORT com::Ptr<CModule> GetModule(const com::Ptr<CModuleSetup>& setup, int32_t groupIndex, int32_t memberIndex);

// Whether every test group of this plug-in from the element upwards admits the module by its
// module filter. Errors pass to the caller (an own group without its configuration).
QUORIN_PLUGIN_EXPORT bool ModuleAllowedByGroups(const Ptr<ITestElement>& element, const com::Ptr<CModule>& module);

// Above 1300 and below 1600, neither 1400 nor 1500.
QUORIN_PLUGIN_EXPORT bool IsMultiLeadTestID(int32_t testId);

} // namespace MModuleUtils
