#pragma once

#include "HostDataExport.h"

#include <QString>

class CReport;
class CSequenceDocument;

// The report of a sequence document with its results, as `run --report` and `report` write it.
// Page 1 opens with the run's overall verdict and, when the run did not complete, where and why
// it ended; then the head: the run's start and end, the standards that judged a reading, the device under
// test, the analyzers, the operator and the software that ran the test. The elements follow as
// they print themselves (headings and readings with their verdicts), then a line for the tester's
// name, the date and a signature. What the document does not record reads "not recorded"; of the
// device only the fields recorded are printed, or one line when none was. Every page's foot
// carries the overall verdict and the device's asset number (else its serial number).
//
// The overall verdict is the run's one verdict (RunVerdict, as the run's last line gave it): that
// of the elements at the top level, judged by their readings and the figures their results keep,
// made STOPPED by a run the operator stopped or aborted (run state 5 or 2, unless a test's result
// says the analyzer failed: then that is why the run ended) and INCOMPLETE by a run that ended
// with an error, unless something failed. "Run stopped by the operator at TEST" names the first
// test whose result says it was stopped (IResultOutcome); without one the line names no test.
class HOSTDATA_EXPORT SequenceReport {
public:
    static const QString Title;
    static const QString NotRecorded;

    static void print(CSequenceDocument& document, CReport& report);
};
