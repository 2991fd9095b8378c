/*
 * Copies, loads and saves the three button flags from one field table. Clone, Load and Save each
 * pass Fields to the shared optfields helpers, so a flag added to the class also needs a row
 * there, or a clone would keep its default.
 */
#include "CCfgButtonOptions.h"

#include "OptionFieldsXml.h"

#include "ConfigErrors.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/base/MXmlUtils.h"

std::span<const optfields::Field<CCfgButtonOptions>> CCfgButtonOptions::Fields()
{
    using optfields::field;
    using optfields::Form;
    using C = CCfgButtonOptions;
    // Static because the returned span only points at the array.
    static const optfields::Field<C> fields[] = {
        field<&C::EnableSkip>(nullptr, "Skip", Form::Bool),
        field<&C::EnableNa>(nullptr, "NA", Form::Bool),
        field<&C::EnableStep>(nullptr, "Step", Form::Bool),
    };
    return fields;
}

Ptr<CCfgButtonOptions> CCfgButtonOptions::Clone()
{
    auto c = com::make<CCfgButtonOptions>();
    optfields::copyFields(*this, *c, Fields());
    return c;
}

void CCfgButtonOptions::Load(const Ptr<IXmlElement>& ixeIn) { optfields::loadFields(*this, ixeIn, Fields()); }

Ptr<IXmlElement> CCfgButtonOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("EnableBtn"));
    // Raised before saveFields would write into a missing element.
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgButtonOptions"), cfgerr::KindOptionSet);
    optfields::saveFields(*this, ixdDoc, e, Fields());
    return e;
}
