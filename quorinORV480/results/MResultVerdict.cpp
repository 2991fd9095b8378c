#include "MResultVerdict.h"

#include "CMeasurement.h"
#include "CResultData.h"
#include "CResultTestGroup.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480/config/CModuleSetup.h"

namespace MResultVerdict {

bool Performed(const Ptr<IResultData>& result)
{
    if (!result) return false;
    return com::valueOr("MResultVerdict::Performed", false, [&] {
        if (const Ptr<CResultData> data = result.query<CResultData>()) return data->Performed();
        if (const Ptr<CResultTestGroup> group = result.query<CResultTestGroup>()) return group->Performed();
        return result->Status() != RESULT_NOT_PERFORMED;
    });
}

bool PerformedAtOrBelow(const Ptr<ITestElement>& element)
{
    if (!element) return false;
    if (Performed(com::valueOr("MResultVerdict::PerformedAtOrBelow/Result", Ptr<IResultData>(), [&] { return element->Result(); })))
        return true;
    const Ptr<ITestContainer> container = element.query<ITestContainer>();
    if (!container) return false;
    const QList<Ptr<ITestElement>> children
        = com::valueOr("MResultVerdict::PerformedAtOrBelow/NewEnum", QList<Ptr<ITestElement>>(), [&] { return container->NewEnum(); });
    for (const Ptr<ITestElement>& child : children)
        if (PerformedAtOrBelow(child)) return true;
    return false;
}

} // namespace MResultVerdict
