/*
 * Fills a table with test results: a row for each test or group and, where needed, rows for
 * modules, single leads or class totals. Rows are identified by a text key, which AddTestElement
 * composes to find or append the row. AddResult decides which rows a test needs and calls one of
 * three builders; these create and blank rows, then find each reading's row by key for
 * ShowMeasurement to fill. ShowResults walks the test tree, and HighlightTestElement follows a run
 * with m_running and m_current. Initialize has to supply the module setup first, as no module rows
 * are built without it.
 */
#include "XResultView.h"

#include "hostapi/Host.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "platform/Vb.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/core/RunContext.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/MResultOutcome.h"
#include "quorinORV480/results/ResultListDelegate.h"
#include "quorinORV480/results/ResultListModel.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <optional>

namespace {
// The plain marks become part of row keys and are searched for in reading keys, while the numbered
// pair below goes through translated() and is used in captions alone. Keeping them apart lets a
// row be found again in whatever language its caption is shown.
const QString kFloating = QStringLiteral(" (F)");
const QString kEarthed = QStringLiteral(" (E)");
const QString kFloatingText = QStringLiteral("20794:: (F)");
const QString kEarthedText = QStringLiteral("20795:: (E)");
// Compared with the AppliedParts option. This value asks for floating and earthed readings, which
// is why the builders make two passes or twin rows for it.
constexpr int32_t kAppliedBoth = 2;
constexpr int32_t kAllLeads = 1;

QString translated(const QString& text)
{
    return com::valueOr("XResultView::translated", QString(), [&] { return host::tr(text); });
}

bool has(const QString& key, const QString& text) { return key.contains(text, Qt::CaseInsensitive); }

// The text between the key's leading "::" and the next "::"; nullopt when there is none.
std::optional<QString> modulePart(const QString& key)
{
    // The search starts at 2 to step over the leading mark. For example, ::7::LA#3 gives 7, while
    // ::7 has no second mark and gives no value at all, which AddResultRows takes as a sign to
    // keep the part it had before.
    const qsizetype end = key.indexOf(QStringLiteral("::"), 2);
    if (key.size() < 2 || end < 0) return std::nullopt;
    return key.mid(2, end - 2);
}

// The text after the key's first "#" (the whole key without one).
QString leadPart(const QString& key)
{
    const qsizetype at = key.indexOf(QLatin1Char('#'));
    // For ::7::LA#3 this is 3. The text has to equal the lead key that a builder composed, so for
    // the third lead of a group's second member, read in one pass, the key has to end in 2@3 after
    // the sign.
    return at < 0 ? key : key.mid(at + 1);
}

// The state of a result whose run did not complete ("Stopped", "Analyzer error", ...); empty for a
// complete one.
QString outcomeState(const Ptr<IResultData>& result)
{
    return com::valueOr("XResultView::outcomeState", QString(), [&] {
        const Ptr<IResultOutcome> outcome = result.query<IResultOutcome>();
        return outcome ? MResultOutcome::StateText(outcome->Outcome()) : QString();
    });
}

bool isLeadTest(int32_t id) { return testid::isModuleTest(id); }

// The element's test-group configuration; an error reads as none.
Ptr<CConfigTestGroup> groupConfigOrNone(const Ptr<ITestElement>& element)
{
    return com::valueOr("XResultView::groupConfigOf", Ptr<CConfigTestGroup>(),
        [&] { return element ? element->Configuration().query<CConfigTestGroup>() : Ptr<CConfigTestGroup>(); });
}

// The number of members of a group entry, at least 1. Counted as members: a member's name may
// hold the ";" that its group's tool tip puts between members.
int32_t memberCount(const Ptr<CModule>& group)
{
    // An entry that yields no group and a group without members both count as 1, so loops over
    // members run at least once and tests for two or more members stay false.
    const Ptr<CModuleGroup> g = CModuleGroup::from(group);
    return std::max(g ? g->Count() : 0, 1);
}

// The units of a setup entry that get rows: the module itself, or each member of a group (keyed
// "group$member", lead rows prefixed with the member's place "j@").
struct Unit {
    QString key, text, prefix;
    bool member;
};

QList<Unit> unitsOf(const Ptr<CModuleSetup>& setup, const Ptr<CModule>& entry, int32_t position)
{
    QList<Unit> units;
    if (!entry->IsGroup()) {
        units << Unit {QString::number(entry->ID()), entry->code(), QString(), false};
        return units;
    }
    // For a group with id 3 whose members have the ids 4 and 9, the keys are 3$4 and 3$9 and the
    // prefixes 1@ and 2@. A member that can't be fetched is left out, and those after it keep
    // their own place number.
    const int32_t members = memberCount(entry);
    for (int32_t j = 1; j <= members; ++j)
        com::skip("XResultView::unitsOf", [&] {
            if (const Ptr<CModule> member = MModuleUtils::GetModule(setup, position, j))
                units << Unit {QString::number(entry->ID()) + QLatin1Char('$') + QString::number(member->ID()), member->code(),
                    QString::number(j) + QLatin1Char('@'), true};
        });
    return units;
}

} // namespace

XResultView::XResultView(QWidget* parent) :
    QWidget(parent), m_list(new QTableView(this)), m_model(new ResultListModel(this)), m_limitTables(std::make_unique<LimitTables>())
{
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setItemDelegate(new ResultListDelegate(m_list));
    // An item view's mouse events arrive at its viewport, so the filter sits there and not on the
    // table itself.
    m_list->viewport()->installEventFilter(this);
    CreateColumns();
    m_naText = translated(QStringLiteral("20343::NA"));
    m_model->setVerdictTexts({translated(QStringLiteral("20346::Not judged")), translated(QStringLiteral("20351::Pass")),
        translated(QStringLiteral("20352::Fail")), translated(QStringLiteral("20882::Not measured")),
        translated(QStringLiteral("20891::Incomplete")), translated(QStringLiteral("20892::Measuring")),
        translated(QStringLiteral("20896::Stopped"))});
}

XResultView::~XResultView() = default;

Ptr<CModuleSetup> XResultView::moduleSetup() const { return m_setup; }

namespace {
// Design widths of the columns in pixels (twips at 15 twips per pixel); the verdict column's is
// its own, for "Not judged".
constexpr int kColumnWidths[6] = {3690 / 15, 1440 / 15, 1250 / 15, 1000 / 15, 1000 / 15, 1000 / 15};
// Room beside a cell's text: the list's cell margins and a little air.
constexpr int kCellMargin = 12;
// ShowMeasurement's mark for a row whose reading was not taken (no measurement status).
constexpr int32_t kNotMeasuredRow = -2;
} // namespace

void XResultView::CreateColumns()
{
    m_list->hide();
    const char* columns[] = {"20340::Test", "20342::Module", "231::Value", "232::High limit", "233::Low limit", "20345::Verdict"};
    QStringList captions;
    for (const char* caption : columns) captions << translated(QString::fromLatin1(caption));
    m_model->setCaptions(captions);
    // The figures and verdicts are as wide as their longest usual text, so that the columns stay
    // put while a run fills them.
    // Measured in the widest type a row takes: bold (groups) and italic (not judged).
    const QFontMetrics fm(widestFont());
    const QFontMetrics header = m_list->horizontalHeader()->fontMetrics();
    const QString samples[4] = {QStringLiteral("8888.888  µA AC+DC"), QStringLiteral("8888.8 µA AC+DC"), QStringLiteral("8888.8 µA AC+DC"),
        translated(QStringLiteral("20882::Not measured"))};
    for (int c = 0; c < 4; ++c) {
        const int text = std::max(fm.horizontalAdvance(samples[c]), header.horizontalAdvance(captions.value(c + 2)) + 8);
        // Entry c stands for column c + 2. A sample 90 pixels wide needs 102 with the margin, so
        // in the Value column it wins over the design width of 1250 / 15 = 83; a text of 60 pixels
        // would leave the 83.
        m_fixedWidths[c] = std::max(kColumnWidths[c + 2], text + kCellMargin);
    }
    for (int c = 0; c < 6; ++c) m_list->setColumnWidth(c, c < 2 ? kColumnWidths[c] : m_fixedWidths[c - 2]);
    m_list->show();
}

QFont XResultView::widestFont() const
{
    QFont font = m_list->font();
    font.setBold(true);
    font.setItalic(true);
    return font;
}

int XResultView::preferredWidth() const
{
    // Takes the design widths of Test and Module, 246 + 96, but the present widths of the other
    // four columns, so the answer grows once SetCellText has widened one. Frame and scroll bar are
    // added so that neither takes room from the columns.
    int width = kColumnWidths[0] + kColumnWidths[1];
    for (const int w : m_fixedWidths) width += w;
    return width + 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}

bool XResultView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The signal carries number codes: left 1, right 2, middle 4 and 0 for another button. The
        // modifiers below are bits that add up, so Shift with Alt gives 5.
        const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 0;
        int shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (e->modifiers() & Qt::ControlModifier) shift |= 2;
        if (e->modifiers() & Qt::AltModifier) shift |= 4;
        emit MouseDown(button, shift, float(e->position().x()), float(e->position().y()));
    }
    // The base filter returns false, so the press still reaches the table and selects a row.
    return QWidget::eventFilter(watched, event);
}

void XResultView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list has to get its new size before fitColumns runs, because that measures the viewport.
    m_list->setGeometry(0, 0, width(), height());
    fitColumns();
}

// The value, limit and verdict columns keep their width; the Test and Module columns share what
// is left in their own proportion, growing with the list and giving way down to a third of their
// design widths (the list scrolls sideways below that).
void XResultView::fitColumns()
{
    const int kTest = kColumnWidths[0], kModule = kColumnWidths[1];
    int fixed = 0;
    for (int c = 2; c < 6; ++c) {
        m_list->setColumnWidth(c, m_fixedWidths[c - 2]);
        fixed += m_fixedWidths[c - 2];
    }
    // With a viewport of 600 and fixed columns of 281, the rest is 319; Test gets 319 * 246 / 342
    // = 229 and Module the remaining 90. Giving Module the difference instead of its own quotient
    // keeps the pixel that integer division would lose. The lower bound here is 342 / 3 = 114.
    const int rest = std::max(m_list->viewport()->width() - fixed, (kTest + kModule) / 3);
    const int test = rest * kTest / (kTest + kModule);
    m_list->setColumnWidth(0, test);
    m_list->setColumnWidth(1, rest - test);
}

// ---- rows and cells ----

int XResultView::AddTestElement(const Ptr<ITestElement>& element, const QString& moduleKey, const QString& rowText, const QString& leadKey,
    bool noAdd1, bool noAdd2, int earthMark)
{
    // Finds the row for an element, module and lead, or appends it, and returns its index. The
    // answer is -1 for an error and for a row that is missing when adding is not allowed. A row
    // that exists is returned as it is, since rowText serves only a new one.
    return com::valueOr("XResultView::AddTestElement/ID", -1, [&]() -> int {
        // Element 12 with module 3 and lead 2 becomes ::12@3::2, without the lead ::12@3 and
        // without either ::12. A lead without a module leaves the key empty. The mark is added
        // last, as in ::12@3 (F).
        QString key = QStringLiteral("::") + QString::number(element->ID());
        if (!moduleKey.isEmpty() && leadKey.isEmpty()) key += QLatin1Char('@') + moduleKey;
        else if (!moduleKey.isEmpty()) key += QLatin1Char('@') + moduleKey + QStringLiteral("::") + leadKey;
        else if (!leadKey.isEmpty()) key.clear();
        if (earthMark == 2) key += kEarthed;
        else if (earthMark == 1) key += kFloating;
        const int found = m_model->find(key);
        if (found >= 0) return found;
        // Either flag turns the call into a mere lookup. They are tested after the search, so that
        // a row already there is still returned.
        if (noAdd1 || noAdd2) return -1;

        const bool moduleOnly = !moduleKey.isEmpty() && leadKey.isEmpty();
        const bool both = !moduleKey.isEmpty() && !leadKey.isEmpty();
        const Ptr<IElementInfo> info = element->Info();
        const QString testType = info->TestType();
        const QString parameter = info->Parameter();
        const bool container = bool(element.query<ITestContainer>());
        QString text;
        if (container) {
            text = info->Name();
        } else {
            bool sameType = false;
            com::skip("XResultView::AddTestElement/Parent", [&] {
                const Ptr<ITestElement> parent = element->Parent();
                sameType = parent && parent->Info()->TestType() == testType;
            });
            // Under a parent of the same test type the texts step in by 3, 6 and 9 spaces for the
            // test, its modules and their leads. HighlightTestElement looks for the 6 and the 9,
            // so these widths can't be changed here alone.
            if (sameType)
                text = both      ? QString(9, QLatin1Char(' ')) + rowText
                    : moduleOnly ? QString(6, QLatin1Char(' ')) + rowText
                                 : QStringLiteral("   ") + parameter;
        }
        if (text.isEmpty()) {
            // Reached when the parent has another type or could not be read, or when a container
            // has no name. Modules then step in by 3 spaces and leads by 6; with an empty
            // parameter the bare test type stays as the text, whatever rowText says.
            text = testType;
            if (!parameter.isEmpty())
                text = both      ? QString(6, QLatin1Char(' ')) + rowText
                    : moduleOnly ? QStringLiteral("   ") + rowText
                                 : testType + QStringLiteral(" - ") + parameter;
        }
        ResultListModel::Row row;
        row.key = key;
        row.text = text;
        row.toolTip = testType;
        row.element = element;
        row.bold = container;
        for (QString& cell : row.cells) cell = QStringLiteral(" ");
        return m_model->append(std::move(row));
    });
}

void XResultView::SetCellText(int row, const QString& key, const QString& text, const QString& toolTip)
{
    const int cell = ResultListModel::cellOf(key);
    m_model->setCell(row, cell, text, toolTip);
    // A value with its unit, or a limit, wider than its column widens the column, so that the
    // unit is never cut off; the columns start at their given widths and never shrink.
    if (cell < ResultListModel::VAL || text.isEmpty()) return;
    // Measured in the same bold italic font as in CreateColumns, so that the two widths compare.
    // The wider column is paid for by Test and Module, because fitColumns hands those two only
    // what the others leave.
    const int needed = QFontMetrics(widestFont()).horizontalAdvance(text) + kCellMargin;
    int& width = m_fixedWidths[cell - ResultListModel::VAL];
    if (needed <= width) return;
    width = needed;
    fitColumns();
}

void XResultView::SetRowColor(int row, int32_t color)
{
    if (row < 0) return;
    m_model->setColor(row, color);
}

void XResultView::showVerdict(int row, int32_t status)
{
    if (row < 0) return;
    switch (status) {
    case RESULT_FAILED: m_model->setColor(row, Red, ResultListModel::Failed); break;
    case RESULT_PASSED: m_model->setColor(row, Black, ResultListModel::Passed); break;
    case RESULT_NOT_PERFORMED: m_model->setColor(row, Amber, ResultListModel::NotJudged); break;
    // A status without a case, such as NoVerdict for a row that has nothing to judge, ends here:
    // black, with no verdict passed to the model.
    default: m_model->setColor(row, Black); break;
    }
}

void XResultView::showResultVerdict(int row, const Ptr<IResultData>& result)
{
    // A row that shows a reading says that reading's verdict.
    if (row < 0 || row >= m_model->count() || !result || m_model->row(row).shown) return;
    com::skip("XResultView::showResultVerdict", [&] {
        const int32_t status = result->Status();
        // A result that can't report an outcome counts as complete, so its pass is shown as it
        // stands.
        int32_t outcome = resoutcome::Complete;
        if (const Ptr<IResultOutcome> o = result.query<IResultOutcome>()) outcome = o->Outcome();
        const bool ended = outcome != resoutcome::Complete && outcome != resoutcome::NotApplicable;
        // A failure stands however the run ended; a pass only when the run reached every reading.
        if (status == RESULT_FAILED || (status == RESULT_PASSED && !ended)) {
            showVerdict(row, status);
            return;
        }
        // The test whose readings are being taken is not judged yet: it is running.
        if (m_running && m_current && com::sameObject(m_model->row(row).element, m_current)) {
            m_model->setColor(row, Black, ResultListModel::Running);
            return;
        }
        // A test or group whose run did not complete says so, as the report's heading does: the
        // operator's stop or abort as stopped, a reading discarded or not taken as incomplete;
        // one that does not apply shows its "NA".
        if ((status == RESULT_NOT_PERFORMED || status == RESULT_PASSED) && ended) {
            const bool stopped = outcome == resoutcome::Stopped || outcome == resoutcome::Aborted;
            m_model->setColor(row, Amber, stopped ? ResultListModel::Stopped : ResultListModel::Incomplete);
            return;
        }
        // Readings not judged: a test's result with readings that is neither passed nor failed.
        if (status == RESULT_NOT_PERFORMED && result->MeasurementCount() > 0 && result.query<CResultData>()) showVerdict(row, status);
    });
}

void XResultView::setRunning(bool running)
{
    // The flag changes before AddResult is called, because showResultVerdict would otherwise mark
    // m_current as running once more. m_current is dropped only after that call, since it names
    // the test to refresh.
    m_running = running;
    // The test that was running shows its verdict now.
    if (!running && m_current) AddResult(m_current);
    if (!running) m_current = nullptr;
}

void XResultView::ShowMeasurement(int row, const Ptr<IResultData>& result, int32_t index, int32_t index2)
{
    if (row < 0 || !result) return;
    int32_t verdict = ResultListModel::NoVerdict;
    QString reason;
    com::skip("XResultView::ShowMeasurement/MeasurementCount", [&] {
        // Index 0 means the last reading, another value names one counted from 1, and index2 wins
        // over both when it is not 0. AddResult passes 0 and 1 to get the first reading with the
        // module's name in its cell. For k and 0, as the builders pass for a reading's own row,
        // the name goes only into the tool tip, because the row's text already tells the module.
        int32_t n = index == 0 ? result->MeasurementCount() : index;
        if (index2 != 0) n = index2;
        const Ptr<CMeasurement> m = result->Measurement(QVariant(n)).query<CMeasurement>();
        if (!m) {
            // A reading that is no CMeasurement can't be displayed. A failed result still marks
            // the row as failed, while other statuses leave it without a verdict.
            verdict = result->Status() == RESULT_FAILED ? RESULT_FAILED : ResultListModel::NoVerdict;
            return;
        }
        QString moduleText;
        com::skip("XResultView::ShowMeasurement/TestCode", [&] {
            const int32_t id = m->TestCode();
            if (id > 0 && m_setup)
                if (const Ptr<CModule> module = m_setup->Item(0, id)) moduleText = module->code();
        });
        // Recorded before the limits are looked up, because ShowLimitsInRow takes the limit key
        // and the unit from it. It also makes showResultVerdict pass this row over from now on.
        m_model->setShown(row, m);
        nameWorstLead(row, m);
        if (index != 0) SetCellText(row, QStringLiteral("MOD"), QString(), moduleText);
        else SetCellText(row, QStringLiteral("MOD"), moduleText, moduleText);
        QString value, tip;
        // The order matters: the over-range flag wins over a missing value, and only a reading
        // that neither of the first two cases takes is formatted as a figure.
        if (m->flags().contains(QLatin1Char('O'))) {
            // Over range reads as the analyzer shows it, here as in the report and on the terminal.
            value = QStringLiteral("OL");
            tip = translated(QStringLiteral("20344::Overflow"));
        } else if (m->noReading() && !m->value().isValid()) {
            // A reading that was not taken is shown as such, never as a value.
            value = translated(QStringLiteral("20880::not measured"));
            tip = m->ToolTipText();
        } else {
            com::skip("XResultView::ShowMeasurement/valueType", [&] {
                if (m->valueType() == MEASUREMENT_VALUE_VERDICT || m->valueType() == MEASUREMENT_VALUE_RAW) value = vb::cStr(m->Value());
                else value = vb::format(vb::cDbl(m->value()), m->valueFormat()) + QStringLiteral("  ") + m->unit();
            });
            // The tip takes the bare figure here, before a remark such as incomplete is added to
            // the cell; the reading's notes are appended to it afterwards.
            tip = value;
            // A row that holds a reading while another of its readings was not taken.
            if (m->noReading()) value += QStringLiteral(" (") + translated(QStringLiteral("20881::incomplete")) + QLatin1Char(')');
            else if (m->discarded()) value += QStringLiteral(" (") + translated(QStringLiteral("20893::discarded")) + QLatin1Char(')');
            // That, and why a reading with figures was not judged.
            if (const QString notes = m->ToolTipText(); !notes.isEmpty()) tip += QLatin1Char(' ') + notes;
        }
        SetCellText(row, QStringLiteral("VAL"), value, tip);
        ShowLimitsInRow(row);
        verdict = m->status();
        // The reason is taken while the status is still the reading's own, since the two rules
        // below may replace the verdict. The last of them leaves RESULT_FAILED alone, so a failure
        // is not turned into a reading not measured.
        if (verdict == RESULT_NOT_PERFORMED) reason = m->notJudgedReason();
        // A module's heading row (class "_") holds no reading: its leads' rows carry the verdicts.
        if (m->limitKey().startsWith(QStringLiteral("::_"))) verdict = ResultListModel::NoVerdict;
        // A reading not taken was never judged: its row says so rather than "not judged".
        if (m->noReading() && !m->value().isValid() && verdict != RESULT_FAILED) verdict = kNotMeasuredRow;
    });
    // showVerdict has no case for kNotMeasuredRow, so that code is turned into the model's verdict
    // here. Afterwards the verdict cell's present text is written back just to attach the reason
    // as its tool tip, which is why that step has to follow this one.
    if (verdict == kNotMeasuredRow) m_model->setColor(row, Amber, ResultListModel::NotMeasured);
    else showVerdict(row, verdict);
    // The verdict says why a reading with figures was not judged.
    if (row < m_model->count()) m_model->setCell(row, ResultListModel::VER, m_model->row(row).cells[ResultListModel::VER], reason);
}

void XResultView::nameWorstLead(int row, const Ptr<CMeasurement>& m)
{
    // A module's row that keeps the worst of its leads takes the reading's description, which
    // names the lead that gave it ("ECG (worst of 5 leads: LA)").
    const QString text = m_model->row(row).text;
    qsizetype indent = 0;
    while (indent < text.size() && text.at(indent) == QLatin1Char(' ')) ++indent;
    const QString name = text.mid(indent);
    // The row may already name an earlier worst lead, so its name is cut at the first bracket
    // before comparing. From "ECG (worst of 5 leads: LA)" the base is ECG, and a description that
    // names RA instead replaces the text with the indent kept. A description that does not start
    // with the base and a bracket changes nothing.
    const QString base = name.section(QStringLiteral(" ("), 0, 0);
    const QString description = m->description();
    if (base.isEmpty() || description == name || !description.startsWith(base + QStringLiteral(" ("))) return;
    m_model->setRowText(row, text.left(indent) + description);
}

void XResultView::ShowLimitsInRow(int row)
{
    if (row < 0 || row >= m_model->count()) return;
    com::skip("XResultView::ShowLimitsInRow/row", [&] {
        const ResultListModel::Row& r = m_model->row(row);
        if (!r.element) return;
        const Ptr<ILimitData> limits = r.element->Limits();
        if (!limits) return;
        const Ptr<IStandards> standards = limits->Standards();
        const Ptr<IStandard> standard = standards ? standards->Item(0, m_standardSource, m_standardName) : Ptr<IStandard>();
        // Without a matching standard both limit cells are blanked, also in a row that holds no
        // reading yet.
        if (!standard) {
            SetCellText(row, QStringLiteral("HIL"), QStringLiteral(" "), QString());
            SetCellText(row, QStringLiteral("LOL"), QStringLiteral(" "), QString());
            return;
        }
        // Without a reading there is no limit key to look up, so the cells stay as they are.
        if (!r.shown) return;
        // The present texts go in as defaults, because GetLimitTexts leaves both untouched when
        // the standard has no limit list.
        QString high = r.cells[ResultListModel::HIL];
        QString low = r.cells[ResultListModel::LOL];
        GetLimitTexts(standard, r.shown, high, low);
        const QString name = standard->Name();
        SetCellText(row, QStringLiteral("HIL"), high, name);
        SetCellText(row, QStringLiteral("LOL"), low, name);
    });
}

// The high and low limits of one standard per limit key, read from its limit list once: the
// lowest high and the highest low limit of the items with that key.
struct XResultView::LimitTables {
    struct Limits {
        std::optional<float> high, low;
    };
    struct Table {
        Ptr<IStandard> standard; // held, so that its address names no other standard meanwhile
        bool listed = false; // false: the standard gives no limit list
        QHash<QString, Limits> byKey;
    };
    QHash<const IStandard*, Table> tables;
    int depth = 0;

    const Table& of(const Ptr<IStandard>& standard)
    {
        // Tables are found by the standard's address. A standard without a limit list is stored
        // too, with listed false, so that it is asked for its list only once in a fill.
        const auto found = tables.constFind(standard.get());
        if (found != tables.cend()) return *found;
        Table t;
        t.standard = standard;
        com::skip("XResultView::ShowLimitsInRow/Limits", [&] {
            const Ptr<ILimitList> list = standard->Limits();
            if (!list) return;
            const QList<Ptr<ILimit>> items = list->NewEnum();
            t.listed = true;
            for (const Ptr<ILimit>& item : items) {
                // Each item is guarded on its own, so one that fails costs only its own limits and
                // not the rest of the table.
                com::skip("XResultView::ShowLimitsInRow/Key", [&] {
                    Limits& l = t.byKey[item->Key()];
                    // Index 0 is the high limit and index 1 the low one. Two items of the same key
                    // with highs 100 and 50 and lows 1 and 2 leave 50 and 2, the narrowest range;
                    // a side that no item sets stays empty.
                    if (item->HasValue(0) && (!l.high || item->Value(0) < *l.high)) l.high = item->Value(0);
                    if (item->HasValue(1) && (!l.low || item->Value(1) > *l.low)) l.low = item->Value(1);
                });
            }
        });
        // The reference points into the hash, so it must not be kept past the next insert or
        // clear. GetLimitTexts copies the limits out at once.
        return *tables.insert(standard.get(), std::move(t));
    }
};

// One fill of the list: the limit tables read in it live until the outermost fill ends, so that
// limits edited between fills are read afresh.
class XResultView::FillScope {
public:
    // Fills nest: ShowResults opens one, and the AddResult and GetLimitTexts calls inside it open
    // more. The depth is counted in the tables they share, so an inner scope can end without
    // dropping what the outer fill still uses.
    explicit FillScope(const XResultView& view) : m_tables(*view.m_limitTables) { ++m_tables.depth; }
    ~FillScope()
    {
        if (--m_tables.depth == 0) m_tables.tables.clear();
    }
    // A copy would count the depth down at its end without ever having counted it up.
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    LimitTables& m_tables;
};

void XResultView::GetLimitTexts(const Ptr<IStandard>& standard, const Ptr<CMeasurement>& m, QString& high, QString& low) const
{
    // Opened here as well for a call outside a larger fill; the tables then live just for this one
    // lookup.
    const FillScope fill(*this);
    com::skip("XResultView::GetLimitTexts", [&] {
        const LimitTables::Table& table = m_limitTables->of(standard);
        if (!table.listed) return;
        // An unknown key gives empty limits, which text() turns into a space. A standard that has
        // a list but no limit for this reading therefore clears both cells, unlike one without a
        // list.
        const LimitTables::Limits limits = table.byKey.value(m->limitKey());
        auto text = [&](const std::optional<float>& v) {
            return v ? CMeasurement::LimitFigure(*v) + QLatin1Char(' ') + m->unit() : QStringLiteral(" ");
        };
        high = text(limits.high);
        low = text(limits.low);
    });
}

// ---- entry points ----

void XResultView::Clear()
{
    // Only the rows go. Columns that SetCellText has widened keep their width, and the chosen
    // standard and m_current stay as well.
    m_model->clear();
    m_list->viewport()->update();
}

void XResultView::Initialize(const Ptr<CModuleSetup>& setup)
{
    // Stored before the translation, so that a failing language service does not cost the setup.
    // Rows already in the list are not rebuilt here; AddResult and the builders read the new setup
    // when they next run.
    m_setup = setup;
    com::skip("XResultView::Initialize", [&] { host::languageService()->TranslateControls(host::plugInId(), this); });
}

void XResultView::SelectStandard(const QString& source, const QString& name)
{
    // One scope around all the rows lets the standard's limit list be read once instead of once
    // per row. The two names have to be stored before the loop, because ShowLimitsInRow takes them
    // from the members.
    const FillScope fill(*this);
    m_standardSource = source;
    m_standardName = name;
    for (int r = 0; r < m_model->count(); ++r) ShowLimitsInRow(r);
}

Ptr<CConfigTestGroup> XResultView::parentConfig(const Ptr<ITestElement>& element) const
{
    // The builders are handed a test and take its options from the group above it. A missing
    // parent and a parent without a group configuration both read as none.
    return com::valueOr("XResultView::parentConfig", Ptr<CConfigTestGroup>(), [&] { return groupConfigOrNone(element->Parent()); });
}

void XResultView::AddResult(const Ptr<ITestElement>& element)
{
    if (!element) return;
    const FillScope fill(*this);
    com::skip("XResultView::AddResult/AddTestElement", [&] {
        // The test's own row is found or appended first, so that new rows for its modules and
        // leads come after it.
        const int row = AddTestElement(element, QString(), QString(), QString(), false, false, 0);

        bool allLeads = false;
        bool totalLeakage = false;
        int32_t appliedParts = 0;
        Ptr<CConfigTestGroup> ownerCfg;
        com::skip("XResultView::AddResult/groupConfigOf", [&] { ownerCfg = groupConfigOrNone(MMiscTools::GetTestOwner(element)); });
        Ptr<CConfigTestGroup> elemCfg = groupConfigOrNone(element);
        // An element without a group configuration of its own, such as a test inside a group,
        // takes its parent's.
        if (!elemCfg) elemCfg = parentConfig(element);
        if (ownerCfg) {
            allLeads = ownerCfg->Test()->PLConfiguration == kAllLeads;
            if (elemCfg) {
                // The element's patient-lead options follow its owner's.
                const Ptr<CCfgTestOptions> own = elemCfg->Test();
                const EOrvPLConfiguration ownerPl = ownerCfg->Test()->PLConfiguration;
                // The change is written to the options that Test() returns. All leads combined
                // with both ways becomes eap_open first, because the old pair belongs to the
                // setting being replaced; appliedParts is read only afterwards and so sees the new
                // value.
                if (own->PLConfiguration != ownerPl) {
                    if (own->PLConfiguration == kAllLeads && own->AppliedParts == kAppliedBoth) own->AppliedParts = eap_open;
                    own->PLConfiguration = ownerPl;
                }
                appliedParts = own->AppliedParts;
                // Totals take the place of lead rows, so allLeads is switched off here. That
                // alters the rules below as well as the argument the builders get.
                if (own->TotalLeakage) {
                    totalLeakage = true;
                    allLeads = false;
                }
            }
        }

        const int32_t testId = element->TestID();
        const bool noLeadWalk = testid::isModuleInsulationTest(testId);
        const bool leadTest = testid::isAltAppliedPartFamily(testId) || testid::isPatientCurrentFamily(testId)
            || testid::isDirectAppliedPartFamily(testId) || noLeadWalk;
        if (noLeadWalk) allLeads = false;
        // When this holds, a builder runs even for a setup with a single module, so that floating
        // and earthed readings can have their own rows.
        const bool bothWays = MModuleUtils::IsMultiLeadTestID(testId) && appliedParts == kAppliedBoth;
        QString parameter;
        com::skip("XResultView::AddResult/Info", [&] { parameter = element->Info()->Parameter(); });

        Ptr<CModule> first;
        int32_t count = 0;
        int32_t firstLeads = 0;
        bool firstIsGroup = false;
        int32_t firstMembers = 0;
        if (m_setup) {
            count = m_setup->Count();
            first = m_setup->Item(1);
            if (first) {
                firstLeads = first->Leads();
                firstIsGroup = first->IsGroup();
                if (firstIsGroup) firstMembers = memberCount(first);
            }
        }
        bool separate = false;
        if (row >= 0) {
            const Ptr<IResultData> result = element->Result();
            int32_t status = RESULT_NOT_PERFORMED, n = 0;
            if (result) {
                status = result->Status();
                n = result->MeasurementCount();
            }
            // The cases run from no result over not applicable and no readings to one reading for
            // the whole test and then the applied-part tests. The order counts: a result without
            // readings must not reach ShowMeasurement, where index 0 would ask for reading number
            // 0.
            if (!result) {
                SetCellText(row, QStringLiteral("MOD"), QStringLiteral(" "), QString());
                SetCellText(row, QStringLiteral("VAL"), QStringLiteral(" "), QString());
                SetRowColor(row, Black);
            } else if (status == RESULT_NOT_APPLICABLE) {
                SetCellText(row, QStringLiteral("MOD"), QStringLiteral(" "), QString());
                SetCellText(row, QStringLiteral("VAL"), m_naText, QString());
                SetRowColor(row, Black);
            } else if (n == 0) {
                // Nothing read: a test that ran says how it ended.
                SetCellText(row, QStringLiteral("MOD"), QStringLiteral(" "), QString());
                const QString state = outcomeState(result);
                SetCellText(row, QStringLiteral("VAL"), state.isEmpty() ? QStringLiteral(" ") : state, state);
                SetRowColor(row, Black);
            } else if (parameter.isEmpty() || !leadTest || noLeadWalk) {
                ShowMeasurement(row, result, 0, 0);
            } else if (m_setup && first) {
                // Both rules pick out a setup with one entry whose reading fits on the test's own
                // row. One module with five leads and no lead walk meets rule A, so its first
                // reading is shown here. With the leads walked, rule A fails and rule B would need
                // a single lead, so the rows of a builder take the readings instead.
                const bool ruleA = !allLeads && firstLeads >= 1 && count == 1 && leadTest && !bothWays;
                const bool ruleB = allLeads && firstLeads == 1 && count == 1 && leadTest && !bothWays
                    && !(
                        (testid::isPatientLeakageTest(testId) || testid::isMainsOnAppliedPartTest(testId)) && appliedParts == kAppliedBoth);
                if (ruleA || ruleB) {
                    if (!firstIsGroup) ShowMeasurement(row, result, 0, 1);
                    else if (firstMembers < 2) ShowMeasurement(row, result, 0, 0);
                    else separate = true;
                }
            }
        }
        if (!noLeadWalk) {
            // Decided apart from the result, so that a test still waiting for its first reading
            // already has its rows. A group with two or more members needs them here even when no
            // leads are walked.
            if (count == 1 && leadTest && first && firstIsGroup && firstMembers >= 2 && !parameter.isEmpty()) separate = true;
            if (leadTest && !parameter.isEmpty() && (firstLeads >= 2 || (bothWays && firstLeads == 1 && allLeads)))
                if (ownerCfg && allLeads) separate = true;
        }
        if (m_setup && ((leadTest && !parameter.isEmpty() && count >= 2) || separate || bothWays)) {
            // The auxiliary tests are asked for first, so they keep their own kind of rows even
            // when total leakage is set.
            if (testid::isPatientAuxFamily(testId)) AddAuxResultRows(element, allLeads, row);
            else if (totalLeakage) AddTotalResultRows(element, allLeads);
            else AddResultRows(element, allLeads);
        }
        // Has to come last: a builder may have put a reading on this same row, and
        // showResultVerdict leaves such a row to the reading's own verdict.
        showResultVerdict(row, element->Result());
    });
}

void XResultView::ShowResults(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup)
{
    const FillScope fill(*this);
    com::skip("XResultView::ShowResults.IAutoTest", [&] {
        if (!element || !element.query<IAutoTest>()) return;
        // If one of the checks below fails with an error, this stays false and the test is treated
        // like one that the list leaves out.
        bool shown = false;
        com::skip("XResultView::ShowResults.setup", [&] {
            Ptr<CModuleSetup> setup;
            if (const MGlobalTestGuide::TestGuidePtr window = MGlobalTestGuide::GetTestGuide()) setup = window->Context()->modules;
            shown = testSetup->IsSelected(element) && MModuleUtils::IsTestApplicable(element, setup)
                && MModuleUtils::ModulesFitTest(element, setup);
        });
        if (shown) {
            com::skip("XResultView::ShowResults/ResetLeadIfRequested", [&] { MModuleUtils::ResetLeadIfRequested(element); });
            // The parent goes in before its children, so that new rows follow the order of the
            // tree. Children that belong to another plug-in are passed over.
            AddResult(element);
            if (const Ptr<ITestContainer> container = element.query<ITestContainer>())
                for (const Ptr<ITestElement>& child : container->NewEnum())
                    if (child->PlugInID() == host::plugInId()) ShowResults(child, testSetup);
        } else if (const Ptr<CResultData> data = element->Result().query<CResultData>()) {
            // The group result does not count a test the list leaves out.
            data->setTestVisible(false);
        }
    });
    m_list->viewport()->update();
}

void XResultView::HighlightTestElement(const Ptr<ITestElement>& element)
{
    if (m_running && element && !com::sameObject(element, m_current)) {
        // The test measured before shows its verdict now.
        const Ptr<ITestElement> before = m_current;
        // Moved on before the refresh, because showResultVerdict would otherwise still match the
        // earlier test with m_current and mark it as running. The copy in "before" keeps that test
        // at hand.
        m_current = element;
        if (before) AddResult(before);
        AddResult(element);
    }
    com::skip("XResultView::HighlightTestElement", [&] {
        // A lookup only: if the element has no row, this gives -1 and does not add one.
        int row = AddTestElement(element, QString(), QString(), QString(), false, true, 0);
        const int idx = row;
        const Ptr<IResultData> result = element->Result();
        const Ptr<CConfigTestGroup> cfg = groupConfigOrNone(MMiscTools::GetTestOwner(element));
        const int32_t testId = element->TestID();
        if (result && cfg && (cfg->Modules()->TestSeparately || isLeadTest(testId))) {
            const int32_t count = result->MeasurementCount();
            const Ptr<CMeasurement> m = result->Measurement(QVariant(count)).query<CMeasurement>();
            // This is the fallback when the reading's key leads to no row: own row 4 and three
            // readings give row 7. A row found through the key replaces it below.
            int target = idx + count; // the row count positions below the element's own row
            if (m) {
                const QString key = m->key();
                // A group member's rows stand under its group ("3$4"), as the readings are placed.
                const QString part = qualified(modulePart(key).value_or(QString()), false);
                // The keys carry the untranslated marks, whatever the language.
                if (key.contains(QLatin1Char('@')) || key.contains(QLatin1Char('#')))
                    row = AddTestElement(element, part, m->description(), leadPart(key), false, false, 0);
                else if (key.contains(kEarthed)) row = AddTestElement(element, part, m->description(), QString(), false, false, 2);
                else if (key.contains(kFloating)) row = AddTestElement(element, part, m->description(), QString(), false, false, 1);
                if (row >= 0) target = row;
            }
            if (target >= 0 && target < m_model->count()) {
                // The target is taken only if its text is indented by at least six spaces, as
                // AddTestElement writes it for modules and leads under a parent of the same type.
                // Otherwise the row found so far stays the one to select.
                const QString text = m_model->row(target).text;
                if (text.startsWith(QString(9, QLatin1Char(' '))) || text.startsWith(QString(6, QLatin1Char(' ')))) row = target;
            }
        }
        if (row >= 0) {
            const QModelIndex index = m_model->index(row, 0);
            m_list->scrollTo(index);
            m_list->selectRow(row);
        }
    });
}

// ---- row builders ----

bool XResultView::blankRow(const Ptr<IResultData>& result, int row)
{
    // Returns true when the row was blanked because there is nothing to show. It returns false,
    // with the row untouched, when readings exist and the caller has to place them.
    if (!result) {
        m_model->setCellText(row, ResultListModel::MOD, QStringLiteral(" "));
        m_model->setCellText(row, ResultListModel::VAL, QStringLiteral(" "));
    } else if (result->Status() == RESULT_NOT_APPLICABLE) {
        m_model->setCellText(row, ResultListModel::MOD, QStringLiteral(" "));
        m_model->setCellText(row, ResultListModel::VAL, m_naText);
    } else if (result->MeasurementCount() == 0) {
        // Readings are shown whatever the status: passed, failed, not judged or not taken.
        m_model->setCellText(row, ResultListModel::MOD, QStringLiteral(" "));
        m_model->setCellText(row, ResultListModel::VAL, QStringLiteral(" "));
    } else {
        return false;
    }
    SetRowColor(row, Black);
    return true;
}

bool XResultView::ResetRow(const Ptr<IResultData>& result, int& row)
{
    // The builders preset their flag to true before the final call, so an error raised here counts
    // as blanked and no readings are placed.
    if (row < 0 || row >= m_model->count()) com::raise(com::vberr::ObjectNotSet, QStringLiteral("XResultView"));
    int rows = 1;
    // A floating mark in the key above means that this is the lower row of a pair, and both are
    // blanked. With the earthed row at 5, row 4 goes first and the argument ends at 5 again. If
    // there are readings, the call stops at the first row and leaves the caller's variable at 4.
    if (row + 1 > 2 && has(m_model->row(row - 1).key, kFloating)) {
        rows = 2;
        row -= 1;
    }
    for (int i = 0; i < rows; ++i) {
        if (i == 1) row += 1;
        if (!blankRow(result, row)) return false;
    }
    return true;
}

QString XResultView::qualified(const QString& part, bool singleLeadGroupsOnly) const
{
    // A part that already names its group comes back unchanged, and so does one that is no number,
    // such as the class key C. Calling this twice on the same part therefore does no harm.
    if (part.contains(QLatin1Char('$')) || !m_setup) return part;
    bool ok = false;
    const int32_t id = part.toInt(&ok);
    if (!ok) return part;
    const int32_t n = m_setup->Count();
    for (int32_t i = 1; i <= n; ++i) {
        const Ptr<CModule> entry = m_setup->Item(i);
        if (!entry || !entry->IsGroup()) continue;
        if (singleLeadGroupsOnly && entry->Leads() != 1) continue;
        const int32_t members = memberCount(entry);
        for (int32_t j = 1; j <= members; ++j) {
            const Ptr<CModule> member = MModuleUtils::GetModule(m_setup, i, j);
            // If member 4 belongs to the group with id 3, the part 4 becomes 3$4, the form that
            // unitsOf uses in row keys. The first group in setup order that holds the id wins.
            if (member && member->ID() == id) return QString::number(entry->ID()) + QLatin1Char('$') + part;
        }
    }
    return part;
}

void XResultView::AddAllLeads(const Ptr<ITestElement>& element, int32_t position, const QString& moduleKey, const QString& leadPrefix)
{
    com::skip("XResultView::AddAllLeads", [&] {
        if (!m_setup) return;
        const int32_t leads = m_setup->Item(position)->Leads();
        int32_t firstLead = 1;
        // Leads are counted through the whole setup. After an entry with five leads the second one
        // starts at lead 6, and with three leads its captions name leads 6 to 8.
        for (int32_t k = 1; k < position; ++k) com::skip("XResultView::AddAllLeads/Item", [&] { firstLead += m_setup->Item(k)->Leads(); });
        const int32_t testId = element->TestID();
        const Ptr<CConfigTestGroup> cfg = parentConfig(element);
        const int32_t passes
            = cfg && cfg->Test()->AppliedParts == kAppliedBoth && testid::isPatientCurrentFamily(testId) && testId != 1300 ? 2 : 1;
        // A part with one lead gets no lead rows, as its module row already stands for that lead.
        // AddResultRows gives it twin rows instead when both ways are measured.
        if (leads <= 1) return;
        const bool marked = passes == 2
            && (testid::isPatientLeakageTest(testId) || testid::isMainsOnAppliedPartTest(testId) || testid::isPatientAuxTest(testId));
        const Ptr<IResultData> result = element->Result();
        for (int32_t i = 1; i <= leads; ++i) {
            for (int32_t j = 1; j <= passes; ++j) {
                QString caption = MModuleUtils::LeadDisplayName(firstLead + i - 1);
                if (marked) caption += translated(j == 1 ? kFloatingText : kEarthedText);
                // Numbers run lead by lead with the passes inside. In two passes the third lead
                // has 5 for floating and 6 for earthed; in one pass it simply has 3. The number
                // becomes the lead key that a reading's own key is matched against.
                const int32_t n = (i - 1) * passes + j;
                const int row = AddTestElement(element, moduleKey, caption, leadPrefix + QString::number(n), false, false, 0);
                if (row >= 0) com::skip("XResultView::AddAllLeads/blankRow", [&] { blankRow(result, row); });
            }
        }
    });
}

void XResultView::AddAuxAppliedParts(const Ptr<ITestElement>& element, int32_t position, const QString& moduleKey,
    const QString& leadPrefix, int32_t leads, bool singleModule)
{
    com::skip("XResultView::AddAuxAppliedParts", [&] {
        if (!m_setup) return;
        const Ptr<CModule> entry = m_setup->Item(position);
        int32_t firstLead = 1;
        for (int32_t k = 1; k < position; ++k)
            com::skip("XResultView::AddAuxAppliedParts/Item", [&] { firstLead += m_setup->Item(k)->Leads(); });
        const Ptr<CConfigTestGroup> cfg = parentConfig(element);
        const bool twoPass = cfg && cfg->Test()->AppliedParts == kAppliedBoth;
        // Two rows per lead (floating, earthed; every other one with a single pass), so that each
        // reading the test stores has its row, the tenth lead's as well.
        int32_t rows;
        // For a module among several, two leads give 2 rows and three leads 6, as floating and
        // earthed slots alternate. For a single module two leads share one row, since they form
        // only one pair, while three leads give 3 rows.
        if (!singleModule) rows = leads <= 2 ? 2 : 2 * leads;
        else rows = leads == 2 ? 1 : leads;
        QList<int16_t> posts;
        if (!singleModule)
            com::skip("XResultView::AddAuxAppliedParts/PostPositions", [&] { posts = m_setup->PostPositions(0, entry->ID(), false); });
        const Ptr<IResultData> result = element->Result();
        const QString arrow = QStringLiteral(" --> ");
        for (int32_t r = 1; r <= rows; ++r) {
            if (!singleModule && !twoPass && r % 2 == 0) continue;
            QString caption;
            if (!singleModule) {
                if (leads == 2) {
                    caption = MModuleUtils::LeadDisplayName(firstLead) + arrow + MModuleUtils::LeadDisplayName(firstLead + 1);
                } else if (leads >= 3) {
                    // Two neighbouring rows share a lead: rows 1 and 2 belong to the first, rows 3
                    // and 4 to the second. That is why r - 1 is halved without a remainder.
                    const int32_t k = firstLead + (r - 1) / 2;
                    caption = MModuleUtils::LeadDisplayName(k) + arrow + MGlobalVTI::JoinLeadNames(posts, int16_t(k));
                }
                if (twoPass) caption += translated(r % 2 == 0 ? kEarthedText : kFloatingText);
            } else if (leads == 2) {
                // Here r itself can serve as the lead number, because the setup has one entry and
                // its leads start at 1. There is only row 1 in this case, which names leads 1 and
                // 2.
                caption = MModuleUtils::LeadDisplayName(r) + arrow + MModuleUtils::LeadDisplayName(r + 1);
            } else {
                caption = MModuleUtils::LeadDisplayName(r) + arrow + translated(QStringLiteral("20796:: ALL"));
            }
            // In one pass only the odd rows 1, 3 and 5 are left, and they are numbered 1, 2 and 3
            // without a gap. With two passes, or for a single module, the row's number is used as
            // it is.
            const int32_t number = !singleModule && !twoPass ? (r + 1) / 2 : r;
            int row = AddTestElement(element, moduleKey, caption, leadPrefix + QString::number(number), false, false, 0);
            if (row >= 0) com::skip("XResultView::AddAuxAppliedParts/ResetRow", [&] { ResetRow(result, row); });
        }
    });
}

void XResultView::AddAuxResultRows(const Ptr<ITestElement>& element, bool allLeads, int elementRow)
{
    if (!m_setup) return;
    const Ptr<CConfigTestGroup> cfg = parentConfig(element);
    Ptr<CModuleFilter> filter;
    if (cfg) com::skip("XResultView::AddAuxResultRows/Modules", [&] { filter = cfg->Modules()->Filter; });
    const bool active = filter && filter->Count() >= 1;
    const int32_t passes = cfg && cfg->Test()->AppliedParts == kAppliedBoth ? 2 : 1;
    const int32_t count = m_setup->Count();
    int32_t units = 0;
    for (int32_t i = 1; i <= count; ++i) {
        com::skip("XResultView::AddAuxResultRows/Item", [&] {
            const Ptr<CModule> entry = m_setup->Item(i);
            if (entry->Leads() <= 1) return;
            // Only entries with two or more leads count, as this current flows between leads. A
            // module with five leads and a group with two members, each entry having enough leads,
            // make 1 + 1 + 2 = 4 units.
            units += 1;
            if (entry->IsGroup() && memberCount(entry) > 1) units += memberCount(entry);
        });
    }
    // With one unit the result may stand on the test's own row, so that row is the starting point.
    // With more units there is no row to fill until one has been built below.
    int current = units == 1 ? elementRow : -1;
    const Ptr<IResultData> result = element->Result();
    for (int32_t i = 1; i <= count; ++i) {
        const Ptr<CModule> entry = m_setup->Item(i);
        if (!entry) continue;
        bool passed = true;
        if (active) com::skip("XResultView::AddAuxResultRows/ApplyFilter", [&] { passed = entry->ApplyFilter(filter); });
        if (!passed) continue;
        const int32_t leads = entry->Leads();
        if (passes == 2 || units > 1 || allLeads) {
            // Left empty, this means that the entry gets no rows, as happens to a one-lead part
            // among several entries. The value false selects the captions for a module among
            // others or for two passes, true those for the only module.
            std::optional<bool> single;
            if ((passes == 2 && leads > 1) || (leads > 1 && count > 1)) single = false;
            else if (leads >= 1 && count == 1) single = true;
            if (single) {
                for (const Unit& u : unitsOf(m_setup, entry, i)) {
                    if (passes == 2 && !allLeads) {
                        AddTestElement(element, u.key, u.text + translated(kFloatingText), QString(), false, false, 1);
                        // The earthed row is built straight after the floating one and kept as
                        // current, because ResetRow recognises the pair by the row above.
                        current = AddTestElement(element, u.key, u.text + translated(kEarthedText), QString(), false, false, 2);
                    } else {
                        current = AddTestElement(element, u.key, u.text, QString(), false, false, 0);
                    }
                    if (allLeads) AddAuxAppliedParts(element, i, u.key, u.prefix, leads, *single);
                    if (u.member && current >= 0)
                        com::skip("XResultView::AddAuxResultRows/ResetRow.current#1", [&] { ResetRow(result, current); });
                }
            }
        }
        if (current < 0) continue;
        bool blanked = true;
        com::skip("XResultView::AddAuxResultRows/ResetRow.current#2", [&] { blanked = ResetRow(result, current); });
        // Readings are placed once the last entry has its rows. With a filter that entry may be
        // skipped, so they are placed after each entry that passes; a reading whose row does not
        // exist yet is simply not found and gets its turn later. current keeps an earlier row when
        // the last entry adds none.
        if (blanked || !result || result->MeasurementCount() < 1 || !(i == count || active)) continue;
        const int32_t n = result->MeasurementCount();
        // One reading for one unit goes straight to the current row, without a search by key.
        // Separate floating and earthed rows rule this out, because the key then has to tell which
        // of the two is meant.
        if (n == 1 && units == 1 && !(passes == 2 && !allLeads)) {
            ShowMeasurement(current, result, 0, 0);
            return;
        }
        for (int32_t k = 1; k <= n; ++k) {
            com::skip("XResultView::AddAuxResultRows/Measurement", [&] {
                const Ptr<CMeasurement> m = result->Measurement(QVariant(k)).query<CMeasurement>();
                if (!m) return;
                const QString key = m->key();
                const QString part = modulePart(key).value_or(QString());
                int found;
                if (allLeads) {
                    found = key.contains(QLatin1Char('@')) || key.contains(QLatin1Char('#'))
                        ? AddTestElement(element, part, m->description(), leadPart(key), false, true, 0)
                        : AddTestElement(element, part, m->description(), QString(), false, true, 0);
                } else {
                    const QString q = qualified(part, false);
                    // With two passes a reading without the earthed mark is taken as floating.
                    // AddResultRows differs here: there a reading without a mark goes to an
                    // unmarked row.
                    const int earth = passes == 2 ? (has(key, kEarthed) ? 2 : 1) : 0;
                    found = AddTestElement(element, q, m->description(), QString(), false, true, earth);
                }
                if (found >= 0) ShowMeasurement(found, result, k, 0);
            });
        }
    }
}

void XResultView::AddResultRows(const Ptr<ITestElement>& element, bool allLeads)
{
    if (!m_setup) return;
    const int32_t testId = element->TestID();
    const Ptr<CConfigTestGroup> cfg = parentConfig(element);
    int32_t applied = 0;
    Ptr<CModuleFilter> filter;
    if (cfg) {
        com::skip("XResultView::AddResultRows/Test", [&] { applied = cfg->Test()->AppliedParts; });
        com::skip("XResultView::AddResultRows/Modules", [&] { filter = cfg->Modules()->Filter; });
    }
    const bool active = filter && filter->Count() >= 1;
    // Minus one stands for no voltage, so a test outside the insulation family or a failed read
    // can't match the rule for voltage 0 below. Test 1000 carries the configuration itself, and
    // the others take it from their parent.
    int32_t voltage = -1;
    if (testid::isInsulationFamily(testId))
        com::skip("XResultView::AddResultRows/groupConfigOf",
            [&] { voltage = (testId == 1000 ? groupConfigOrNone(element) : cfg)->Test()->TestVoltage; });
    // When this holds, class B parts get no rows. For the tests ruled by voltage that is so only
    // at the setting 0.
    const bool noB = testid::isAltAppliedPartTest(testId) || testid::isMainsOnAppliedPartTest(testId)
        || testid::isDirectAppliedPartTest(testId) || testId == 1030 || (testid::isVoltageRuledInsulationTest(testId) && voltage == 0);
    // For these tests all the class B parts share one row with the module key C, and combine()
    // collects their codes in its caption.
    const bool combinedB = testid::isPatientLeakageTest(testId);
    const bool applicationTest = testid::isApplicationTest(testId);
    // The insulation tests of the applied parts take one reading for all of them, shown on the
    // test's own row.
    const bool oneReading = testid::isModuleInsulationTest(testId);
    const bool multiLead = testid::isPatientLeakageTest(testId) || testid::isMainsOnAppliedPartTest(testId);
    const bool both = applied == kAppliedBoth;
    const QString fText = translated(kFloatingText);
    const QString eText = translated(kEarthedText);
    const int32_t count = m_setup->Count();

    // The test's units when it leaves class-B parts out: one for a part that is not B, plus the
    // members of a group of two or more.
    int32_t singleUnit = 0;
    if (noB) {
        int32_t units = 0;
        for (int32_t i = 1; i <= count; ++i) {
            com::skip("XResultView::AddResultRows/Item", [&] {
                const Ptr<CModule> entry = m_setup->Item(i);
                if (entry->Class() == QLatin1String("B")) return;
                units += 1;
                if (entry->IsGroup() && memberCount(entry) >= 2) units += memberCount(entry);
                // Holds the position of the only unit and falls back to 0 as soon as there is a
                // second. A class B part at 1 and a BF module at 2 leave 2 here, while one group
                // with two members counts 3 units and leaves 0.
                singleUnit = units == 1 ? i : 0;
            });
        }
    }

    const Ptr<IResultData> result = element->Result();
    bool resetMark = false;
    int current = -1;
    QString lastKey;

    // The caption of the combined class-B row with one more part; rebuilt from "B()" at the
    // first part of every call.
    auto combine = [&](const QString& code) -> QString {
        // This text is what a new row gets. The first part finds no row, so the caller appends it
        // as B(X1); for the next part the row exists and its caption is extended to B(X1,X2).
        const QString added = QStringLiteral("B(") + code + QLatin1Char(')');
        const QList<int> variants = both ? QList<int> {1, 2} : QList<int> {0};
        for (int v : variants) {
            const int row = AddTestElement(element, QStringLiteral("C"), QString(), QString(), false, true, v);
            if (row < 0) {
                resetMark = true;
                return added;
            }
            QString text = m_model->row(row).text;
            QString separator = QStringLiteral(",");
            if (!resetMark) {
                const qsizetype b = text.indexOf(QLatin1Char('B'));
                // On a refresh the row still lists the parts of the last call, so the caption is
                // cut back after its first B, with the indent kept, and empty brackets are put on.
                // Without this the same codes would be added again at each call.
                if (b >= 0) text.truncate(b + 1);
                text += QStringLiteral("()") + (v == 1 ? fText : v == 2 ? eText : QString());
                // The floating row leaves the mark unset, so that its earthed twin, which comes
                // next in the loop, is rebuilt as well. After that, further parts are only
                // appended.
                if (v != 1) resetMark = true;
                separator.clear();
            }
            QString suffix;
            if (!fText.isEmpty() && text.endsWith(fText)) suffix = fText;
            else if (!eText.isEmpty() && text.endsWith(eText)) suffix = eText;
            text.chop(suffix.size());
            // The translated mark has been taken off the end, so the last character is the closing
            // bracket. It goes too, and the new code, a bracket and the mark are put on in its
            // place.
            text.chop(1);
            text += separator + code + QLatin1Char(')') + suffix;
            m_model->setRowText(row, text);
        }
        return added;
    };

    for (int32_t i = 1; i <= count; ++i) {
        const Ptr<CModule> entry = m_setup->Item(i);
        if (!entry) continue;
        if (active) {
            bool passed = true;
            com::skip("XResultView::AddResultRows/ApplyFilter", [&] { passed = entry->ApplyFilter(filter); });
            if (!passed) continue;
        }
        const QString cls = entry->Class();
        const bool classB = cls == QLatin1String("B");
        const bool getsRows = noB ? (!classB && entry->Leads() >= 1) : true;
        // For patient leakage and mains on applied part tests only class CF parts have their leads
        // walked; other tests follow the option for every class.
        const bool flag = multiLead ? (cls == QLatin1String("CF") ? allLeads : false) : allLeads;
        if (getsRows) {
            for (Unit u : unitsOf(m_setup, entry, i)) {
                QString text = u.text;
                if (combinedB && classB) {
                    u.key = QStringLiteral("C");
                    text = combine(u.text);
                }
                // A one-lead part gets no lead rows: its floating and earthed readings need twins
                // also where its leads are walked. The applied-part leakage tests mark only a
                // one-lead part's readings: a part of more leads has one row, for the worse of its
                // floating and earthed readings.
                const bool twins
                    = both && (cls != QLatin1String("CF") || !flag || entry->Leads() == 1) && !(applicationTest && entry->Leads() > 1);
                if (twins) {
                    AddTestElement(element, u.key, text + fText, QString(), false, false, 1);
                    // Has to follow the floating twin directly, since ResetRow finds the pair by
                    // the key of the row above this one.
                    current = AddTestElement(element, u.key, text + eText, QString(), false, false, 2);
                } else {
                    current = AddTestElement(element, u.key, text, QString(), false, false, 0);
                }
                lastKey = u.key;
                // The lead rows come after their module's row, so a new module is listed with its
                // leads below it before the next unit starts.
                if (flag) AddAllLeads(element, i, u.key, u.prefix);
                if (u.member && current >= 0)
                    com::skip("XResultView::AddResultRows/ResetRow.current#1", [&] { ResetRow(result, current); });
            }
        }
        if (current < 0) continue;
        bool blanked = true;
        com::skip("XResultView::AddResultRows/ResetRow.current#2", [&] { blanked = ResetRow(result, current); });
        // As for the auxiliary rows, readings wait until the last entry has its rows, unless a
        // filter is active and the last entry may never get here.
        if (blanked || !result || result->MeasurementCount() < 1 || !(i == count || active)) continue;

        const int32_t n = result->MeasurementCount();
        // Starts as the key of the unit that got its rows last, for the case that the first
        // reading's key names no module.
        QString part = lastKey;
        for (int32_t j = 1; j <= n; ++j) {
            com::skip("XResultView::AddResultRows/Measurement", [&] {
                const Ptr<CMeasurement> m = result->Measurement(QVariant(j)).query<CMeasurement>();
                if (!m) return;
                const QString key = m->key();
                // There is no setup entry at hand for a reading, so its key decides whether its
                // leads are walked: for these tests it has to contain CF or the letter I, in upper
                // or lower case.
                const bool on
                    = multiLead ? ((has(key, QStringLiteral("CF")) || has(key, QStringLiteral("I"))) ? allLeads : false) : allLeads;
                if (singleUnit > 0 && !both) {
                    const int32_t leads = m_setup->Item(singleUnit)->Leads();
                    // With one unit and no twins there is a single row, and it shows the last
                    // reading whichever j is at hand. If leads are walked this holds only for a
                    // part with one lead, because more leads have rows of their own.
                    if ((!on && leads >= 1) || (on && leads == 1)) {
                        ShowMeasurement(current, result, 0, 0);
                        return;
                    }
                }
                // A key without a module part keeps the part read before it; the one reading of
                // an insulation test stands on the test's row.
                const std::optional<QString> p = modulePart(key);
                if (!p && oneReading) return;
                if (p) part = *p;
                int found;
                if (on) {
                    // From here on rows are only looked up. A reading whose key leads to no row is
                    // left out of the list instead of adding a row with a guessed place.
                    if (key.contains(QLatin1Char('@')) || key.contains(QLatin1Char('#')))
                        found = AddTestElement(element, part, m->description(), leadPart(key), false, true, 0);
                    else if (has(key, kEarthed)) found = AddTestElement(element, part, m->description(), QString(), false, true, 2);
                    else if (has(key, kFloating)) found = AddTestElement(element, part, m->description(), QString(), false, true, 1);
                    else found = AddTestElement(element, qualified(part, true), m->description(), QString(), false, true, 0);
                } else {
                    const QString q = qualified(part, false);
                    part = q;
                    // A reading without a mark keeps 0 even when both ways are measured. It then
                    // finds the unmarked row of a part that got no twins, such as one with several
                    // leads in an applied-part leakage test.
                    const int earth = both && has(key, kFloating) ? 1 : both && has(key, kEarthed) ? 2 : 0;
                    found = AddTestElement(element, q, m->description(), QString(), false, true, earth);
                }
                if (found >= 0) ShowMeasurement(found, result, j, 0);
            });
        }
    }
}

void XResultView::AddTotalResultRows(const Ptr<ITestElement>& element, bool)
{
    if (!m_setup) return;
    const Ptr<CConfigTestGroup> cfg = parentConfig(element);
    Ptr<CModuleFilter> filter;
    int32_t applied = 0;
    if (cfg) {
        com::skip("XResultView::AddTotalResultRows/Test", [&] { applied = cfg->Test()->AppliedParts; });
        com::skip("XResultView::AddTotalResultRows/Modules", [&] { filter = cfg->Modules()->Filter; });
    }
    const bool active = filter && filter->Count() >= 1;
    const bool twoPasses = applied == kAppliedBoth;
    const int32_t count = m_setup->Count();

    enum { B, BF, CF, NI, I, Flags };
    bool flags[Flags] = {};
    QString codes[3];
    bool lastPassed = count == 0;
    // Classes 4 and 5 are listed together with classes 1 and 3 and share their rows. The extra
    // flag, set only for an entry that is no group, changes the caption from B to NI or from CF to
    // I. A group's members come in with topLevel false and leave those captions alone.
    auto collect = [&](int32_t classId, const QString& code, bool topLevel) {
        switch (classId) {
        case 1:
            codes[B] += code + QStringLiteral(", ");
            flags[B] = true;
            break;
        case 2:
            codes[BF] += code + QStringLiteral(", ");
            flags[BF] = true;
            break;
        case 3:
            codes[CF] += code + QStringLiteral(", ");
            flags[CF] = true;
            break;
        case 4:
            codes[B] += code + QStringLiteral(", ");
            flags[B] = true;
            if (topLevel) flags[NI] = true;
            break;
        case 5:
            codes[CF] += code + QStringLiteral(", ");
            flags[CF] = true;
            if (topLevel) flags[I] = true;
            break;
        default: break;
        }
    };
    for (int32_t i = 1; i <= count; ++i) {
        com::skip("XResultView::AddTotalResultRows/Item", [&] {
            const Ptr<CModule> entry = m_setup->Item(i);
            bool passed = true;
            if (active) com::skip("XResultView::AddTotalResultRows/ApplyFilter", [&] { passed = entry->ApplyFilter(filter); });
            lastPassed = passed;
            if (!passed || entry->Leads() < 1) return;
            if (entry->IsGroup()) {
                const int32_t members = memberCount(entry);
                for (int32_t j = 1; j <= members; ++j)
                    com::skip("XResultView::AddTotalResultRows/GetModule", [&] {
                        const Ptr<CModule> member = MModuleUtils::GetModule(m_setup, i, j);
                        collect(member->ClassID(), member->code(), false);
                    });
            } else {
                collect(entry->ClassID(), entry->code(), true);
            }
        });
    }
    // Both flags go together, because NI parts are listed in the class B row. The codes collected
    // for that row are then not used.
    if (testid::totalsLeaveOutClassB(element->TestID())) flags[B] = flags[NI] = false;
    int n = 0;
    for (bool f : flags) n += f ? 1 : 0;
    if (twoPasses) n *= 2;
    if (n <= 1) return;

    const Ptr<IResultData> result = element->Result();
    int current = -1;
    const char* classTexts[3] = {"B", "BF", "CF"};
    for (int c = B; c <= CF; ++c) {
        if (!flags[c]) continue;
        QString list = codes[c];
        // Takes off the comma and space that collect() puts after each code, so "A1, A2, " becomes
        // "A1, A2".
        list.chop(2);
        QString caption = c == B ? (flags[NI] ? QStringLiteral("NI") : QStringLiteral("B"))
            : c == BF            ? QStringLiteral("BF")
                                 : (flags[I] ? QStringLiteral("I") : QStringLiteral("CF"));
        caption += QLatin1Char('(') + list + QLatin1Char(')');
        const QString key = QString::fromLatin1(classTexts[c]) + QStringLiteral("_TOT");
        if (twoPasses) {
            // The mark is added to the module key and the earth argument stays 0. The row key ends
            // the same way as with the argument, and the lookup further down composes it in the
            // same manner, so the two have to change together.
            AddTestElement(element, key + kFloating, caption + translated(kFloatingText), QString(), false, false, 0);
            current = AddTestElement(element, key + kEarthed, caption + translated(kEarthedText), QString(), false, false, 0);
        } else {
            current = AddTestElement(element, key, caption, QString(), false, false, 0);
        }
        if (current >= 0) com::skip("XResultView::AddTotalResultRows/ResetRow.current#1", [&] { ResetRow(result, current); });
    }
    if (current < 0) return;
    bool blanked = true;
    com::skip("XResultView::AddTotalResultRows/ResetRow.current#2", [&] { blanked = ResetRow(result, current); });
    if (blanked || !result || result->MeasurementCount() < 1 || !lastPassed) return;
    const int32_t total = result->MeasurementCount();
    for (int32_t k = 1; k <= total; ++k) {
        com::skip("XResultView::AddTotalResultRows/Measurement", [&] {
            const Ptr<CMeasurement> m = result->Measurement(QVariant(k)).query<CMeasurement>();
            if (!m) return;
            // The module part has to read like the row keys above, for instance CF_TOT. An empty
            // part without a mark leads to the test's own row, and a part that has no row is
            // passed over.
            QString key = modulePart(m->key()).value_or(QString());
            if (m->key().contains(kEarthed)) key += kEarthed;
            else if (m->key().contains(kFloating)) key += kFloating;
            const int found = AddTestElement(element, key, m->description(), QString(), false, true, 0);
            if (found >= 0) ShowMeasurement(found, result, k, 0);
        });
    }
}
