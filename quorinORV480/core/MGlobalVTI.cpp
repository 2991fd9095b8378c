/*
 * Keeps one analyzer session in a shared slot and carries settings from the test elements into it.
 * OpenVti fills an empty slot through openSession and enters the analyzer in the run's instrument
 * list. ApplyTestOptions needs that open session and overwrites its measurement options for the
 * element at hand; CloseVti empties the slot and ends remote operation. The functions for
 * standards, leads and waveforms need no session and only map values to codes or names.
 */
#include "MGlobalVTI.h"

#include "CErrorBuffer.h"
#include "MError.h"
#include "hostapi/Host.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IMtiData.h"
#include "hostapi/IMtiDataList.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgECGOptions.h"
#include "quorinORV480/config/CCfgResistOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480vti/COrvVti.h"

#include "MGlobalTestGuide.h"

#include <QStringList>
#include <array>

namespace MGlobalVTI {

namespace {
// The plug-in library's title, the source of the errors that are its own rather than a class's.
const QString& libraryTitle()
{
    static const QString t = QStringLiteral("Quorin ORV480 plug-in");
    return t;
}

void openSession(const Ptr<IAutoTest>& element)
{
    Ptr<_COrvVti> vti = com::make<COrvVti>();
    // The slot is filled before the connection is tried. When a later step throws, the handler in
    // OpenVti empties it again, so the next call does not find a half-open session.
    SetVti(vti);
    if (element) {
        const Ptr<ITestElement> ite = element.as<ITestElement>();
        const int32_t testId = ite->TestID();
        if (testId != 2100 && !testid::hasResistanceOptions(testId)) {
            const Ptr<_COrvTestOptions> opts = vti->testOptions();
            // A group, or a test whose limits name no standard yet, has no standard collection:
            // the analyzer keeps its own standard then, as for an empty one.
            const Ptr<ILimitData> limits = ite->Limits();
            const EOrvTestStd code = GetTestStandardCode(limits ? limits->Standards() : Ptr<IStandards>());
            // etsNONE, the answer for a name the table does not hold, is still handed over; only
            // etsUserDefined leaves the analyzer's standard alone.
            if (code != etsUserDefined) opts->setTestStandard(code);
            if (const Ptr<CConfigTestGroup> cfg = ite->Configuration().query<CConfigTestGroup>()) {
                const Ptr<CCfgTestOptions> t = cfg->Test();
                // These power settings are written while the session opens and not in
                // ApplyTestOptions, so calling that for a later element leaves them as the opening
                // element set them.
                opts->setDelayTimePowerOn(t->DelayTimePowerOn);
                opts->setDelayTimePowerOff(t->DelayTimePowerOff);
                opts->setStopAfterNewPC(t->StopAfterNewPC);
                opts->setStopBeforeNewPC(t->StopBeforeNewPC);
                opts->setPowerOFFScreen(EOrvPowerOFFScreen(t->PowerOFFScreen));
                opts->setPolaritySwitchingDelay(t->PolaritySwitchingDelay);
            }
        }
    }
    vti->InitRemote(0);
    // The start reports its own failures; one that ends without a word found nothing that answers.
    if (vti->State() != evsIdle)
        MError::RaiseError(plugerr::VtiError, libraryTitle(),
            com::valueOr("MGlobalVTI::openSession/tr", QStringLiteral("The analyzer was not found."), [] {
                return host::tr(QStringLiteral("20894::The analyzer was not found: nothing answered on its port or its wireless link."));
            }));
}
} // namespace

Ptr<_COrvVti> OpenVti(const Ptr<ITestSetup>& testSetup, const Ptr<IAutoTest>& element)
{
    try {
        // With a session already open, the element is not looked at and the options stay as they
        // are.
        if (!GetVti()) openSession(element);
        const Ptr<_COrvVti> vti = GetVti();
        if (testSetup) RegisterMtiData(vti->MtiData(), testSetup->MtiList());
        return vti;
    } catch (...) {
        CErrorBuffer err;
        // The error is taken into the buffer first, because emptying the slot may raise and skip
        // an error of its own.
        err.Initialize();
        com::skip("MGlobalVTI::OpenVti", [] { SetVti(nullptr); });
        if (err.Number == plugerr::VtiError || err.Number == plugerr::VtiUserAbort) err.Raise();
        host::errorService()->RaiseErrObject(err.ErrObj(), QStringLiteral("MGlobalVTI"));
        // Reached only when the error service returns without raising; the caller still gets the
        // error and never a missing session.
        err.Raise();
    }
}

void CloseVti()
{
    const Ptr<_COrvVti> vti = GetVti();
    // Emptied before the instrument is released, so GetVti finds nothing from here on, even if
    // EndRemote fails. The local reference keeps the session alive until the function ends.
    SetVti(nullptr);
    if (!vti) return;
    com::skip("MGlobalVTI::CloseVti", [&] {
        if (vti->State() != evsClosed) {
            const auto window = MGlobalTestGuide::GetTestGuide();
            vti->EndRemote(window ? window->Window() : nullptr);
        }
    });
}

void ApplyTestOptions(const Ptr<IAutoTest>& element)
{
    const Ptr<ITestElement> ite = element.as<ITestElement>();
    const Ptr<_COrvTestOptions> opts = GetVti()->testOptions();
    const int32_t testId = ite->TestID();
    const Ptr<IConfigData> config = ite->Configuration();
    if (testid::hasResistanceOptions(testId)) {
        // A configuration of another type leaves the options as they were, here and in the
        // branches below.
        if (const Ptr<CConfigResistance> cfg = config.query<CConfigResistance>()) {
            const Ptr<CCfgResistOptions> t = cfg->Test();
            opts->setMeasType(EMeasType(t->MeasType));
            opts->setResWires(EResWires(t->ResWires));
            opts->setPECurrent(EPECurrent(t->PECurrent));
        }
    } else if (testId == 2100) {
        if (const Ptr<CConfigECG> cfg = config.query<CConfigECG>()) {
            const Ptr<CCfgECGOptions> o = cfg->Options();
            opts->setWaveformType(EWaveformType(o->WaveformType));
            opts->setECGDuration(o->Duration);
        }
    } else if (const Ptr<CConfigTestGroup> cfg = config.query<CConfigTestGroup>()) {
        const Ptr<CCfgTestOptions> t = cfg->Test();
        opts->setAppliedParts(EAppliedParts(t->AppliedParts));
        opts->setMeasType(EMeasType(t->MeasType));
        opts->setTestVoltage(ETestVoltage(t->TestVoltage));
        opts->setTotalLeakage(t->TotalLeakage);
        opts->setMAPCurrent(EOrvMAPCurrent(t->MAPCurrent));
        opts->setMAPVoltage(EOrvMAPVoltage(t->MAPVoltage));
        opts->setMAPPolarity(EOrvMAPPolarity(t->MAPPolarity));
        opts->setDuration(t->Duration);
    }
}

EOrvTestStd GetTestStandardCode(const Ptr<IStandards>& standards)
{
    QString name;
    if (!standards) return etsUserDefined;
    for (const Ptr<IStandard>& standard : standards->NewEnum()) {
        // The first standard from another source decides alone: if its name is empty, the result
        // is etsUserDefined even when more standards follow.
        if (standard->Source() != QLatin1String("Quorin")) {
            name = standard->Name();
            break;
        }
    }
    if (name.isEmpty()) return etsUserDefined;
    struct Row {
        const char* text;
        EOrvTestStd code;
    };
    static const std::array<Row, 7> rows = {{{"AAMI ES60601-1", etsAAMI}, {"AAMI/NFPA-99", etsAAMI}, {"AS/NZS 3551", etsASNZ},
        {"IEC 60601", ets601}, {"IEC 61010", ets1010}, {"IEC 62353", ets353}, {"VDE 751.1", ets601}}};
    // The first row whose text occurs in the name wins, whatever the letter case: "iec 62353 class
    // I" gives ets353. A name holding both "AAMI/NFPA-99" and "IEC 60601" gives etsAAMI, because
    // that row stands higher, so the order of the rows matters.
    for (const Row& row : rows)
        if (name.contains(QLatin1String(row.text), Qt::CaseInsensitive)) return row.code;
    return etsNONE;
}

void RegisterMtiData(const Ptr<IMtiData>& mti, const Ptr<IMtiDataList>& list)
{
    if (!mti || !list) return;
    // Without a match the id ends one above the highest seen: entries with the ids 1, 4 and 2 take
    // it from 1 to 2, then to 5, where it stays. An empty list gives 1.
    int32_t newId = 1;
    bool found = false;
    com::skip("MGlobalVTI::RegisterMtiData/SerialNo", [&] {
        const QString serial = mti->SerialNo();
        const QString type = mti->MtiType();
        for (const Ptr<IMtiData>& entry : list->NewEnum()) {
            if (entry->SerialNo() == serial && entry->MtiType() == type) {
                newId = entry->ID();
                found = true;
                break;
            }
            if (entry->ID() >= newId) newId = entry->ID() + 1;
        }
    });
    // Runs for a known instrument too, so that this object carries the id its entry in the list
    // already has.
    com::skip("MGlobalVTI::RegisterMtiData/Init", [&] { mti->Init(host::plugInId(), newId); });
    if (!found) com::skip("MGlobalVTI::RegisterMtiData/Add", [&] { list->Add(mti); });
}

QString LeadName(int16_t lead)
{
    static const std::array<const char*, 11> names = {"ALL", "RA", "LL", "LA", "RL", "V1", "V2", "V3", "V4", "V5", "V6"};
    // The check comes before the cast to size_t, which would turn a negative number into a huge
    // index.
    if (lead < 0 || lead > 10) return {};
    return QString::fromLatin1(names[size_t(lead)]);
}

QString JoinLeadNames(const QList<int16_t>& leads, int16_t exclude)
{
    // The order of the list is kept: the leads 1, 2 and 5 without 2 give "RA,V1".
    QStringList parts;
    for (int16_t lead : leads)
        if (lead != exclude) parts << LeadName(lead);
    return parts.join(QLatin1Char(','));
}

QString UnusedLeadNames(const QList<int16_t>& used, int32_t count)
{
    QStringList parts;
    // Counting starts at 1, so lead 0, "ALL", never appears: with 1 and 3 used and a count of 5
    // the result is "LL,RL,V1".
    for (int32_t i = 1; i <= count; ++i)
        if (!used.contains(int16_t(i))) parts << LeadName(int16_t(i));
    return parts.join(QLatin1Char(','));
}

QString AllLeadNames(int32_t count)
{
    QStringList parts;
    // A count of 3 gives "RA,LL,LA"; 0 gives the empty text.
    for (int32_t i = 1; i <= count; ++i) parts << LeadName(int16_t(i));
    return parts.join(QLatin1Char(','));
}

QString WaveformName(int32_t waveform)
{
    // The position in the table is the waveform number, so 9 is "Sine 10 Hz"; a row inserted in
    // between would shift all later names.
    static const std::array<const char*, 16> texts
        = {"20404::Complex 30 BPM", "20405::Complex 60 BPM", "20406::Complex 120 BPM", "20407::Complex 180 BPM", "20408::Complex 240 BPM",
            "20409::Pulse 30 BPM", "20410::Pulse 60 BPM", "20411::Square 0.125 Hz", "20412::Square 2 Hz", "20413::Sine 10 Hz",
            "20414::Sine 40 Hz", "20415::Sine 50 Hz", "20416::Sine 60 Hz", "20417::Sine 100 Hz", "20418::Triangle 2 Hz", "20419::Vfib"};
    const QString text = (waveform >= 0 && waveform <= 15) ? QString::fromLatin1(texts[size_t(waveform)]) : QString();
    return host::tr(text);
}

} // namespace MGlobalVTI
