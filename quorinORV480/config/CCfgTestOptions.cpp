#include "CCfgTestOptions.h"

#include "IPlugInSettings.h"
#include "OptionFieldsXml.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/MXmlUtils.h"

#include <algorithm>

CCfgTestOptions::CCfgTestOptions()
{
    // A delay below one second is taken as one, as a load takes it: otherwise options that were
    // never loaded (a group stored without test options) would save a 0 that reloads as 1.
    if (const Ptr<IPlugInSettings> p = IPlugInSettings::current()) PolaritySwitchingDelay = StoredPolarityDelay(p->PolarityDelay());
    else PolaritySwitchingDelay = StoredPolarityDelay(MMiscTools::ReadPolarityDelay());
}

int16_t CCfgTestOptions::StoredPolarityDelay(int32_t seconds)
{
    // Clamped, not refused: the delay only spaces the polarity changes, and the analyzer's nearest
    // value keeps the document usable.
    constexpr int32_t kLongest = 99;
    return int16_t(std::clamp(seconds, int32_t(1), kLongest));
}

std::span<const optfields::Field<CCfgTestOptions>> CCfgTestOptions::Fields()
{
    using optfields::field;
    using optfields::Form;
    constexpr auto duration = [](int32_t v) -> int32_t {
        if (v < 1) return 2;
        return std::min(v, int32_t(60));
    };
    constexpr auto polarityDelay = [](int32_t v) -> int32_t { return StoredPolarityDelay(v); };
    using C = CCfgTestOptions;
    static const optfields::Field<C> fields[] = {
        field<&C::Optimized>("Run", "Opt", Form::Bool),
        field<&C::HaltOnTestFailure>("Run", "HaltOnFail", Form::Bool),
        field<&C::MultiplePeTests>("Run", "MultiPE", Form::Bool),
        field<&C::TotalLeakage>("Run", "TotalLeakage", Form::Bool),
        field<&C::MeasType>("Run", "MeasType", Form::Long),
        field<&C::TestVoltage>("Run", "TestVoltage", Form::Long),
        field<&C::AppliedParts>("Run", "AppliedParts", Form::Long),
        field<&C::StopBeforeNewPC>("StopOnPC", "Before", Form::Bool),
        field<&C::StopAfterNewPC>("StopOnPC", "After", Form::Bool),
        field<&C::DelayTimePowerOn>("Delay", "On", Form::Long, 2),
        field<&C::DelayTimePowerOff>("Delay", "Off", Form::Long),
        field<&C::PolaritySwitchingDelay>("Delay", "PolaritySwitchingDelay", Form::Long, 2, polarityDelay),
        field<&C::MAPVoltage>(nullptr, "MAPVoltage", Form::Long),
        field<&C::MAPPolarity>(nullptr, "MAPPolarity", Form::Long),
        field<&C::MAPCurrent>(nullptr, "MAPCurrent", Form::Long),
        field<&C::PLConfiguration>(nullptr, "PLConfiguration", Form::Long),
        field<&C::Duration>(nullptr, "Duration", Form::Long, 0, duration),
        field<&C::PowerOFFScreen>(nullptr, "PowerOff", Form::Long),
    };
    return fields;
}

Ptr<CCfgTestOptions> CCfgTestOptions::Clone()
{
    auto c = com::make<CCfgTestOptions>();
    optfields::copyFields(*this, *c, Fields());
    return c;
}

void CCfgTestOptions::Load(const Ptr<IXmlElement>& ixeIn) { optfields::loadFields(*this, ixeIn, Fields()); }

Ptr<IXmlElement> CCfgTestOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    // No test for a missing element here: a document without one fails at the first use (91).
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("TestOptions"));
    optfields::saveFields(*this, ixdDoc, e, Fields());
    return e;
}
