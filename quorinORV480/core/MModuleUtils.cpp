#include "MModuleUtils.h"

#include "ClassInterface.h"
#include "IAutoTest.h"
#include "hostapi/Host.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <array>

namespace MModuleUtils {

QString ModuleClassName(int32_t classId, bool aamiNames)
{
    switch (classId) {
    case 1: return QStringLiteral("B");
    case 2: return QStringLiteral("BF");
    case 3: return QStringLiteral("CF");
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

QString LeadDisplayName(int32_t lead)
{
    static const std::array<const char*, 10> texts = {"20311::RA", "20312::LL", "20313::LA", "20314::RL", "20315::V1",
                                                      "20316::V2", "20317::V3", "20318::V4", "20319::V5", "20320::V6"};
    if (lead < 1 || lead > 10) return {};
    return com::valueOr(QString(), [&] { return host::tr(QString::fromLatin1(texts[size_t(lead - 1)])); });
}

com::Ptr<CModule> GetModule(const com::Ptr<CModuleSetup>& setup, int32_t groupIndex, int32_t memberIndex)
{
    const com::Ptr<CModule> entry = setup->Item(groupIndex, 0);
    const com::Ptr<CModuleGroup> group = CModuleGroup::from(entry);
    if (entry && !group)
        com::raise(com::vberr::TypeMismatch, QStringLiteral("MModuleUtils"), QStringLiteral("Type mismatch: the entry is not a module group"));
    return group->ModuleCollectionGroup()->item(memberIndex);
}

bool ModuleAllowedByGroups(const Ptr<ITestElement>& element, const com::Ptr<CModule>& module)
{
    for (Ptr<ITestElement> cur = element; cur; cur = cur->Parent()) {
        if (!core::isTestGroup(cur.query<com::IUnknown>())) continue;
        const Ptr<CConfigTestGroup> cfg = core::asClass<CConfigTestGroup>(cur->Configuration(), QStringLiteral("MModuleUtils"));
        if (!cfg) com::raise(com::vberr::ObjectNotSet, QStringLiteral("MModuleUtils"), QStringLiteral("Object variable not set"));
        if (!module->ApplyFilter(cfg->Modules()->Filter)) return false;
    }
    return true;
}

bool IsMultiLeadTestID(int32_t testId)
{
    return testId > 1300 && testId < 1600 && testId != 1400 && testId != 1500;
}

} // namespace MModuleUtils
