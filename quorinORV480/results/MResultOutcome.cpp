#include "MResultOutcome.h"

#include "hostapi/Host.h"
#include "hostapi/IReport.h"
#include "hostapi/IXmlElement.h"

namespace MResultOutcome {

namespace {
const QString kOutcomeAttr = QStringLiteral("Outcome");
const QString kOutcomeTextAttr = QStringLiteral("OutcomeText");

int32_t rank(int32_t outcome)
{
    switch (outcome) {
    case resoutcome::Stopped: return 4;
    case resoutcome::AnalyzerError: return 3;
    case resoutcome::NoReading: return 2;
    case resoutcome::Incomplete: return 1;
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
    default: return {};
    }
}

bool known(int32_t outcome) { return outcome == resoutcome::Complete || rank(outcome) > 0; }

// Report cells hold no cell or row separators of the table markup.
} // namespace

bool Outweighs(int32_t outcome, int32_t than) { return rank(outcome) > rank(than); }

QString StateText(int32_t outcome)
{
    const QString id = stateId(outcome);
    return id.isEmpty() ? QString() : com::valueOr("MResultOutcome::StateText", QString(), [&] { return host::tr(id); });
}

void Save(const Ptr<IXmlElement>& element, int32_t outcome, const QString& text)
{
    if (!element || outcome == resoutcome::Complete) return;
    element->SetAttribute(kOutcomeAttr, QString::number(outcome));
    if (!text.isEmpty()) element->SetAttribute(kOutcomeTextAttr, text);
}

void Load(const Ptr<IXmlElement>& element, int32_t& outcome, QString& text)
{
    outcome = resoutcome::Complete;
    text.clear();
    if (!element || !element->HasAttribute(kOutcomeAttr)) return;
    bool ok = false;
    const int32_t read = element->GetAttribute(kOutcomeAttr).trimmed().toInt(&ok);
    outcome = ok && known(read) ? read : resoutcome::Incomplete;
    text = element->GetAttribute(kOutcomeTextAttr);
}

QString StoppedBeforeReadingText() { return host::tr(QStringLiteral("20875::The test was stopped before its reading was taken.")); }
QString StoppedAtReadingText() { return host::tr(QStringLiteral("20876::The test was stopped at this reading.")); }
QString NoReadingText() { return host::tr(QStringLiteral("20877::The analyzer gave no reading.")); }
QString DiscardedText() { return host::tr(QStringLiteral("20878::The reading was discarded.")); }

} // namespace MResultOutcome
