/*
 * Ranks the ways a run can end, names them, stores them as attributes of a result's element and
 * marks a whole tree of results after an abort. A group rolls its children up with Outweighs,
 * while MarkAborted walks from the played element down and writes the outcome straight into the
 * results. Save and Load treat a missing attribute as Complete, so the two must change together.
 */
#include "MResultOutcome.h"

#include "CResultData.h"
#include "CResultTestGroup.h"
#include "hostapi/Host.h"
#include "hostapi/IReport.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlElement.h"

namespace MResultOutcome {

namespace {
const QString kOutcomeAttr = QStringLiteral("Outcome");
const QString kOutcomeTextAttr = QStringLiteral("OutcomeText");

// Complete and numbers without a case share rank 0, so neither can outweigh anything. The
// comparison in Outweighs is strict: Stopped (7) replaces Incomplete (2), but between two equal
// outcomes the one already held stays, together with its text.
int32_t rank(int32_t outcome)
{
    switch (outcome) {
    case resoutcome::Aborted: return 8;
    case resoutcome::Stopped: return 7;
    case resoutcome::AnalyzerError: return 6;
    case resoutcome::NotOpened: return 5;
    case resoutcome::Discarded: return 4;
    case resoutcome::NoReading: return 3;
    case resoutcome::Incomplete: return 2;
    case resoutcome::NotApplicable: return 1;
    default: return 0;
    }
}

QString stateId(int32_t outcome)
{
    switch (outcome) {
    case resoutcome::Stopped: return QStringLiteral("20871::Stopped");
    case resoutcome::AnalyzerError: return QStringLiteral("20872::Analyzer error");
    case resoutcome::NoReading: return QStringLiteral("20873::No reading");
    case resoutcome::Incomplete: return QStringLiteral("20874::Incomplete");
    case resoutcome::Aborted: return QStringLiteral("20883::Aborted by the operator");
    case resoutcome::Discarded: return QStringLiteral("20884::Discarded by the operator");
    case resoutcome::NotOpened: return QStringLiteral("20885::Session not opened");
    case resoutcome::NotApplicable: return QStringLiteral("20886::Not applicable");
    default: return {};
    }
}

// Complete has to be tested by itself because its rank of 0 is also that of an unknown number. An
// outcome added without a rank would be read back by Load as Incomplete.
bool known(int32_t outcome) { return outcome == resoutcome::Complete || rank(outcome) > 0; }

// Report cells hold no cell or row separators of the table markup.
} // namespace

bool Outweighs(int32_t outcome, int32_t than) { return rank(outcome) > rank(than); }

QString StateText(int32_t outcome)
{
    // Complete and unknown outcomes have no id and skip the translation; a failing translation
    // also gives an empty text.
    const QString id = stateId(outcome);
    return id.isEmpty() ? QString() : com::valueOr("MResultOutcome::StateText", QString(), [&] { return host::tr(id); });
}

void Save(const Ptr<IXmlElement>& element, int32_t outcome, const QString& text)
{
    // A text set along with Complete is not stored either.
    if (!element || outcome == resoutcome::Complete) return;
    element->SetAttribute(kOutcomeAttr, QString::number(outcome));
    if (!text.isEmpty()) element->SetAttribute(kOutcomeTextAttr, text);
}

void Load(const Ptr<IXmlElement>& element, int32_t& outcome, QString& text)
{
    // Both outputs are reset first, so the caller never keeps old values when the attribute is
    // missing.
    outcome = resoutcome::Complete;
    text.clear();
    if (!element || !element->HasAttribute(kOutcomeAttr)) return;
    bool ok = false;
    const int32_t read = element->GetAttribute(kOutcomeAttr).trimmed().toInt(&ok);
    // Surrounding blanks are accepted, but "7x" fails to parse and becomes Incomplete; the stored
    // text is still read.
    outcome = ok && known(read) ? read : resoutcome::Incomplete;
    text = element->GetAttribute(kOutcomeTextAttr);
}

// Unlike StateText, these functions let a translation error through to the caller; markCutShort
// calls AbortedText inside its own skip.
QString StoppedBeforeReadingText() { return host::tr(QStringLiteral("20875::The test was stopped before its reading was taken.")); }
QString StoppedAtReadingText() { return host::tr(QStringLiteral("20876::The test was stopped at this reading.")); }
QString NoReadingText() { return host::tr(QStringLiteral("20877::The analyzer gave no reading.")); }
QString DiscardedText() { return host::tr(QStringLiteral("20878::The operator discarded the reading; it is kept with its verdict.")); }
QString AbortedText() { return host::tr(QStringLiteral("20887::The operator aborted the run; the readings taken are kept.")); }

namespace {

// Marks the results at and below the element that the abort cut short; true when it marked one.
bool markCutShort(const Ptr<ITestElement>& element, bool played, const Ptr<ITestElement>& current)
{
    if (!element) return false;
    bool below = false;
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>()) {
        const QList<Ptr<ITestElement>> children
            = com::valueOr("MResultOutcome::MarkAborted/NewEnum", QList<Ptr<ITestElement>>(), [&] { return container->NewEnum(); });
        // The recursive call stands before the "||" so that every child is visited even after one
        // was marked. Children go first because a group's own marking depends on what was found
        // below it: with one completed test and the current one, the first stays Complete, the
        // second is marked, and so is their group.
        for (const Ptr<ITestElement>& child : children) below = markCutShort(child, false, current) || below;
    }
    bool marked = false;
    com::skip("MResultOutcome::MarkAborted", [&] {
        // Generic, so that the same rules apply to both result classes below; a result of another
        // class is left unmarked.
        const auto mark = [&](auto& result) {
            const int32_t outcome = result->Outcome();
            // What the analyzer said ended the result, and the abort came after it.
            if (!result->Performed() || outcome == resoutcome::AnalyzerError || outcome == resoutcome::NotOpened) return;
            // A test that completed before the abort keeps its own record: only the test the abort
            // ended, what it cut short, the groups above them and the element played say so.
            if (!played && !below && outcome == resoutcome::Complete && !com::sameObject(element, current)) return;
            // Replaces any other earlier outcome, even Discarded, with its text.
            result->setOutcome(resoutcome::Aborted, AbortedText());
            marked = true;
        };
        const Ptr<IResultData> result = element->Result();
        if (const Ptr<CResultData> data = result.query<CResultData>()) mark(data);
        else if (const Ptr<CResultTestGroup> group = result.query<CResultTestGroup>()) mark(group);
    });
    // Marks found below are still passed up when this element's own result was not marked or
    // raised an error.
    return marked || below;
}

} // namespace

void MarkAborted(const Ptr<ITestElement>& element, const Ptr<ITestElement>& current) { markCutShort(element, true, current); }

} // namespace MResultOutcome
