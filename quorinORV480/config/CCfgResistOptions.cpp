#include "CCfgResistOptions.h"

#include "ConfigErrors.h"
#include "quorinORV480/base/MXmlUtils.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

using namespace MXmlUtils;

Ptr<CCfgResistOptions> CCfgResistOptions::Clone()
{
    auto c = com::make<CCfgResistOptions>();
    c->MeasType = MeasType;
    c->ResWires = ResWires;
    c->PECurrent = PECurrent;
    c->mfSkipCal = mfSkipCal;
    return c;
}

void CCfgResistOptions::Load(const Ptr<IXmlElement>& ixeIn)
{
    MeasType = GetAttrLong(ixeIn, QStringLiteral("MeasType"), 0);
    ResWires = GetAttrLong(ixeIn, QStringLiteral("ResWires"), 0);
    PECurrent = GetAttrLong(ixeIn, QStringLiteral("PECurrent"), 0);
    mfSkipCal = GetAttrLong(ixeIn, QStringLiteral("SkipCalibration"), 0) != 0;
}

Ptr<IXmlElement> CCfgResistOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("ResOptions"));
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgResistOptions"), cfgerr::KindOptionSet);
    SetAttrLong(e, QStringLiteral("MeasType"), MeasType);
    SetAttrLong(e, QStringLiteral("ResWires"), ResWires);
    SetAttrLong(e, QStringLiteral("PECurrent"), PECurrent);
    SetAttrLong(e, QStringLiteral("SkipCalibration"), vb::fromBool(mfSkipCal));
    return e;
}
