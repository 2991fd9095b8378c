/*
 * Supplies the report's fixed words: its font family and the texts for verdicts. verdictWord has a
 * word of its own for each verdict but None, while runVerdictWord folds several verdicts into one
 * word for the whole run.
 */
#include "ReportModel.h"

namespace report {

QString fontFamily() { return QStringLiteral("DejaVu Sans"); }

// The switch has no default label, so a compiler can warn when a new Verdict lacks a word; the
// last return only serves values outside the enum.
QString verdictWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::None: return QString();
    case Verdict::Pass: return QStringLiteral("PASS");
    case Verdict::Fail: return QStringLiteral("FAIL");
    case Verdict::NotJudged: return QStringLiteral("NOT JUDGED");
    case Verdict::OverRange: return QStringLiteral("OVER RANGE");
    case Verdict::NotMeasured: return QStringLiteral("NOT MEASURED");
    case Verdict::NotPerformed: return QStringLiteral("NOT PERFORMED");
    case Verdict::NotApplicable: return QStringLiteral("NOT APPLICABLE");
    case Verdict::Stopped: return QStringLiteral("STOPPED");
    case Verdict::AnalyzerError: return QStringLiteral("ANALYZER ERROR");
    case Verdict::Incomplete: return QStringLiteral("INCOMPLETE");
    }
    return QString();
}

QString runVerdictWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass: return QStringLiteral("PASSED");
    case Verdict::Fail: return QStringLiteral("FAILED");
    case Verdict::Stopped: return QStringLiteral("STOPPED");
    case Verdict::NotJudged: return QStringLiteral("NOT JUDGED");
    case Verdict::NotApplicable: return QStringLiteral("NOT APPLICABLE");
    // Where verdictWord leaves None empty, a run always gets a word: without anything judged it
    // counts as not performed.
    case Verdict::None:
    case Verdict::NotPerformed: return QStringLiteral("NOT PERFORMED");
    // A run whose analyzer failed, or that lacks readings, did not test the device completely.
    case Verdict::OverRange:
    case Verdict::NotMeasured:
    case Verdict::AnalyzerError:
    case Verdict::Incomplete: return QStringLiteral("INCOMPLETE");
    }
    return QString();
}

} // namespace report
