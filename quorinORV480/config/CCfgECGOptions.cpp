/*
 * Copies, loads and saves the ECG test's options, driven by the table that Fields returns. The
 * waveform type and duration are stored as numbers and the indefinite flag as a Boolean; a member
 * without a row there would be neither cloned nor stored.
 */
#include "CCfgECGOptions.h"

#include "OptionFieldsXml.h"

#include "ConfigErrors.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/base/MXmlUtils.h"

std::span<const optfields::Field<CCfgECGOptions>> CCfgECGOptions::Fields()
{
    using optfields::field;
    using optfields::Form;
    using C = CCfgECGOptions;
    // The array must outlive the call, since callers get a view of it and no copy.
    static const optfields::Field<C> fields[] = {
        field<&C::WaveformType>(nullptr, "WaveType", Form::Long),
        field<&C::Duration>(nullptr, "Duration", Form::Long),
        field<&C::Indefinite>(nullptr, "Indefinite", Form::Bool),
    };
    return fields;
}

Ptr<CCfgECGOptions> CCfgECGOptions::Clone()
{
    // The copy starts with the class defaults, then takes over each listed field.
    auto c = com::make<CCfgECGOptions>();
    optfields::copyFields(*this, *c, Fields());
    return c;
}

void CCfgECGOptions::Load(const Ptr<IXmlElement>& ixeIn) { optfields::loadFields(*this, ixeIn, Fields()); }

Ptr<IXmlElement> CCfgECGOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("ECGOptions"));
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgECGOptions"), cfgerr::KindOptionSet);
    optfields::saveFields(*this, ixdDoc, e, Fields());
    return e;
}
