#include "CCfgTestOptions.h"

#include "IPlugInSettings.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/MXmlUtils.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

#include <algorithm>

using namespace MXmlUtils;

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

Ptr<CCfgTestOptions> CCfgTestOptions::Clone()
{
    auto c = com::make<CCfgTestOptions>();
    c->Optimized = Optimized;
    c->HaltOnTestFailure = HaltOnTestFailure;
    c->MultiplePeTests = MultiplePeTests;
    c->TotalLeakage = TotalLeakage;
    c->StopBeforeNewPC = StopBeforeNewPC;
    c->StopAfterNewPC = StopAfterNewPC;
    c->DelayTimePowerOn = DelayTimePowerOn;
    c->DelayTimePowerOff = DelayTimePowerOff;
    c->MeasType = MeasType;
    c->TestVoltage = TestVoltage;
    c->AppliedParts = AppliedParts;
    c->Duration = Duration;
    c->MAPVoltage = MAPVoltage;
    c->MAPPolarity = MAPPolarity;
    c->MAPCurrent = MAPCurrent;
    c->PLConfiguration = PLConfiguration;
    c->PowerOFFScreen = PowerOFFScreen;
    c->PolaritySwitchingDelay = PolaritySwitchingDelay;
    return c;
}

void CCfgTestOptions::Load(const Ptr<IXmlElement>& ixeIn)
{
    const Ptr<IXmlElement> run = ixeIn->SelectElement(QStringLiteral("Run"), 0);
    Optimized = GetAttrBool(run, QStringLiteral("Opt"));
    HaltOnTestFailure = GetAttrBool(run, QStringLiteral("HaltOnFail"));
    MultiplePeTests = GetAttrBool(run, QStringLiteral("MultiPE"));
    TotalLeakage = GetAttrBool(run, QStringLiteral("TotalLeakage"));
    MeasType = GetAttrLong(run, QStringLiteral("MeasType"), 0);
    TestVoltage = GetAttrLong(run, QStringLiteral("TestVoltage"), 0);
    AppliedParts = GetAttrLong(run, QStringLiteral("AppliedParts"), 0);

    const Ptr<IXmlElement> stop = ixeIn->SelectElement(QStringLiteral("StopOnPC"), 0);
    StopBeforeNewPC = GetAttrBool(stop, QStringLiteral("Before"));
    StopAfterNewPC = GetAttrBool(stop, QStringLiteral("After"));

    const Ptr<IXmlElement> delay = ixeIn->SelectElement(QStringLiteral("Delay"), 0);
    DelayTimePowerOn = low16(GetAttrLong(delay, QStringLiteral("On"), 2));
    DelayTimePowerOff = low16(GetAttrLong(delay, QStringLiteral("Off"), 0));
    PolaritySwitchingDelay = StoredPolarityDelay(GetAttrLong(delay, QStringLiteral("PolaritySwitchingDelay"), 2));

    MAPPolarity = GetAttrLong(ixeIn, QStringLiteral("MAPPolarity"), 0);
    MAPVoltage = GetAttrLong(ixeIn, QStringLiteral("MAPVoltage"), 0);
    MAPCurrent = GetAttrLong(ixeIn, QStringLiteral("MAPCurrent"), 0);
    PLConfiguration = GetAttrLong(ixeIn, QStringLiteral("PLConfiguration"), 0);
    PowerOFFScreen = GetAttrLong(ixeIn, QStringLiteral("PowerOff"), 0);
    Duration = GetAttrLong(ixeIn, QStringLiteral("Duration"), 0);
    if (Duration < 1)
        Duration = 2;
    else if (Duration > 60)
        Duration = 60;
}

Ptr<IXmlElement> CCfgTestOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    // No test for a missing element here: a document without one fails at the first use (91).
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("TestOptions"));
    Ptr<IXmlElement> run = ixdDoc->CreateElement(QStringLiteral("Run"));
    SetAttrBool(run, QStringLiteral("Opt"), Optimized);
    SetAttrBool(run, QStringLiteral("HaltOnFail"), HaltOnTestFailure);
    SetAttrBool(run, QStringLiteral("MultiPE"), MultiplePeTests);
    SetAttrBool(run, QStringLiteral("TotalLeakage"), TotalLeakage);
    SetAttrLong(run, QStringLiteral("MeasType"), MeasType);
    SetAttrLong(run, QStringLiteral("TestVoltage"), TestVoltage);
    SetAttrLong(run, QStringLiteral("AppliedParts"), AppliedParts);
    e->AppendChild(run);

    Ptr<IXmlElement> stop = ixdDoc->CreateElement(QStringLiteral("StopOnPC"));
    SetAttrBool(stop, QStringLiteral("Before"), StopBeforeNewPC);
    SetAttrBool(stop, QStringLiteral("After"), StopAfterNewPC);
    e->AppendChild(stop);

    Ptr<IXmlElement> delay = ixdDoc->CreateElement(QStringLiteral("Delay"));
    SetAttrLong(delay, QStringLiteral("On"), DelayTimePowerOn);
    SetAttrLong(delay, QStringLiteral("Off"), DelayTimePowerOff);
    SetAttrLong(delay, QStringLiteral("PolaritySwitchingDelay"), PolaritySwitchingDelay);
    e->AppendChild(delay);

    SetAttrLong(e, QStringLiteral("MAPVoltage"), MAPVoltage);
    SetAttrLong(e, QStringLiteral("MAPPolarity"), MAPPolarity);
    SetAttrLong(e, QStringLiteral("MAPCurrent"), MAPCurrent);
    SetAttrLong(e, QStringLiteral("PLConfiguration"), PLConfiguration);
    SetAttrLong(e, QStringLiteral("Duration"), Duration);
    SetAttrLong(e, QStringLiteral("PowerOff"), PowerOFFScreen);
    return e;
}
