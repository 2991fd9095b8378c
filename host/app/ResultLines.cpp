#include "ResultLines.h"

#include "host/data/ElementIdentity.h"
#include "host/services/ReadingText.h"
#include "host/services/ReportModel.h"
#include "host/services/RunVerdict.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultOutcome.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandardJudgement.h"
#include "hostapi/ITestContainer.h"
#include "platform/Vb.h"

#include <algorithm>

namespace {

using report::Verdict;

// A reading as the report prints it: with the digits its format keeps (the analyzer's).
QString shownValue(const Ptr<IMeasurement>& m)
{
    const QVariant v = m->Value();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return v.toString();
    const QString format = m->ValueFormat();
    return format.isEmpty() ? QString::number(d, 'g', 6) : vb::format(d, format);
}

bool flagged(const Ptr<IMeasurement>& m, char flag) { return m->Flags().contains(QLatin1Char(flag)); }

QString testName(const Ptr<ITestElement>& element)
{
    const Ptr<IElementInfo> info = element->Info();
    return info ? info->Name() : QString();
}

// One line of a reading: for its first standard with its name and value, for each further
// standard the limit and verdict alone.
struct Line {
    QString verdict, name, value, unit, limit, standard, note;
};

// The width of the longest text of a column.
template <class F> qsizetype widest(const QList<Line>& lines, F field)
{
    qsizetype w = 0;
    for (const Line& l : lines) w = std::max(w, field(l).size());
    return w;
}

// The reading's verdict by one standard, judged by that standard's own figures.
Line judged(const Ptr<IMeasurement>& m, const Ptr<IStandard>& standard, const QString& unit)
{
    Line line;
    line.standard = standard->Name();
    const Ptr<ILimit> limit = standard->Limits() ? standard->Limits()->ItemByKey(m->LimitKey()) : Ptr<ILimit>();
    const bool figures = limit && (limit->HasValue(0) || limit->HasValue(1));
    line.limit = figures ? ReadingText::limit(limit->HasValue(0) ? QString::number(limit->Value(0)) : QString(),
                     limit->HasValue(1) ? QString::number(limit->Value(1)) : QString(), unit)
                         : QStringLiteral("no limit");
    Verdict v = Verdict::NotJudged;
    if (flagged(m, 'N') && !m->Value().isValid()) {
        v = Verdict::NotMeasured;
    } else if (figures) {
        QString reason;
        const int32_t said = judgeByStandard(standard, m->LimitKey(), RunVerdict::judgedValue(m), reason);
        // Over range, the value reads OL; the verdict is what the standard made of it.
        if (!reason.isEmpty()) line.note = QStringLiteral("(") + reason + QLatin1Char(')');
        else if (said == STANDARD_PASSED || said == STANDARD_FAILED) v = said == STANDARD_PASSED ? Verdict::Pass : Verdict::Fail;
    }
    line.verdict = report::verdictWord(v);
    return line;
}

} // namespace

ResultLines::ResultLines(Ptr<IStandards> standards, QTextStream& out) : m_standards(std::move(standards)), m_out(out) { }

QString ResultLines::of(const Ptr<ITestElement>& test, const Ptr<IResultData>& result, const Ptr<IStandards>& standards)
{
    const QString name = testName(test);
    // The figures the readings were judged by, kept with the result.
    const Ptr<IStandards> figures = RunVerdict::figuresOf(test, standards);
    QList<Ptr<IMeasurement>> readings;
    QStringList keys;
    for (int32_t i = 1; i <= result->MeasurementCount(); ++i) {
        if (const Ptr<IMeasurement> m = result->Measurement(QVariant(i))) {
            readings << m;
            keys << m->Key();
        }
    }
    QList<Line> lines;
    for (const int i : ReadingText::inModuleOrder(keys)) {
        const Ptr<IMeasurement>& m = readings[i];
        // A lead's reading stands under its module's name.
        // The test's one reading that bears the test's own name is not named again.
        QString reading = (m->Key().contains(QLatin1Char('#')) ? QStringLiteral("  ") : QString()) + m->Description().trimmed();
        if (reading == name) reading.clear();
        // A heading row of a module's leads carries no reading.
        if (m->LimitKey().startsWith(QLatin1String("::_"))) {
            Line heading;
            heading.name = reading;
            lines << heading;
            continue;
        }
        const QString unit = m->Unit().trimmed();
        // A reading over the analyzer's range reads "OL", never as the number that stands for it.
        QString value = shownValue(m);
        if (flagged(m, 'N') && !m->Value().isValid()) value = QStringLiteral("—");
        else if (flagged(m, 'O')) value = QStringLiteral("OL");
        const QString discarded = flagged(m, 'D') ? QStringLiteral("(discarded by the operator)") : QString();
        bool first = true;
        for (const Ptr<IStandard>& s : standards->NewEnum()) {
            const Ptr<IStandard> own = figures->Item(0, s->Source(), s->Name());
            Line line;
            if (own) {
                line = judged(m, own, unit);
            } else {
                line.verdict = report::verdictWord(Verdict::NotJudged);
                line.limit = QStringLiteral("no limit");
                line.standard = s->Name();
            }
            if (first) {
                line.name = reading;
                line.value = value;
                line.unit = unit;
                if (!discarded.isEmpty()) line.note = (line.note + QLatin1Char(' ') + discarded).trimmed();
            }
            lines << line;
            first = false;
        }
        // No standard chosen: the reading as it stands, judged by nothing.
        if (first) {
            Line line;
            line.verdict = report::verdictWord(RunVerdict::ofReading(m, figures).shown);
            line.name = reading;
            line.value = value;
            line.unit = unit;
            line.note = discarded;
            lines << line;
        }
    }

    QString text;
    if (!lines.isEmpty()) {
        const qsizetype verdictWidth = std::max<qsizetype>(widest(lines, [](const Line& l) { return l.verdict; }), 4);
        const qsizetype nameWidth = widest(lines, [](const Line& l) { return l.name; });
        const qsizetype valueWidth = widest(lines, [](const Line& l) { return l.value; });
        const qsizetype unitWidth = widest(lines, [](const Line& l) { return l.unit; });
        const qsizetype limitWidth = widest(lines, [](const Line& l) { return l.limit; });
        text += name + QLatin1Char('\n');
        for (const Line& l : std::as_const(lines)) {
            QString row = QStringLiteral("  ") + l.verdict.leftJustified(verdictWidth) + QStringLiteral("  ")
                + l.name.leftJustified(nameWidth) + QStringLiteral("  ") + l.value.rightJustified(valueWidth) + QLatin1Char(' ')
                + l.unit.leftJustified(unitWidth) + QStringLiteral("  ") + l.limit.leftJustified(limitWidth) + QStringLiteral("  ")
                + l.standard;
            if (!l.note.isEmpty()) row += QLatin1Char(' ') + l.note;
            text += row.trimmed().prepend(QStringLiteral("  ")) + QLatin1Char('\n');
        }
    }
    QString told;
    const int32_t outcome = RunVerdict::outcomeOf(result, &told);
    if (outcome != resoutcome::Complete)
        text += name + QStringLiteral(": ") + RunVerdict::outcomeName(outcome) + (told.isEmpty() ? QString() : QStringLiteral(": ") + told)
            + QLatin1Char('\n');
    return text;
}

void ResultLines::print(const Ptr<ITestElement>& test)
{
    // A result that cannot be read prints nothing here; the report and the last line still judge it.
    QString text;
    com::skip("ResultLines::print", [&] {
        if (const Ptr<IResultData> result = test->Result()) text = of(test, result, m_standards);
    });
    const com::Unknown identity = hostdata::elementIdentity(test);
    if (text.isEmpty() || m_printed.value(identity.get()) == text) return;
    if (!m_printed.contains(identity.get())) m_keep << identity;
    m_printed.insert(identity.get(), text);
    m_out << text;
    m_out.flush();
}

void ResultLines::updated(const Ptr<ITestElement>& element)
{
    if (!element) return;
    const bool group = bool(element.query<ITestContainer>());
    if (m_pending && (group || !hostdata::sameElement(m_pending, element))) {
        print(m_pending);
        m_pending = nullptr;
    }
    if (!group) m_pending = element;
}

void ResultLines::finish(const QList<Ptr<ITestElement>>& elements)
{
    if (m_pending) print(m_pending);
    m_pending = nullptr;
    std::function<void(const Ptr<ITestElement>&)> walk = [&](const Ptr<ITestElement>& e) {
        if (const Ptr<ITestContainer> c = e.query<ITestContainer>()) {
            for (const Ptr<ITestElement>& child : c->NewEnum()) walk(child);
            return;
        }
        print(e);
    };
    for (const Ptr<ITestElement>& e : elements) walk(e);
}
