#include "CTestMulti.h"

#include "CAutoRunSetup.h"
#include "CPlugInSetup.h"
#include "MElementCalls.h"
#include "MError.h"
#include "MGlobalTestGuide.h"
#include "MGlobalVTI.h"
#include "MModuleUtils.h"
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
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleCollection.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/config/MTestLimits.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/MResultOutcome.h"
#include "quorinORV480/results/ResultErrors.h"
#include "quorinORV480vti/COrvSafetyTest.h"
#include "quorinORV480vti/MError.h"
#include "quorinORV480vti/OrvEnums.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvTestResult.h"
#include "quorinORV480vti/_COrvVti.h"

#include <algorithm>
#include <optional>

const QString& CTestMulti::ClassName()
{
    static const QString n = QStringLiteral("CTestMulti");
    return n;
}

CTestMulti::CTestMulti() : TestElementBase(CLSID_CHostTestElement) { m_safetyTest = com::make<COrvSafetyTest>(); }

CTestMulti::~CTestMulti() = default;

void CTestMulti::CopyFrom(const Ptr<CTestMulti>& source)
{
    if (!source) return;
    copyBaseFrom(*source);
    m_summaryMode = source->SummaryMode();
    com::skip(
        "CTestMulti::CopyFrom", [&] { m_safetyTest->Initialize(source->m_safetyTest->TestCode(), source->m_safetyTest->PowerConfig()); });
    com::skip("CTestMulti::CopyFrom#2", [&] {
        if (const Ptr<CLimitData> limits = m_base->Limits().query<CLimitData>()) limits->Initialize(self(), true);
    });
}

void CTestMulti::CreateResult()
{
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(m_unit);
    result->setSummaryMode(m_summaryMode);
    m_base->setResult(result);
}

// --- IAutoTest ---

// RunTest, the module and lead walk and the measurement builders are below the host-facing members.

void CTestMulti::ResetResult(int32_t mode)
{
    if (mode == 2) {
        com::skip("CTestMulti::ResetResult/setResult", [&] { m_base->setResult(nullptr); });
        return;
    }
    com::skip("CTestMulti::ResetResult/Result.CreateResult", [&] {
        if (!m_base->Result()) CreateResult();
    });
    com::skip("CTestMulti::ResetResult/Result.Clear", [&] { m_base->Result().as<CResultData>()->Clear(); });
    if (mode == 1)
        com::skip(
            "CTestMulti::ResetResult/Result.setStatus", [&] { m_base->Result().as<CResultData>()->setStatus(RESULT_NOT_APPLICABLE); });
}

void CTestMulti::Initialize(int32_t testId, int32_t id, const com::Unknown& config)
{
    com::skip("CTestMulti::Initialize/Initialize", [&] { m_base->Initialize(host::plugInId(), testId, id); });
    com::skip("CTestMulti::Initialize/setConfiguration", [&] { m_base->setConfiguration(config); });
    com::skip("CTestMulti::Initialize", [&] {
        const Ptr<CLimitData> limits = com::make<CLimitData>();
        limits->Initialize(self(), true);
        m_base->setLimits(limits);
    });
}

void CTestMulti::ResetLimits()
{
    if (const Ptr<IStandards> standards = m_base->Limits()->Standards()) standards->Clear();
}

// --- ITestElement ---

void CTestMulti::performInWindow(const Ptr<ITestSetup>& testSetup)
{
    if (!testSetup->IsSelected(self())) return;
    if (!m_base->Result()) CreateResult();
    MElementCalls::PerformInTestGuide(
        self(), testSetup, [&](int32_t mode) { ResetResult(mode); },
        [&](const MGlobalTestGuide::TestGuidePtr& window) {
            if (const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(self())) {
                const int32_t t = owner->TestID();
                const bool keepsModules = ((testid::isPatientCurrentFamily(t) && t != 1300) || testid::isDirectAppliedPartTest(t)
                                              || testid::isAccessibleLeakageFamily(t) || testid::isModuleInsulationTest(t))
                    && t % 100 != 0;
                if (keepsModules)
                    if (const Ptr<CResultData> result = owner->Result().query<CResultData>())
                        result->setModuleSetup(window->Context()->resultModules);
            }
            if (window->Context()->resetLead) m_resetTheVariables = true;
        });
}

// --- the automatic run ---

namespace {

const QString kMultiIncomplete = QStringLiteral("20879::%%1 of %%2 rows measured.");

bool isSingleReadingTest(int32_t t) { return testid::isModuleInsulationTest(t); }

// Test codes whose reading unit gets no AC/DC suffix.
bool multiUnitWithoutSuffix(int32_t code) { return (code >= 3 && code <= 7) || code == 12; }

const QString kTestMultiLeadIndent = QStringLiteral("     ");
const QString kEarthedKey = QStringLiteral(" (E)");
const QString kFloatingKey = QStringLiteral(" (F)");

QString earthedText() { return host::tr(QStringLiteral("20795:: (E)")); }
QString floatingText() { return host::tr(QStringLiteral("20794:: (F)")); }

// The number at the start of the text (0 when it does not start with one).
int32_t leadingNumber(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isDigit()) ++n;
    return n == 0 ? 0 : text.left(n).toInt();
}

// The row of a module of several leads measured lead by lead keeps the worst of them: it says so,
// and which lead gave it (the instance's applied-part field names that one lead). Leads measured
// together leave the row named after the module.
void nameWorstLead(const Ptr<CMeasurement>& m, const Ptr<CModule>& module, const Ptr<CAutoRunSetup>& setup)
{
    if (!m || module->Leads() < 2) return;
    const QString field = setup->Instance.leads.section(QLatin1Char('/'), 0, 0);
    if (field.isEmpty() || field.contains(QLatin1Char(','))) return;
    com::skip("CTestMulti::nameWorstLead", [&] {
        m->setDescription(host::tr(QStringLiteral("20799::%%1 (worst of %%2 leads: %%3)"),
            {module->code(), module->Leads(), MModuleUtils::LeadDisplayName(setup->Instance.leadNo)}));
    });
}

} // namespace

// The values of one RunTest call: the walk's part, and the run's.
struct CTestMulti::RunCall : MultiLeadWalk::Reading {
    Ptr<CAutoRunSetup> setup;
    Ptr<CConfigTestGroup> cfgParent;
    MGlobalTestGuide::TestGuidePtr window;
    Ptr<_COrvVti> vti;
    Ptr<CConfigTestGroup> cfgOwner;
    bool totalLeakage = false;
    bool allLeads = false;
    Ptr<CResultData> rd;
};

void CTestMulti::RunTest(const Ptr<CAutoRunSetup>& setup)
{
    RunCall call;
    call.setup = setup;
    try {
        runTest(call);
    } catch (const com::Error& e) {
        // A stop, an aborted reading or a failing object ends the call without a word; a stop
        // has set the window's and the session's stop flags.
        if (endsTheRun(e)) throw;
    }
}

bool CTestMulti::isNoReply(const com::Error& e)
{
    // The session raises every failure as its one error number; the text tells an analyzer that
    // no longer answers (a reply that never came, a stream whose end went unanswered) from an
    // error the analyzer answered with.
    for (const QString& text : {MError::VtiErrorText(errVTI_NoReply), MError::StreamEndUnansweredText()}) {
        const QString silent = com::valueOr("CTestMulti::isNoReply", QString(), [&] { return host::tr(text); });
        if (!silent.isEmpty() && e.description() == silent) return true;
    }
    return false;
}

bool CTestMulti::endsTheRun(const com::Error& e)
{
    // The analyzer failed (the session has shown why): the run ends there, as it does after a
    // single test. The walk's next lead would only meet the same failure, with a message each.
    return e.number() == plugerr::VtiError;
}

void CTestMulti::runTest(RunCall& c)
{
    const Ptr<ITestElement> me = self();
    const Ptr<CAutoRunSetup>& setup = c.setup;
    if (!setup) com::raise(com::vberr::ObjectNotSet, ClassName(), QStringLiteral("Object variable not set"));
    c.window = MGlobalTestGuide::GetTestGuide();
    c.vti = MGlobalVTI::GetVti();
    if (!c.window || !c.vti) com::raise(com::vberr::ObjectNotSet, ClassName(), QStringLiteral("Object variable not set"));

    if (const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(me)) c.cfgOwner = owner->Configuration().query<CConfigTestGroup>();
    const Ptr<ITestElement> parent = m_base->Parent();
    if (!parent) com::raise(com::vberr::ObjectNotSet, ClassName(), QStringLiteral("The test has no group"));
    c.cfgParent = core::asClass<CConfigTestGroup>(parent->Configuration(), ClassName());
    if (!c.cfgParent) com::raise(com::vberr::ObjectNotSet, ClassName(), QStringLiteral("The test's group has no configuration"));

    RunContext& context = setup->Context();
    if (context.resetLead || m_resetTheVariables) {
        context.resetLead = false;
        m_resetTheVariables = false;
        m_walk.reset();
    }
    c.cmsRun = setup->Modules();
    if (!c.cmsRun) com::raise(com::vberr::ObjectNotSet, ClassName(), QStringLiteral("The run has no module setup"));

    c.allLeads = c.cfgOwner && c.cfgOwner->Test()->PLConfiguration == 1;
    c.testId = m_base->TestID();
    if (isSingleReadingTest(c.testId)) c.allLeads = false;
    c.runModules = c.cmsRun->Count();
    c.totalLeakage = c.vti->testOptions()->TotalLeakage();
    if (c.totalLeakage) c.allLeads = false;
    // What the walk needs of the run: the instance's pass, the selection, the group's options.
    c.selected = setup->SelectedModules();
    c.moduleNumber = setup->ModuleNumber();
    c.appliedParts = c.cfgParent->Test()->AppliedParts;
    c.earthedRow = setup->Instance.earthedRow();

    int32_t answer = 0;
    do {
        // A repeat measures the same module and lead again: the walk starts from where it stood
        // before the attempt, with the attempt's collections afresh.
        const RunCursors before = m_walk.copy();
        c.colGroup.clear();
        c.colMeas.clear();
        c.ordered = nullptr;
        c.passNo = 0;
        c.groupWalked = false;

        if (!context.stopped) c.window->HighlightTestElement(me);
        m_safetyTest->setLeadNo(int16_t(setup->Instance.leadNo));
        m_safetyTest->setAP(setup->Instance.leads);
        m_safetyTest->setNAP(setup->Instance.otherLeads);
        // How this reading ended when it brought none: the analyzer's error, a stop, no reading.
        int32_t missed = resoutcome::Complete;
        QString missedText;
        // An analyzer that no longer answers ends the run once its reading is filed: every later
        // lead would only wait out the same silence, with a message each.
        std::optional<com::Error> analyzerGone;
        try {
            c.vti->RunSafetyTest(m_safetyTest, c.window->Window());
        } catch (const com::Error& e) {
            const bool stop = e.number() == plugerr::VtiUserAbort || e.number() == plugerr::Abort;
            missed = stop ? resoutcome::Stopped : resoutcome::AnalyzerError;
            missedText = stop ? MResultOutcome::StoppedBeforeReadingText() : e.description();
            if (!stop && endsTheRun(e) && isNoReply(e)) analyzerGone = e;
        }
        context.stopped = c.vti->FlagAbort();
        const Ptr<_COrvTestResult> reading = c.vti->TestResult();
        // A reading the analyzer sent whole before it failed (the ESC that ends its stream went
        // unanswered, say) is filed, with the failure noted beside it.
        const EOrvTestState taken = reading ? reading->State() : etsNotPerformed;
        const bool keptBeforeFailure = missed == resoutcome::AnalyzerError && (taken == etsCompleted || taken == etsOverflow);
        if (missed == resoutcome::Complete) {
            const EOrvTestState state = reading ? reading->State() : etsNotPerformed;
            if (state == etsAborted || (state == etsNotPerformed && context.stopped)) {
                missed = resoutcome::Stopped;
                missedText = MResultOutcome::StoppedBeforeReadingText();
            } else if (state == etsNotPerformed) {
                missed = resoutcome::NoReading;
                missedText = MResultOutcome::NoReadingText();
            }
        }
        // The walk goes on whether or not a reading came, so that every later reading is filed
        // under its own module and lead; a reading that did not come is filed as not measured.
        const FilingNoReading filing(*this, missed != resoutcome::Complete && !keptBeforeFailure);

        if (c.allLeads) {
            m_walk.step(c,
                [&](int32_t leadNo, int32_t leadCursor, int32_t modulePos, const QString& posTag, int32_t memberPos, const QString& idText,
                    bool bothWays) {
                    return CreateModuleMeasurements(
                        reading, setup, leadNo, leadCursor, modulePos, 1, true, posTag, memberPos, c.ordered, idText, bothWays);
                });
        } else {
            c.perModule = false;
        }

        if (!c.perModule) {
            if (isSingleReadingTest(c.testId)) {
                c.colMeas.clear();
                if (const Ptr<CMeasurement> m = CreateSingleMeasurement(reading, setup->TestSetup())) c.colMeas << m;
            } else if (const Ptr<CConfigTestGroup> cfg = m_base->Parent()->Configuration().query<CConfigTestGroup>()) {
                const bool earthedToo = cfg->Test()->AppliedParts == 2;
                c.colMeas = c.totalLeakage
                    ? CreateTotalMeasurement(reading, setup)
                    : CreateModuleMeasurements(reading, setup, 0, 0, 0, 0, false, QString(), 0, nullptr, QString(), earthedToo);
            }
        }
        if (c.ordered) m_walk.endOfPass(c);

        answer = CAutoRunSetup::HaltSave;
        if (c.colMeas.isEmpty()) {
            // Nothing to file it under: the test still says how its reading ended.
            if (missed != resoutcome::Complete) {
                noteOutcome(c, missed, missedText);
                publish(c);
            }
            if (analyzerGone) throw *analyzerGone;
            break;
        }
        if (analyzerGone) {
            storeMeasurements(c);
            noteOutcome(c, missed, missedText);
            publish(c);
            throw *analyzerGone;
        }
        for (const Ptr<CMeasurement>& m : std::as_const(c.colMeas)) {
            if (m->Status() == RESULT_FAILED && !failedAlready(m)) {
                answer = setup->HaltOnFailure(me, m);
                break;
            }
        }
        if (answer == CAutoRunSetup::HaltSave) {
            storeMeasurements(c);
            if (missed != resoutcome::Complete) noteOutcome(c, missed, missedText);
            publish(c);
        } else if (answer == CAutoRunSetup::HaltStop) {
            // The reading the operator stopped at is kept, with the stop.
            storeMeasurements(c);
            noteOutcome(c, resoutcome::Stopped, MResultOutcome::StoppedAtReadingText());
            publish(c);
            c.vti->setStopFlagForAPScreen(true);
            context.stopped = true;
            MError::RaiseError(plugerr::Abort, ClassName());
        } else if (answer == CAutoRunSetup::HaltDiscard) {
            // A discarded reading is still what was measured: its rows keep it with its verdict,
            // marked, and leave the test incomplete.
            for (const Ptr<CMeasurement>& m : std::as_const(c.colMeas))
                if (!m->limitKey().startsWith(QStringLiteral("::_"))) m->markDiscarded();
            storeMeasurements(c);
            if (missed != resoutcome::Complete) noteOutcome(c, missed, missedText);
            noteOutcome(c, resoutcome::Discarded, MResultOutcome::DiscardedText());
            publish(c);
        } else if (answer == CAutoRunSetup::HaltRepeat) {
            m_walk.restore(before);
        }
    } while (answer == CAutoRunSetup::HaltRepeat);
}

void CTestMulti::noteOutcome(RunCall& c, int32_t outcome, const QString& text)
{
    if (!c.rd) {
        if (!m_base->Result()) CreateResult();
        c.rd = core::asClass<CResultData>(m_base->Result(), ClassName());
    }
    c.rd->NoteOutcome(outcome, text);
}

void CTestMulti::publish(RunCall& c)
{
    if (!c.rd) return;
    judgeResult(c.rd);
    com::skip("CTestMulti::publish", [&] { c.rd->setMTIID(c.vti->MtiData()->ID()); });
    const Ptr<ITestElement> me = self();
    c.window->AddResult(me);
    c.setup->TestSetup()->UpdateElement(me);
}

// A reading filed under a key whose stored measurement failed already (the worst of a module's
// leads, read lead by lead) was asked about with that failure: the operator is asked once per
// failed measurement, not once per lead of the module.
bool CTestMulti::failedAlready(const Ptr<CMeasurement>& m) const
{
    return com::valueOr("CTestMulti::failedAlready", false, [&] {
        const Ptr<CResultData> rd = m_base->Result().query<CResultData>();
        const Ptr<CMeasurement> stored = rd ? rd->ItemByKey(m->key()) : Ptr<CMeasurement>();
        return stored && stored->Status() == RESULT_FAILED;
    });
}

void CTestMulti::storeMeasurements(RunCall& c)
{
    if (!m_base->Result()) CreateResult();
    c.rd = core::asClass<CResultData>(m_base->Result(), ClassName());
    const Ptr<CResultData>& rd = c.rd;
    if (rd->Count() < 1 || !c.allLeads || !c.groupWalked || c.passNo == 2) {
        for (const Ptr<CMeasurement>& m : std::as_const(c.colMeas)) rd->AddMeasurement(m);
    } else {
        // A member's later lead goes right after its previous lead, so that each member's leads
        // stand together although they are measured in successive calls.
        for (const Ptr<CMeasurement>& m : std::as_const(c.colMeas)) {
            const QString key = m->key();
            const qsizetype p = key.indexOf(QLatin1Char('@')) + 1;
            QString after = key.left(p);
            const int32_t n = p > 0 ? leadingNumber(key.mid(p)) : 0;
            if (n > 0) after += QString::number(n - 1);
            rd->AddMeasurement(m, after);
        }
    }
}

void CTestMulti::judgeResult(const Ptr<CResultData>& rd)
{
    if (!rd) return;
    const int32_t steps = MModuleUtils::CountTestSteps(self());
    const int32_t count = rd->Count();
    // A failed reading fails the test however far its walk has come; otherwise the test passes
    // only with every row of the run measured and judged passed.
    const int32_t status = rd->StatusOfMeasurements();
    if (status == RESULT_FAILED) rd->setStatus(RESULT_FAILED);
    else rd->setStatus(count == steps ? status : RESULT_NOT_PERFORMED);
    // Rows still to come: the walk is incomplete until they are there.
    if (count < steps) rd->NoteOutcome(resoutcome::Incomplete, host::tr(kMultiIncomplete, {count, steps}));
    else if (rd->Outcome() == resoutcome::Incomplete) rd->setOutcome(resoutcome::Complete);
}

// --- the measurement builders ---

bool CTestMulti::readingToFile(const Ptr<_COrvTestResult>& result) const
{
    // A reading that did not come is filed as not measured while the walk asks for it.
    if (m_fileNoReading) return true;
    const EOrvTestState state = result->State();
    if (state == etsAborted) MError::RaiseError(plugerr::Abort, ClassName());
    return state != etsNotPerformed;
}

Ptr<CMeasurement> CTestMulti::CreateSingleMeasurement(const Ptr<_COrvTestResult>& result, const Ptr<ITestSetup>& testSetup)
{
    if (!readingToFile(result)) return {};
    const int32_t code = m_safetyTest->TestCode();
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    const QString key = QStringLiteral("::ST") + MTestLimits::GetLimitKeySuffix(code);
    if (m_fileNoReading) {
        m->InitializeNoReading(key, m_base->Info()->Name(), code, m_unit);
        return m;
    }
    const EOrvTestState state = result->State();
    m->Initialize(key, m_base->Info()->Name(), code, nullptr, QString(), false);
    m->setReading(result->Value(), result->Decimals());
    m->setUnit(multiUnitWithoutSuffix(code) ? m_unit : m_unit + result->UnitSuffix());
    m->setFlags(state == etsOverflow ? QStringLiteral("O") : QString());
    m->Evaluate(m_base->Limits(), testSetup->Standards());
    return m;
}

CTestMulti::Measurements CTestMulti::CreateTotalMeasurement(const Ptr<_COrvTestResult>& result, const Ptr<CAutoRunSetup>& setup)
{
    Measurements out;
    if (!readingToFile(result)) return out;
    QString list;
    QString classText;
    QString className;
    bool any = false;
    for (const Ptr<CModule>& module : setup->SelectedModules()->NewEnum()) {
        if (!setup->Instance.measures(module)) continue;
        any = true;
        if (const Ptr<CModuleGroup> group = CModuleGroup::from(module)) {
            for (const Ptr<CModule>& member : group->NewEnum()) list += member->code() + QStringLiteral(", ");
        } else {
            list += module->code() + QStringLiteral(", ");
        }
        classText = module->Class();
        const QString name = MModuleUtils::ModuleClassName(module->ClassID(), true);
        if (!name.isEmpty()) className = name;
    }
    if (!any) return out;
    list.chop(2);
    QString description = className + QLatin1Char('(') + list + QLatin1Char(')');
    const int32_t code = m_safetyTest->TestCode();
    // Class() already names the AAMI classes by their IEC equivalents.
    QString key = QStringLiteral("::") + classText + QStringLiteral("_TOT::") + classText + MTestLimits::GetLimitKeySuffix(code);
    if (MGlobalVTI::GetVti()->testOptions()->AppliedParts() == eap_both) {
        description += setup->Instance.earthedRow() ? earthedText() : floatingText();
        key += setup->Instance.earthedRow() ? kEarthedKey : kFloatingKey;
    }
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    if (m_fileNoReading) {
        m->InitializeNoReading(key, description, code, m_unit);
        out << m;
        return out;
    }
    m->Initialize(key, description, code, nullptr, QString(), false);
    m->setReading(result->Value(), result->Decimals());
    m->setUnit(multiUnitWithoutSuffix(code) ? m_unit : m_unit + result->UnitSuffix());
    m->setFlags(result->State() == etsOverflow ? QStringLiteral("O") : QString());
    m->Evaluate(m_base->Limits(), setup->TestSetup()->Standards());
    out << m;
    return out;
}

CTestMulti::Measurements CTestMulti::CreateModuleMeasurements(const Ptr<_COrvTestResult>& result, const Ptr<CAutoRunSetup>& setup,
    int32_t leadNo, int32_t leadCursor, int32_t modulePos, int32_t allLeads, bool, const QString& posTag, int32_t memberPos,
    const Ptr<CModuleSetup>& modules, const QString& idText, bool bothWays)
{
    Measurements out;
    if (!readingToFile(result)) return out;
    const auto add = [&](const Ptr<CMeasurement>& m) {
        if (m) out << m;
    };
    const int32_t t = m_base->TestID();

    if (allLeads == 0) {
        QString list;
        Ptr<CModule> firstB;
        const auto listB = [&](const Ptr<CModule>& m) {
            list += m->code() + QStringLiteral(", ");
            if (!firstB) firstB = m;
        };
        for (const Ptr<CModule>& module : setup->SelectedModules()->NewEnum()) {
            if (!setup->Instance.measures(module)) continue;
            const bool classB = testid::isPatientLeakageTest(t) && module->Class() == QLatin1String("B");
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(module)) {
                for (const Ptr<CModule>& member : group->NewEnum()) {
                    if (classB) listB(member);
                    else
                        add(CreateModuleMeasurement(member, result, setup, false, 0, QString(), QString(), QString(),
                            QString::number(module->ID()), bothWays, false));
                }
            } else if (classB) {
                listB(module);
            } else {
                const Ptr<CMeasurement> m
                    = CreateModuleMeasurement(module, result, setup, false, 0, QString(), QString(), QString(), QString(), bothWays, false);
                nameWorstLead(m, module, setup);
                add(m);
            }
        }
        if (!list.isEmpty()) {
            list.chop(2);
            add(CreateModuleMeasurement(firstB, result, setup, false, 0, QStringLiteral("B(") + list + QLatin1Char(')'), QString(),
                QString(), QString(), bothWays, true));
        }
        return out;
    }

    const Ptr<CModuleSetup> from = modules ? modules : setup->SelectedModules();
    const Ptr<CModule> positionModule = from->Item(modulePos);
    if (!positionModule) com::raise(com::vberr::SubscriptOutOfRange, ClassName(), QStringLiteral("Subscript out of range"));
    Ptr<CModule> rowModule = positionModule;
    if (const Ptr<CModuleGroup> group = CModuleGroup::from(positionModule)) rowModule = group->ModuleCollectionGroup()->item(memberPos);
    const QString tag = positionModule->IsGroup() || rowModule->InGroup() ? idText : QString();
    if (positionModule->Leads() == 1 && bothWays) {
        add(CreateModuleMeasurement(
            rowModule, result, setup, false, leadCursor - 1, QString(), QString(), QString(), tag, bothWays, false));
    } else {
        if (leadCursor == 1)
            add(CreateModuleMeasurement(
                rowModule, result, setup, true, 0, QString(), QString(), QStringLiteral("_"), tag, bothWays, false));
        add(CreateModuleMeasurement(
            rowModule, result, setup, false, leadCursor, MModuleUtils::LeadDisplayName(leadNo), posTag, QString(), tag, bothWays, false));
    }
    return out;
}

Ptr<CMeasurement> CTestMulti::CreateModuleMeasurement(const Ptr<CModule>& module, const Ptr<_COrvTestResult>& result,
    const Ptr<CAutoRunSetup>& setup, bool header, int32_t instance, const QString& descText, const QString& leadText,
    const QString& classText, const QString& tag, bool bothWays, bool classOnly)
{
    const Ptr<ITestElement> me = self();
    if (!MModuleUtils::ModuleAllowedByGroups(me, module)) return {};
    const int32_t t = m_base->TestID();
    const int32_t code = m_safetyTest->TestCode();
    const int32_t leads = module->Leads();
    const int32_t first = module->FirstLead();
    const QString moduleClass = module->Class();
    const QString cls = classText.isEmpty() ? moduleClass : classText;
    const QString sfx = MTestLimits::GetLimitKeySuffix(code);
    const QString id = QString::number(module->ID());
    const QString tagged = tag.isEmpty() ? id : tag + QLatin1Char('$') + id;

    QString key = QStringLiteral("::") + tagged + QStringLiteral("::") + cls + sfx;
    if (instance != 0) {
        if (!leadText.isEmpty()) key += QLatin1Char('#') + leadText + QString::number(instance);
        else key = QStringLiteral("::") + id + QStringLiteral("::") + cls + sfx + QLatin1Char('#') + QString::number(instance);
    }
    // A single lead measured both ways is a module row whose readings carry the marks.
    if (bothWays && instance == 1 && leads == 1 && leadText.isEmpty())
        key = QStringLiteral("::") + tagged + QStringLiteral("::") + cls + sfx;
    if (classOnly) key = QStringLiteral("::C::") + cls + sfx;

    bool fIF = false;
    if (const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(me))
        if (const Ptr<CConfigTestGroup> cfg = owner->Configuration().query<CConfigTestGroup>())
            fIF = cfg->Test()->PLConfiguration == 1 && (moduleClass == QLatin1String("I") || moduleClass == QLatin1String("CF"));

    // The lead of a both-ways row: two rows per lead, floating (odd) then earthed (even).
    const auto bothWaysLead = [&] { return first + instance / 2 - (instance % 2 == 0 ? 1 : 0); };
    const auto mark = [&](int32_t n) { return n % 2 == 0 ? earthedText() : floatingText(); };
    QString description;
    if (instance == 0 || (bothWays && instance == 1 && leads == 1)) {
        description = classOnly ? descText : module->code();
    } else if (testid::isPatientAuxFamily(t)) {
        fIF = true;
        const QString arrow = QStringLiteral(" --> ");
        if (setup->ModuleCount() == 1 && leads == 2) {
            description = kTestMultiLeadIndent + descText + arrow + host::tr(QStringLiteral("20312::LL"));
        } else if (setup->ModuleCount() > 1 && leads > 1) {
            int32_t ln = first;
            if (leads > 2) ln = bothWays ? bothWaysLead() : first + instance - 1;
            description = kTestMultiLeadIndent + MModuleUtils::LeadDisplayName(ln) + arrow
                + MGlobalVTI::JoinLeadNames(setup->Modules()->PostPositions(0, module->ID()), int16_t(ln));
            if (bothWays) description += mark(instance);
        } else {
            description = kTestMultiLeadIndent + descText + arrow + host::tr(QStringLiteral("20796:: ALL"));
        }
    } else if ((testid::isPatientLeakageFamily(t) || testid::isMainsOnAppliedPartFamily(t)) && bothWays) {
        description = kTestMultiLeadIndent + MModuleUtils::LeadDisplayName(bothWaysLead()) + mark(instance);
    } else {
        description = kTestMultiLeadIndent + descText;
    }

    const bool iOrCF = moduleClass == QLatin1String("I") || moduleClass == QLatin1String("CF");
    const bool ground = bothWays
        && (((testid::isPatientLeakageTest(t) || testid::isMainsOnAppliedPartTest(t)) && (!fIF || !iOrCF)) || testid::isPatientAuxTest(t));
    if (bothWays && leads == 1 && !ground) {
        const bool earthed = instance == 1;
        description += earthed ? earthedText() : floatingText();
        key += earthed ? kEarthedKey : kFloatingKey;
    }
    if (ground && !fIF) {
        description += setup->Instance.earthedRow() ? earthedText() : floatingText();
        key += setup->Instance.earthedRow() ? kEarthedKey : kFloatingKey;
    }

    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    m->Initialize(key, description, code, nullptr, QString(), header);
    if (header) {
        // A header row carries no reading.
        m->setValue(QVariant(QStringLiteral(" ")));
        m->setStatus(RESULT_PASSED);
        return m;
    }
    if (m_fileNoReading) {
        m->InitializeNoReading(key, description, code, m_unit);
        return m;
    }
    const EOrvTestState state = result->State();
    m->setUnit(multiUnitWithoutSuffix(code) ? m_unit : m_unit + result->UnitSuffix());
    m->setReading(result->Value(), result->Decimals());
    m->setFlags(state == etsOverflow ? QStringLiteral("O") : QString());
    m->Evaluate(m_base->Limits(), setup->TestSetup()->Standards());
    return m;
}
