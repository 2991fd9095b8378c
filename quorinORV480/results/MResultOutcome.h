#pragma once

#include "hostapi/HostTypes.h"
#include "hostapi/IResultOutcome.h"

// How the run of a result ended (resoutcome::Complete, Stopped, AnalyzerError, NoReading,
// Incomplete) as the results keep, store and print it.
namespace MResultOutcome {

// Which of two outcomes a result keeps when both happened: a stop outweighs an analyzer error,
// which outweighs no reading, which outweighs an incomplete walk; anything outweighs complete.
bool Outweighs(int32_t outcome, int32_t than);
// The translated name of the state: "Stopped", "Analyzer error", "No reading", "Incomplete";
// empty for complete.
QString StateText(int32_t outcome);

// Writes the attributes "Outcome" (the number) and "OutcomeText" (when not empty) on a result's
// element, only for an outcome that is not complete.
void Save(const Ptr<IXmlElement>& element, int32_t outcome, const QString& text);
// Reads them back: no attribute is complete (a document written before outcomes were kept); a
// number that is not an outcome, or no number, reads as incomplete, never as complete.
void Load(const Ptr<IXmlElement>& element, int32_t& outcome, QString& text);

// Why a reading is missing, translated: the operator stopped before it came; the operator stopped
// at it (it is kept); the analyzer's reply was no reading; the operator discarded it.
QString StoppedBeforeReadingText();
QString StoppedAtReadingText();
QString NoReadingText();
QString DiscardedText();

} // namespace MResultOutcome
