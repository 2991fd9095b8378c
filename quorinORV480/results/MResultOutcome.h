#pragma once

#include "hostapi/HostTypes.h"
#include "hostapi/IResultOutcome.h"

// How the run of a result ended (resoutcome::Complete, Stopped, AnalyzerError, NoReading,
// Incomplete, Aborted, Discarded, NotOpened, NotApplicable) as the results keep, store and print it.
namespace MResultOutcome {

// Which of two outcomes a result keeps when both happened: an abort outweighs a stop, which
// outweighs an analyzer error, then a session that never opened, a discarded reading, no
// reading, an incomplete walk and a test that does not apply; anything outweighs complete.
bool Outweighs(int32_t outcome, int32_t than);
// The translated name of the state: "Stopped", "Analyzer error", "No reading", "Incomplete",
// "Aborted by the operator", "Discarded by the operator", "Session not opened", "Not
// applicable"; empty for complete.
QString StateText(int32_t outcome);
// Marks the results of a run the operator aborted, at and below the element: the result of the
// test being measured (current), those the abort cut short (a run that did not complete), the
// groups above them and the element's own keep
// their readings and verdicts and read "aborted by the operator" (with AbortedText), unless the
// analyzer's error or a session that never opened ended them. Tests that completed before the
// abort and results that did not run stay as they are. Errors are skipped result by result.
void MarkAborted(const Ptr<ITestElement>& element, const Ptr<ITestElement>& current);

// Writes the attributes "Outcome" (the number) and "OutcomeText" (when not empty) on a result's
// element, only for an outcome that is not complete.
void Save(const Ptr<IXmlElement>& element, int32_t outcome, const QString& text);
// Reads them back: no attribute is complete (a document written before outcomes were kept); a
// number that is not an outcome, or no number, reads as incomplete, never as complete.
void Load(const Ptr<IXmlElement>& element, int32_t& outcome, QString& text);

// Why a reading is missing or marked, translated: the operator stopped before it came; the
// operator stopped at it (it is kept); the analyzer's reply was no reading; the operator discarded
// it (it is kept with its verdict); the operator aborted the run (its readings are kept).
QString StoppedBeforeReadingText();
QString StoppedAtReadingText();
QString NoReadingText();
QString DiscardedText();
QString AbortedText();

} // namespace MResultOutcome
