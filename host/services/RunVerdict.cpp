/*
 * Judges the measurements in a run's element tree by their limit figures and condenses them into
 * one verdict, a line of text and an exit status. The constructor sends each top element through
 * judge, which recurses into containers and hands single tests to judgeTest; both take a reading's
 * verdict from ofReading and merge with combine. On the way they add names to one shared Named
 * record, which the constructor copies into members, so the text can be built later without the
 * elements. ofElement takes the same path without that record.
 */
#include "RunVerdict.h"

#include "hostapi/IElementInfo.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "hostapi/IResultFigures.h"
#include "hostapi/IResultOutcome.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandardJudgement.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "platform/ClassRegistry.h"
#include "platform/Vb.h"

#include <QRegularExpression>

using report::Verdict;

namespace {

// Limited to strings: an invalid variant is not blank text, so its row goes on as a reading.
bool blankText(const QVariant& value) { return value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty(); }

// Catches a value that itself says over range, with or without the flag "O": " ol " matches after
// trimming and without regard to case, "OL 5" does not.
bool overRangeText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString && value.toString().trimmed().compare(QLatin1String("OL"), Qt::CaseInsensitive) == 0;
}

// Also used while the constructor handles an exception, so a name that cannot be read becomes an
// empty string instead of a second error.
QString nameOf(const Ptr<ITestElement>& element)
{
    return com::valueOr("RunVerdict::nameOf", QString(), [&] {
        const Ptr<IElementInfo> info = element->Info();
        return info ? info->Name() : QString();
    });
}

// None means that the ending adds nothing and the readings decide; the callers test for it before
// they use the result.
Verdict outcomeVerdict(int32_t outcome)
{
    switch (outcome) {
    case resoutcome::Complete: return Verdict::None;
    case resoutcome::Stopped: return Verdict::Stopped;
    case resoutcome::AnalyzerError: return Verdict::AnalyzerError;
    case resoutcome::NoReading: return Verdict::NotMeasured;
    // The operator ended the run at this test: its readings stand, the rest was not measured.
    case resoutcome::Aborted: return Verdict::Stopped;
    case resoutcome::NotApplicable: return Verdict::NotApplicable;
    // Incomplete, a reading the operator discarded, a session that never opened, and an outcome
    // this host does not know: not complete, never passed.
    default: return Verdict::Incomplete;
    }
}

QString readingCount(qsizetype n) { return n == 1 ? QStringLiteral("1 reading") : QStringLiteral("%1 readings").arg(n); }

// A list rather than a set, because the standards are reported in the order they were met.
void addOnce(QStringList& list, const QString& name)
{
    if (!list.contains(name)) list << name;
}

} // namespace

// What the run's line names, gathered while its elements are judged.
struct RunVerdict::Named {
    // unjudged takes the readings for which no standard gave a reason, undecided those that have
    // one; text() words the two differently.
    QStringList failed, stopped, incomplete, notPerformed, unjudged, undecided, judging;
    // Tells a stop caused by the analyzer from the operator's, so the constructor reads it only
    // after the elements are judged.
    bool analyzerFailed = false;
};

RunVerdict::RunVerdict(const QList<Ptr<ITestElement>>& elements, const Ptr<IStandards>& chosen, const Ending& ending)
{
    Named named;
    QList<Verdict> verdicts;
    for (const Ptr<ITestElement>& e : elements) {
        try {
            // Each element has its own try, so an unreadable result costs that element alone and
            // the ones after it are still judged.
            verdicts << judge(e, chosen, &named);
        } catch (const com::Error& error) {
            // A result that cannot be read is no pass.
            verdicts << Verdict::Incomplete;
            named.incomplete << nameOf(e) + QStringLiteral(": its result did not read: ") + error.description();
        }
    }
    // A run left stopped whose analyzer failed, or that ended with an error, was stopped by that;
    // the operator's stop is only how the window was left.
    m_stoppedByOperator = (ending.state == RUN_STOPPED || ending.state == RUN_ABORTED) && ending.error.isEmpty() && !named.analyzerFailed;
    // The stop is one more verdict in the list: it turns a run of passed tests into Stopped, but a
    // run with a Fail stays Fail.
    if (m_stoppedByOperator) verdicts << Verdict::Stopped;
    // An error keeps a run from passing even when its tests did: Pass, Pass and Incomplete combine
    // to Incomplete.
    if (!ending.error.isEmpty()) verdicts << Verdict::Incomplete;
    // With no elements and no ending to add, the list is empty and the verdict is None, for which
    // exitStatus returns 1.
    m_verdict = combine(verdicts);
    m_error = ending.error;
    m_failed = named.failed;
    m_stopped = named.stopped;
    m_incomplete = named.incomplete;
    m_notPerformed = named.notPerformed;
    m_unjudged = named.unjudged;
    m_undecided = named.undecided;
    m_judging = named.judging;
}

QString RunVerdict::line() const
{
    // The verdict is the terminal's last line: an analyzer's or a library's text that carries line
    // breaks stays on it.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    // The white space around a break goes with it, so "no reply \r\n  retry" becomes "no reply
    // retry".
    return text().replace(lineBreaks, QStringLiteral(" "));
}

QString RunVerdict::text() const
{
    const QString word = this->word();
    switch (m_verdict) {
    case Verdict::Pass: return word;
    case Verdict::Fail:
        // This form of arg fills the places in one pass, so a "%1" inside a test's name or a key
        // is left as it is.
        return QStringLiteral("%1: %2 failed: %3").arg(word, readingCount(m_failed.size()), m_failed.join(QStringLiteral("; ")));
    case Verdict::Stopped: return m_stopped.isEmpty() ? word : word + QStringLiteral(": ") + m_stopped.join(QStringLiteral("; "));
    case Verdict::NotJudged: {
        QStringList told;
        if (!m_unjudged.isEmpty())
            told << QStringLiteral("%1 had no limit in the chosen standards: %2")
                        .arg(readingCount(m_unjudged.size()), m_unjudged.join(QStringLiteral("; ")));
        if (!m_undecided.isEmpty())
            told << QStringLiteral("%1 could not be judged by the figures: %2")
                        .arg(readingCount(m_undecided.size()), m_undecided.join(QStringLiteral("; ")));
        return word + QStringLiteral(": nothing failed, ") + told.join(QStringLiteral("; "));
    }
    case Verdict::NotApplicable: return word + QStringLiteral(": no test of the sequence applies to the device");
    case Verdict::NotPerformed: return word + QStringLiteral(": no test was performed");
    default: break;
    }
    // Incomplete, AnalyzerError and None arrive here. The causes are joined in a fixed order: what
    // the tests and groups said, the tests not performed, then the run's error. The general
    // sentence is used only when there is no cause, so that the line does not end in a bare colon.
    QStringList why = m_incomplete;
    if (!m_notPerformed.isEmpty()) why << QStringLiteral("not performed: ") + m_notPerformed.join(QStringLiteral(", "));
    if (!m_error.isEmpty()) why << QStringLiteral("the run ended with an error: ") + m_error;
    if (why.isEmpty()) why << QStringLiteral("not every test completed");
    return word + QStringLiteral(": ") + why.join(QStringLiteral("; "));
}

// A script that only tests for 0 takes everything but Pass as no success. The separate codes let
// it tell a run that nothing judged, or that did not apply, from one that failed or broke off.
int RunVerdict::exitStatus() const
{
    switch (m_verdict) {
    case Verdict::Pass: return 0;
    case Verdict::NotJudged: return 3;
    case Verdict::NotApplicable: return 4;
    default: return 1;
    }
}

Ptr<IStandards> RunVerdict::figuresOf(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen)
{
    const Ptr<IResultData> result = element ? element->Result() : Ptr<IResultData>();
    // Figures kept with the result come first, so the element's present limits do not decide a
    // result that has its own. A null JudgedBy falls through to those limits.
    if (const Ptr<IResultFigures> kept = result ? result.query<IResultFigures>() : Ptr<IResultFigures>())
        if (const Ptr<IStandards> figures = kept->JudgedBy()) return figures;
    const Ptr<IStandards> figures = com::createObject<IStandards>(CLSID_CStandards);
    const Ptr<ILimitData> limits = element ? element->Limits() : Ptr<ILimitData>();
    const Ptr<IStandards> own = limits ? limits->Standards() : Ptr<IStandards>();
    // An element without standards gets an empty set, not null; its readings are then judged by no
    // figure.
    if (!own) return figures;
    // chosen supplies only the source and name to look up; the figures come from the element. With
    // A and B chosen and B and C on the element, the set holds B alone. Without chosen, the
    // element's standards are looked up in their own list, which takes them all.
    for (const Ptr<IStandard>& s : chosen ? chosen->NewEnum() : own->NewEnum()) {
        if (!s) continue;
        // A copy is added, so the returned set does not share the element's own standard.
        if (const Ptr<IStandard> standard = own->Item(0, s->Source(), s->Name())) figures->Add(standard->Clone());
    }
    return figures;
}

bool RunVerdict::ran(const Ptr<IResultData>& result)
{
    if (!result) return false;
    // Such a result counts as run even without a reading, so that judgeTest reports how it ended
    // instead of listing it as not performed.
    if (outcomeOf(result) != resoutcome::Complete) return true;
    const int32_t count = result->MeasurementCount();
    // Measurements are numbered from 1. The count alone proves nothing, since an entry can be
    // null; the first one present settles it.
    for (int32_t i = 1; i <= count; ++i)
        if (result->Measurement(QVariant(i))) return true;
    return result->Status() != RESULT_NOT_PERFORMED;
}

RunVerdict::Reading RunVerdict::ofReading(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& figures)
{
    // A null measurement gives None here, and the test of counts below then stops before Flags is
    // called on it. A passed reading with flag "D" ends as shown Pass and counts NotMeasured,
    // which combine turns into Incomplete.
    Reading r = judgedReading(measurement, figures);
    // A reading the operator discarded shows its verdict but decides nothing: its test lacks the
    // reading it stands for.
    if (r.counts != Verdict::None && measurement->Flags().contains(QLatin1Char('D'))) r.counts = Verdict::NotMeasured;
    return r;
}

RunVerdict::Reading RunVerdict::judgedReading(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& figures)
{
    Reading r;
    if (!measurement) return r;
    const QString flags = measurement->Flags();
    const bool notTaken = flags.contains(QLatin1Char('N'));
    const QVariant value = measurement->Value();
    // A blank text with flag "N" is a reading that is missing and goes on to count as NotMeasured;
    // without the flag the row holds no reading and returns None for both parts.
    if (!notTaken && blankText(value)) return r;
    if (measurement->ValueType() == MEASUREMENT_VALUE_VERDICT) {
        // The person who looked at it gave the verdict; no figure judges it.
        const int32_t status = measurement->Status();
        r.counts = notTaken           ? Verdict::NotMeasured
            : status == RESULT_PASSED ? Verdict::Pass
            : status == RESULT_FAILED ? Verdict::Fail
                                      : Verdict::NotJudged;
        r.shown = r.counts;
        return r;
    }
    const bool overRange = flags.contains(QLatin1Char('O')) || overRangeText(value);
    const QVariant judged = judgedValue(measurement);
    const QString key = measurement->LimitKey();
    // A failure by one standard outweighs a pass by another: passed by A and failed by B, the
    // reading counts as Fail and judgedBy names both.
    bool failed = false, passed = false;
    QString reason;
    for (const Ptr<IStandard>& s : figures ? figures->NewEnum() : QList<Ptr<IStandard>>()) {
        if (!s) continue;
        QString why;
        const int32_t v = judgeByStandard(s, key, judged, why);
        if (v == STANDARD_FAILED) failed = true;
        else if (v == STANDARD_PASSED) passed = true;
        // A standard that reaches no decision stays out of judgedBy; the first explanation that is
        // not empty is held in case none decides.
        if (v == STANDARD_FAILED || v == STANDARD_PASSED) r.judgedBy << s->Name();
        else if (reason.isEmpty()) reason = why;
    }
    // The reason is dropped once a standard has decided. judgeTest relies on an empty one to tell
    // a reading without a limit from one that could not be judged.
    if (!failed && !passed) r.reason = reason;
    const Verdict judgement = failed ? Verdict::Fail : passed ? Verdict::Pass : Verdict::NotJudged;
    if (notTaken) {
        r.shown = Verdict::NotMeasured;
        // A row can miss one reading and still hold a value. A value that failed settles it, but
        // one that passed does not, as the missing part is still unknown.
        r.counts = failed ? Verdict::Fail : Verdict::NotMeasured;
    } else if (overRange) {
        r.shown = Verdict::OverRange;
        // The row shows that the range was exceeded while the figures decide the test: "OL" that a
        // standard passes is shown as OverRange and counts as Pass.
        r.counts = judgement;
    } else {
        // A reading the plug-in marked not applicable stays so unless a figure judged it.
        r.counts = judgement == Verdict::NotJudged && measurement->Status() == RESULT_NOT_APPLICABLE ? Verdict::NotApplicable : judgement;
        r.shown = r.counts;
    }
    return r;
}

QVariant RunVerdict::judgedValue(const Ptr<IMeasurement>& measurement)
{
    const QVariant value = measurement->Value();
    // Tested before the number, because a reading flagged "O" may also carry one, which must not
    // be compared with a limit as if it had been measured.
    if (measurement->Flags().contains(QLatin1Char('O')) || overRangeText(value)) return QStringLiteral("OL");
    if (!value.isValid() || value.isNull() || !vb::isNumeric(value)) return {};
    // Compared as a Single, as the limits are kept; a value that reads as none is judged by no
    // standard.
    return com::valueOr(QVariant(), [&] { return QVariant(vb::cSng(value)); });
}

QString RunVerdict::outcomeName(int32_t outcome)
{
    switch (outcome) {
    case resoutcome::Complete: return {};
    case resoutcome::Stopped: return QStringLiteral("stopped");
    case resoutcome::AnalyzerError: return QStringLiteral("analyzer error");
    case resoutcome::NoReading: return QStringLiteral("no reading");
    case resoutcome::Aborted: return QStringLiteral("aborted by the operator");
    case resoutcome::Discarded: return QStringLiteral("discarded by the operator");
    case resoutcome::NotOpened: return QStringLiteral("the session with the analyzer did not open");
    case resoutcome::NotApplicable: return QStringLiteral("not applicable");
    // An unknown outcome gets the same word as an incomplete one, in step with the default of
    // outcomeVerdict.
    default: return QStringLiteral("incomplete");
    }
}

int32_t RunVerdict::outcomeOf(const Ptr<IResultData>& result, QString* text)
{
    const Ptr<IResultOutcome> outcome = result ? result.query<IResultOutcome>() : Ptr<IResultOutcome>();
    if (!outcome) return resoutcome::Complete;
    // Written only when the result has an outcome to tell; otherwise the caller's string keeps
    // what it held, so it should start empty.
    if (text) *text = outcome->OutcomeText();
    return outcome->Outcome();
}

Verdict RunVerdict::ofElement(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen) { return judge(element, chosen, nullptr); }

Verdict RunVerdict::judge(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen, Named* named)
{
    // combine does not look at None, so a null child leaves its group's verdict unchanged.
    if (!element) return Verdict::None;
    const Ptr<ITestContainer> container = element.query<ITestContainer>();
    if (!container) return judgeTest(element, chosen, named);
    QList<Verdict> verdicts;
    // The tests come before the group's own result, because the not applicable status below counts
    // only when they contributed nothing.
    for (const Ptr<ITestElement>& child : container->NewEnum()) verdicts << judge(child, chosen, named);
    // The group's own result: a summary that its figures failed, and how its tests' run ended
    // (which its tests mostly say themselves).
    if (const Ptr<IResultData> result = element->Result()) {
        const Ptr<IStandards> figures = figuresOf(element, chosen);
        const int32_t count = result->MeasurementCount();
        for (int32_t i = 1; i <= count; ++i) {
            const Ptr<IMeasurement> m = result->Measurement(QVariant(i));
            const Reading r = ofReading(m, figures);
            // Only a failure is taken from the group's own readings. A summary that passed cannot
            // stand in for its tests: a group whose tests were not performed stays NotPerformed.
            // Null measurements give None and stop here too, so m is valid below.
            if (r.counts != Verdict::Fail) continue;
            verdicts << Verdict::Fail;
            if (named) {
                named->failed << nameOf(element) + QLatin1Char(' ') + m->Key();
                for (const QString& s : r.judgedBy) addOnce(named->judging, s);
            }
        }
        QString text;
        const int32_t outcome = outcomeOf(result, &text);
        // The ending joins the list instead of being returned, so a failed test still makes a
        // stopped group Fail.
        if (const Verdict ended = outcomeVerdict(outcome); ended != Verdict::None) verdicts << ended;
        if (verdicts.isEmpty() && result->Status() == RESULT_NOT_APPLICABLE) verdicts << Verdict::NotApplicable;
        // What ended a group before its tests could say it themselves: a session that never
        // opened, an error of the run.
        if (named && (outcome == resoutcome::NotOpened || outcome == resoutcome::Incomplete) && !text.trimmed().isEmpty()) {
            // The cause is one clause of the line, without its own full stop.
            QString cause = text.trimmed();
            if (cause.endsWith(QLatin1Char('.'))) cause.chop(1);
            named->incomplete << nameOf(element) + QStringLiteral(": ") + outcomeName(outcome) + QStringLiteral(": ") + cause;
        }
        // Keeps the constructor from putting the stop down to the operator.
        if (named && outcome == resoutcome::NotOpened) named->analyzerFailed = true;
    }
    const Verdict v = combine(verdicts);
    // A group that yields nothing counts as not performed, so beside a passed group it makes the
    // whole Incomplete rather than being passed over.
    return v == Verdict::None ? Verdict::NotPerformed : v;
}

Verdict RunVerdict::judgeTest(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen, Named* named)
{
    const QString name = nameOf(element);
    const Ptr<IResultData> result = element->Result();
    // This also handles a null result; past this block result can be used without a check.
    if (!ran(result)) {
        if (result && result->Status() == RESULT_NOT_APPLICABLE) return Verdict::NotApplicable;
        if (named) named->notPerformed << name;
        return Verdict::NotPerformed;
    }
    const Ptr<IStandards> figures = figuresOf(element, chosen);
    QList<Verdict> verdicts;
    const int32_t count = result->MeasurementCount();
    for (int32_t i = 1; i <= count; ++i) {
        const Ptr<IMeasurement> m = result->Measurement(QVariant(i));
        const Reading r = ofReading(m, figures);
        // Heading rows and null measurements drop out here, so m is valid in the naming below.
        if (r.counts == Verdict::None) continue;
        verdicts << r.counts;
        // The verdict is collected before this check, so it comes out the same with and without a
        // record.
        if (!named) continue;
        for (const QString& s : r.judgedBy) addOnce(named->judging, s);
        // A failed reading is told as test and key, such as "Insulation L1". One that counts as
        // NotMeasured is not named here and shows only through the verdict.
        if (r.counts == Verdict::Fail) named->failed << name + QLatin1Char(' ') + m->Key();
        else if (r.counts == Verdict::NotJudged && r.reason.isEmpty()) named->unjudged << name + QLatin1Char(' ') + m->Key();
        else if (r.counts == Verdict::NotJudged)
            named->undecided << name + QLatin1Char(' ') + m->Key() + QStringLiteral(" (") + r.reason + QLatin1Char(')');
    }
    QString text;
    const int32_t outcome = outcomeOf(result, &text);
    // Noted before the verdict is settled, so a test that failed and was then stopped is listed in
    // both places; for a Fail, text() uses only the failed readings.
    if (named && outcome != resoutcome::Complete) {
        const QString told = text.isEmpty() ? QString() : QStringLiteral(": ") + text;
        if (outcome == resoutcome::Stopped) named->stopped << name + told;
        else if (outcome == resoutcome::Aborted) named->stopped << name + QStringLiteral(": ") + outcomeName(outcome);
        // A test that does not apply did not fail to complete; nor is the run's verdict its own.
        else if (outcome != resoutcome::NotApplicable) named->incomplete << name + QStringLiteral(": ") + outcomeName(outcome) + told;
        if (outcome == resoutcome::AnalyzerError || outcome == resoutcome::NotOpened) named->analyzerFailed = true;
    }
    // A failure stands however the run ended.
    if (verdicts.contains(Verdict::Fail)) return Verdict::Fail;
    // Here the ending replaces what the readings said: two passed readings in a stopped test give
    // Stopped.
    if (const Verdict ended = outcomeVerdict(outcome); ended != Verdict::None) return ended;
    if (result->Status() == RESULT_NOT_APPLICABLE) return Verdict::NotApplicable;
    if (verdicts.isEmpty()) {
        // Another plug-in's result that holds no reading: what it stored is all there is, and
        // nothing proves a pass.
        if (result->Status() == RESULT_FAILED) return Verdict::Fail;
        return Verdict::NotJudged;
    }
    // Pass and NotMeasured give Incomplete, Pass and NotJudged give NotJudged, Pass and
    // NotApplicable give Pass.
    const Verdict v = combine(verdicts);
    return v == Verdict::NotMeasured ? Verdict::Incomplete : v;
}

Verdict RunVerdict::combine(const QList<Verdict>& verdicts)
{
    // Indexed by the enum value: a verdict numbered above Incomplete would be written past the
    // end, so the size has to follow if one is added.
    bool any[int(Verdict::Incomplete) + 1] = {};
    for (Verdict v : verdicts) any[int(v)] = true;
    auto has = [&](Verdict v) { return any[int(v)]; };
    if (has(Verdict::Fail)) return Verdict::Fail;
    if (has(Verdict::Stopped)) return Verdict::Stopped;
    if (has(Verdict::AnalyzerError)) return Verdict::AnalyzerError;
    if (has(Verdict::Incomplete) || has(Verdict::NotMeasured)) return Verdict::Incomplete;
    const bool ran = has(Verdict::NotJudged) || has(Verdict::Pass) || has(Verdict::OverRange) || has(Verdict::NotApplicable);
    // A missing test counts against those that took place: NotPerformed beside Pass is Incomplete,
    // while NotPerformed alone stays as it is.
    if (has(Verdict::NotPerformed)) return ran ? Verdict::Incomplete : Verdict::NotPerformed;
    if (has(Verdict::NotJudged)) return Verdict::NotJudged;
    if (has(Verdict::Pass) || has(Verdict::OverRange)) return Verdict::Pass;
    if (has(Verdict::NotApplicable)) return Verdict::NotApplicable;
    return Verdict::None;
}
