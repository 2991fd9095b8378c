/*
 * Copies, loads and saves the resistance options through the single table in Fields(), so the
 * three operations cover the same fields.
 */
#include "CCfgResistOptions.h"

#include "OptionFieldsXml.h"

#include "ConfigErrors.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/base/MXmlUtils.h"

std::span<const optfields::Field<CCfgResistOptions>> CCfgResistOptions::Fields()
{
    using optfields::field;
    using optfields::Form;
    using C = CCfgResistOptions;
    static const optfields::Field<C> fields[] = {
        field<&C::MeasType>(nullptr, "MeasType", Form::Long),
        field<&C::ResWires>(nullptr, "ResWires", Form::Long),
        field<&C::PECurrent>(nullptr, "PECurrent", Form::Long),
        field<&C::mfSkipCal>(nullptr, "SkipCalibration", Form::LongBool),
    };
    return fields;
}

Ptr<CCfgResistOptions> CCfgResistOptions::Clone()
{
    // The new object starts with the header's defaults, and the table then overwrites the listed
    // fields.
    auto c = com::make<CCfgResistOptions>();
    optfields::copyFields(*this, *c, Fields());
    return c;
}

// Values already in the object are not reset first, so CConfigResistance::Load calls this on a
// newly made object.
void CCfgResistOptions::Load(const Ptr<IXmlElement>& ixeIn) { optfields::loadFields(*this, ixeIn, Fields()); }

Ptr<IXmlElement> CCfgResistOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("ResOptions"));
    // Checked before saveFields, which needs the element to write to.
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgResistOptions"), cfgerr::KindOptionSet);
    optfields::saveFields(*this, ixdDoc, e, Fields());
    return e;
}
