/*
 * Supplies the runners with the steps their tree walks have in common. The group lookups answer
 * null or an empty list for an element that lacks the interface, so a walk passes over it without
 * an error. CheckStop ends a walk by raising, which unwinds the whole recursion at once.
 */
#include "CRunBase.h"

#include "hostapi/IConfigData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/MError.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

void CRunBase::CheckStop()
{
    if (RunSetup->State != 0) MError::RaiseError(plugerr::Abort, m_className);
}

Ptr<CConfigTestGroup> CRunBase::groupConfig(const Ptr<IAutoTest>& element)
{
    const Ptr<ITestElement> e = element.query<ITestElement>();
    if (!e) return {};
    const Ptr<IConfigData> config = e->Configuration();
    return config ? config.query<CConfigTestGroup>() : Ptr<CConfigTestGroup>();
}

QList<Ptr<ITestElement>> CRunBase::children(const Ptr<IAutoTest>& group)
{
    const Ptr<ITestContainer> c = group.query<ITestContainer>();
    return c ? c->NewEnum() : QList<Ptr<ITestElement>>();
}

// Meant for single tests: the runners call it only after IsGroup has answered false.
int32_t CRunBase::phaseOf(const Ptr<IAutoTest>& test) { return int32_t(test->SafetyTest()->Phase()); }

Ptr<CModuleSetup> CRunBase::copyOf(const Ptr<CModuleSetup>& modules)
{
    // A null source gives an empty setup, and adding to the copy leaves the source's list alone.
    Ptr<CModuleSetup> copy = com::make<CModuleSetup>();
    if (modules)
        for (const Ptr<CModule>& m : modules->NewEnum()) copy->Add(m, m->ID());
    return copy;
}
