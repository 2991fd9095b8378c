/*
 * Translates applied-part class codes to names and back, and maps two codes to their AAMI
 * counterparts, without shared state.
 */
#include "ModuleClassNames.h"

namespace MModuleUtils {

QString ModuleClassName(int32_t classId, bool aamiNames)
{
    switch (classId) {
    case 1: return QStringLiteral("B");
    case 2: return QStringLiteral("BF");
    case 3: return QStringLiteral("CF");
    // Codes 4 and 5 share names with 1 and 3 here: ModuleClassCode(ModuleClassName(4, false))
    // gives 1, so the round trip needs aamiNames.
    case 4: return aamiNames ? QStringLiteral("NI") : QStringLiteral("B");
    case 5: return aamiNames ? QStringLiteral("I") : QStringLiteral("CF");
    default: return {};
    }
}

int32_t ModuleClassCode(const QString& className)
{
    if (className == QLatin1String("B")) return 1;
    if (className == QLatin1String("BF")) return 2;
    if (className == QLatin1String("CF")) return 3;
    if (className == QLatin1String("NI")) return 4;
    if (className == QLatin1String("I")) return 5;
    return 0;
}

int32_t ToAamiClassCode(int32_t classId)
{
    if (classId == 1) return 4;
    if (classId == 3) return 5;
    return 0;
}

} // namespace MModuleUtils
