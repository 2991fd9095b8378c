#include "CCfgButtonOptions.h"

#include "ConfigErrors.h"
#include "quorinORV480/base/MXmlUtils.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

using namespace MXmlUtils;

Ptr<CCfgButtonOptions> CCfgButtonOptions::Clone()
{
    auto c = com::make<CCfgButtonOptions>();
    c->EnableSkip = EnableSkip;
    c->EnableNa = EnableNa;
    c->EnableStep = EnableStep;
    return c;
}

void CCfgButtonOptions::Load(const Ptr<IXmlElement>& ixeIn)
{
    EnableSkip = GetAttrBool(ixeIn, QStringLiteral("Skip"));
    EnableNa = GetAttrBool(ixeIn, QStringLiteral("NA"));
    EnableStep = GetAttrBool(ixeIn, QStringLiteral("Step"));
}

Ptr<IXmlElement> CCfgButtonOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("EnableBtn"));
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgButtonOptions"), cfgerr::KindOptionSet);
    SetAttrBool(e, QStringLiteral("Skip"), EnableSkip);
    SetAttrBool(e, QStringLiteral("NA"), EnableNa);
    SetAttrBool(e, QStringLiteral("Step"), EnableStep);
    return e;
}
