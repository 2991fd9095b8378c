#include "CTestSingle.h"

#include "CAutoRunSetup.h"
#include "CPlugInSetup.h"
#include "CTestGroup.h"
#include "IRunPrompts.h"
#include "MElementCalls.h"
#include "MError.h"
#include "MGlobalTestGuide.h"
#include "MGlobalVTI.h"
#include "RunContext.h"
#include "hostapi/Host.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgResistOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/MTestLimits.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/MResultOutcome.h"
#include "quorinORV480/results/ResultErrors.h"
#include "quorinORV480vti/COrvSafetyTest.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvTestResult.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QStringList>
#include <memory>

namespace {
// Test codes whose reading unit gets no AC/DC suffix.
bool singleUnitWithoutSuffix(int32_t code)
{
    return (code >= 1 && code <= 7) || (code >= 12 && code <= 14) || code == 16 || code == 18 || code == 23;
}
} // namespace

const QString& CTestSingle::ClassName()
{
    static const QString n = QStringLiteral("CTestSingle");
    return n;
}

CTestSingle::CTestSingle() : TestElementBase(CLSID_CHostTestElement) { m_safetyTest = com::make<COrvSafetyTest>(); }

CTestSingle::~CTestSingle() = default;

// --- IAutoTest ---

void CTestSingle::Initialize(int32_t testId, int32_t id, const com::Unknown& config)
{
    com::skip("CTestSingle::Initialize/Initialize.id#1", [&] { m_base->Initialize(host::plugInId(), testId, id); });
    com::skip("CTestSingle::Initialize/setConfiguration", [&] { m_base->setConfiguration(config); });
    com::skip("CTestSingle::Initialize/setOwner", [&] {
        if (const Ptr<CConfigResistance> cfg = config.query<CConfigResistance>()) cfg->setOwner(self());
    });
    com::skip("CTestSingle::Initialize", [&] {
        const Ptr<CLimitData> limits = com::make<CLimitData>();
        limits->Initialize(self(), false);
        m_base->setLimits(limits);
    });
}

void CTestSingle::ResetLimits()
{
    com::skip("CTestSingle::ResetLimits", [&] {
        if (const Ptr<IStandards> standards = m_base->Limits()->Standards()) standards->Clear();
    });
}

void CTestSingle::CreateResult()
{
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(m_unit);
    m_base->setResult(result);
}

void CTestSingle::ResetResult(int32_t mode)
{
    com::skip("CTestSingle::ResetResult", [&] {
        if (mode == 2) {
            m_base->setResult(nullptr);
            return;
        }
        if (!m_base->Result()) CreateResult();
        const Ptr<CResultData> result = m_base->Result().query<CResultData>();
        result->Clear();
        if (mode == 1) result->setStatus(RESULT_NOT_APPLICABLE);
    });
}

void CTestSingle::CopyFrom(const Ptr<CTestSingle>& source)
{
    if (!source) return;
    copyBaseFrom(*source);
    com::skip(
        "CTestSingle::CopyFrom", [&] { m_safetyTest->Initialize(source->m_safetyTest->TestCode(), source->m_safetyTest->PowerConfig()); });
    com::skip("CTestSingle::CopyFrom#2", [&] {
        const HostObject config = m_base->Configuration();
        if (m_base->TestID() != 2100) {
            if (const Ptr<CConfigResistance> cfg = config.query<CConfigResistance>()) cfg->setOwner(self());
        } else if (const Ptr<CConfigECG> cfg = config.query<CConfigECG>()) {
            cfg->setOwner(self());
        }
    });
    com::skip("CTestSingle::CopyFrom/Limits", [&] {
        if (const Ptr<CLimitData> limits = m_base->Limits().query<CLimitData>()) limits->Initialize(self(), true);
    });
}

QString CTestSingle::MeasurementKey(int32_t point) const
{
    const QString key = QStringLiteral("::ST") + MTestLimits::GetLimitKeySuffix(m_safetyTest->TestCode());
    return point == 0 ? key : key + QString::number(point);
}

QString CTestSingle::MeasurementDescription(int32_t point) const
{
    if (point == 0) return com::valueOr("CTestSingle::MeasurementDescription", QString(), [&] { return m_base->Info()->Name(); });
    // Said as a technician says it: the point of the protective earth, by its number.
    return host::tr(QStringLiteral("21920::Protective earth point %%1"), {point});
}

Ptr<CMeasurement> CTestSingle::CreateMeasurement(const Ptr<_COrvTestResult>& result, const Ptr<ITestSetup>& testSetup, int32_t point)
{
    const EOrvTestState state = result->State();
    if (state == etsAborted) MError::RaiseError(plugerr::Abort, ClassName());
    if (state == etsNotPerformed) return {};
    const int32_t code = m_safetyTest->TestCode();
    // An over-range reading ("OL") is stored, judged and printed as the over-range value with
    // the flag "O"; the measurement sets that value when it gets the flag.
    const bool overRange = state == etsOverflow || result->ValueUnknown() == QLatin1String("OL");
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    m->Initialize(MeasurementKey(point), MeasurementDescription(point), code, nullptr, QString(), false);
    m->setReading(result->Value(), result->Decimals());
    m->setUnit(singleUnitWithoutSuffix(code) ? m_unit : m_unit + result->UnitSuffix());
    m->setFlags(overRange ? QStringLiteral("O") : QString());
    m->Evaluate(m_base->Limits(), testSetup->Standards());
    return m;
}

// The ECG verdict's repeat and not-judged answers are the run's.
static_assert(
    int32_t(IRunPrompts::EcgRepeat) == CAutoRunSetup::HaltRepeat && int32_t(IRunPrompts::EcgNotJudged) == CAutoRunSetup::HaltSave);

int32_t CTestSingle::QueryMultiplePE(const Ptr<CMeasurement>& measurement)
{
    const Ptr<ITestElement> group = MElementCalls::FindAncestor(m_base->Parent(), [](const Ptr<ITestElement>& e) {
        if (!core::isTestGroup(e.query<com::IUnknown>())) return false;
        return core::asClass<CConfigTestGroup>(e->Configuration())->Test()->MultiplePeTests;
    });
    if (!group) return 0;
    return IRunPrompts::get().MultiplePE(self(), measurement, m_multiplePE);
}

int32_t CTestSingle::ShowECGResult() { return IRunPrompts::get().EcgResult(); }

void CTestSingle::RunTest(const Ptr<CAutoRunSetup>& setup)
{
    try {
        runTest(setup);
    } catch (const com::Error& e) {
        if (e.number() == plugerr::Abort || e.number() == plugerr::VtiUserAbort) MError::RaiseError(plugerr::Abort, ClassName());
        MError::RaiseError(e.number(), e.source(), e.description());
    }
}

namespace {
bool isStop(const com::Error& e) { return e.number() == plugerr::Abort || e.number() == plugerr::VtiUserAbort; }
} // namespace

void CTestSingle::runTest(const Ptr<CAutoRunSetup>& setup)
{
    const auto window = MGlobalTestGuide::GetTestGuide();
    const Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
    // A run needs its window and its session, as the multi test does.
    if (!window || !vti) com::raise(com::vberr::ObjectNotSet, ClassName(), QStringLiteral("Object variable not set"));
    RunContext& context = setup->Context();
    if (!context.stopped) window->HighlightTestElement(self());
    m_safetyTest->setAP(setup->Instance.leads);

    const int32_t code = m_safetyTest->TestCode();
    if (code == etcProtEarth || code == etcPPRes) {
        if (const Ptr<CConfigResistance> cfg = m_base->Configuration().query<CConfigResistance>())
            if (vti->testOptions()->ResWires() == erw_2wire && !cfg->Test()->mfSkipCal) setup->ShowCalibrationForm();
    }

    int32_t point = 0;
    int32_t answer = 0;
    m_multiplePE = false;
    Ptr<CResultData> rd;
    const auto result = [&] {
        if (!rd) rd = m_base->Result().query<CResultData>();
        if (!rd) {
            CreateResult();
            rd = m_base->Result().query<CResultData>();
        }
        return rd;
    };
    // The round's reading is kept under the number of its point (test 400 counts from 1).
    const auto keptPoint = [&] { return (m_base->TestID() == 400 || point > 0) ? point + 1 : 0; };
    const auto shown = [&] {
        window->AddResult(self());
        setup->TestSetup()->UpdateElement(self());
    };
    const auto keep = [&](const Ptr<_COrvTestResult>& reading, const Ptr<CMeasurement>& m, bool discarded) {
        const int32_t kept = keptPoint();
        const Ptr<CMeasurement> row = kept == point ? m : CreateMeasurement(reading, setup->TestSetup(), kept);
        if (discarded) row->markDiscarded();
        result()->AddMeasurement(row);
        com::skip("CTestSingle::runTest/result.ID#1", [&] { result()->setMTIID(vti->MtiData()->ID()); });
    };
    // A round that ends without a kept reading: a row "not measured" in its place, and how the
    // run ended. Never raises: the caller goes on to end the test as it must.
    const auto unfinished = [&](int32_t outcome, const QString& text) {
        com::skip("CTestSingle::runTest", [&] {
            const Ptr<CMeasurement> row = com::make<CMeasurement>();
            row->InitializeNoReading(MeasurementKey(keptPoint()), MeasurementDescription(keptPoint()), code, m_unit);
            result()->AddMeasurement(row);
            result()->NoteOutcome(outcome, text);
            com::skip("CTestSingle::runTest/result.ID#2", [&] { result()->setMTIID(vti->MtiData()->ID()); });
            shown();
        });
    };
    // A reading the analyzer sent whole before it failed (the ESC that ends its stream went
    // unanswered, say) is kept and judged, with the failure noted beside it. An ECG waveform is
    // not: its verdict is the operator's, asked after the reading. False when there is none.
    const auto keptBeforeFailure = [&](const QString& text) {
        return com::valueOr("CTestSingle::runTest/keptBeforeFailure", false, [&] {
            const Ptr<_COrvTestResult> taken = vti->TestResult();
            const EOrvTestState state = taken ? taken->State() : etsNotPerformed;
            if (code == etcECGTest || (state != etsCompleted && state != etsOverflow)) return false;
            const Ptr<CMeasurement> m = CreateMeasurement(taken, setup->TestSetup(), keptPoint());
            if (!m) return false;
            result()->AddMeasurement(m);
            result()->NoteOutcome(resoutcome::AnalyzerError, text);
            com::skip("CTestSingle::runTest/result.ID#3", [&] { result()->setMTIID(vti->MtiData()->ID()); });
            shown();
            return true;
        });
    };
    const auto stop = [&] {
        if (vti) vti->setStopFlagForAPScreen(true);
        context.stopped = true;
        MError::RaiseError(plugerr::Abort, ClassName());
    };
    do {
        Ptr<_COrvTestResult> reading;
        Ptr<CMeasurement> m;
        try {
            vti->RunSafetyTest(m_safetyTest, window->Window());
            context.stopped = vti->FlagAbort();
            reading = vti->TestResult();
            m = CreateMeasurement(reading, setup->TestSetup(), point);
        } catch (const com::Error& e) {
            // The analyzer failed, or the operator stopped before the reading came: the test
            // says so, and the run ends as it did.
            if (isStop(e)) unfinished(resoutcome::Stopped, MResultOutcome::StoppedBeforeReadingText());
            else if (!keptBeforeFailure(e.description())) unfinished(resoutcome::AnalyzerError, e.description());
            throw;
        }
        if (!m) {
            // Nothing was measured: the first round ends with no reading (a stop that kept the
            // analyzer from measuring ends as a stop); a repeat that yields nothing (the
            // session's stop flag is set) ends as a stop rather than running on.
            if (answer == CAutoRunSetup::HaltSave && !context.stopped) {
                unfinished(resoutcome::NoReading, MResultOutcome::NoReadingText());
                break;
            }
            unfinished(resoutcome::Stopped, MResultOutcome::StoppedBeforeReadingText());
            stop();
        }
        answer = CAutoRunSetup::HaltSave;
        if (m->Status() == RESULT_FAILED) {
            answer = setup->HaltOnFailure(self(), m);
        } else if (code == etcProtEarth) {
            answer = QueryMultiplePE(m);
        } else if (code == etcECGTest) {
            answer = ShowECGResult();
            m->setDescription(MGlobalVTI::WaveformName(vti->testOptions()->WaveformType()));
            if (answer == IRunPrompts::EcgPass || answer == IRunPrompts::EcgFail) {
                const bool passed = answer == IRunPrompts::EcgPass;
                m->setValue(QVariant(int16_t(passed ? 1 : 0)));
                m->setStatus(passed ? RESULT_PASSED : RESULT_FAILED);
                answer = CAutoRunSetup::HaltSave;
            } else if (answer == IRunPrompts::EcgNotJudged) {
                // Nobody looked at the waveform: the reading is kept, and no verdict is made up (the
                // analyzer's 0 would read as "Fail").
                m->setValue(QVariant());
                m->setStatus(RESULT_NOT_PERFORMED);
            }
        }
        if (answer == CAutoRunSetup::HaltSave) {
            keep(reading, m, false);
            shown();
        } else if (answer == CAutoRunSetup::HaltStop) {
            // The reading the operator stopped at is kept, with the stop.
            keep(reading, m, false);
            result()->NoteOutcome(resoutcome::Stopped, MResultOutcome::StoppedAtReadingText());
            shown();
            stop();
        } else if (answer == CAutoRunSetup::HaltDiscard) {
            // A discarded reading is still what was measured: it stays with its verdict, marked,
            // and leaves the test incomplete.
            keep(reading, m, true);
            result()->NoteOutcome(resoutcome::Discarded, MResultOutcome::DiscardedText());
            shown();
        } else if (answer == CAutoRunSetup::HaltRepeat && m_multiplePE) {
            result()->AddMeasurement(CreateMeasurement(reading, setup->TestSetup(), point + 1));
            com::skip("CTestSingle::runTest/result.ID#3", [&] { result()->setMTIID(vti->MtiData()->ID()); });
            ++point;
        } else if (answer == CAutoRunSetup::HaltRepeat) {
            point = 0;
            if (rd) {
                rd->Clear();
                rd = nullptr;
            }
        }
    } while (answer == CAutoRunSetup::HaltRepeat);
}

// --- ITestElement ---

void CTestSingle::performInWindow(const Ptr<ITestSetup>& testSetup)
{
    if (!testSetup->IsSelected(self())) return;
    if (!m_base->Result()) CreateResult();
    MElementCalls::PerformInTestGuide(self(), testSetup, [&](int32_t mode) { ResetResult(mode); });
}

QVariant CTestSingle::GetMeasurementList()
{
    QStringList list {QStringLiteral("::ST"), QString()};
    com::skip("CTestSingle::GetMeasurementList", [&] { list[1] = m_base->Info()->Name(); });
    return list;
}
