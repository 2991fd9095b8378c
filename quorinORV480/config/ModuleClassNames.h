#pragma once

// The names and codes of the applied-part classes. They belong to the module model, and keep the
// namespace of the module helpers (core/MModuleUtils.h) that the elements and windows call them by.

#include <QString>
#include <cstdint>

namespace MModuleUtils {

// Class codes: 1 "B", 2 "BF", 3 "CF", 4 "NI" (aamiNames) else "B", 5 "I" (aamiNames) else "CF";
// any other code "". The name without AAMI names is the one used in keys and limits.
QString ModuleClassName(int32_t classId, bool aamiNames);
// "B" 1, "BF" 2, "CF" 3, "NI" 4, "I" 5 (exact, case-sensitive), anything else 0.
int32_t ModuleClassCode(const QString& className);
// 1 gives 4, 3 gives 5, anything else 0.
int32_t ToAamiClassCode(int32_t classId);

} // namespace MModuleUtils
