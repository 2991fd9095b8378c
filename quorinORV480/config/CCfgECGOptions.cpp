#include "CCfgECGOptions.h"

#include "ConfigErrors.h"
#include "quorinORV480/base/MXmlUtils.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

using namespace MXmlUtils;

Ptr<CCfgECGOptions> CCfgECGOptions::Clone()
{
    auto c = com::make<CCfgECGOptions>();
    c->Duration = Duration;
    c->Indefinite = Indefinite;
    c->WaveformType = WaveformType;
    return c;
}

void CCfgECGOptions::Load(const Ptr<IXmlElement>& ixeIn)
{
    WaveformType = GetAttrLong(ixeIn, QStringLiteral("WaveType"), 0);
    Duration = low16(GetAttrLong(ixeIn, QStringLiteral("Duration"), 0));
    Indefinite = GetAttrBool(ixeIn, QStringLiteral("Indefinite"));
}

Ptr<IXmlElement> CCfgECGOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("ECGOptions"));
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgECGOptions"), cfgerr::KindOptionSet);
    SetAttrLong(e, QStringLiteral("WaveType"), WaveformType);
    SetAttrLong(e, QStringLiteral("Duration"), Duration);
    SetAttrBool(e, QStringLiteral("Indefinite"), Indefinite);
    return e;
}
