#include "XResultECG.h"

#include "hostapi/Host.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTableWidget>

namespace {
constexpr int kDescription = 0;
constexpr int kResultECGPass = 1;
constexpr int kResultECGFail = 2;
// A mark column narrower than this shows no mark.
constexpr int kMinMarkWidth = 24;

// The check box pictures: an empty box, and a box with a tick.
QPixmap markPicture(bool checked)
{
    QPixmap p(13, 13);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing, checked);
    g.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    g.setBrush(Qt::white);
    g.drawRect(0, 0, 12, 12);
    if (checked) {
        g.setPen(QPen(Qt::black, 2));
        g.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(5.5, 9), QPointF(10, 3.5)}));
    }
    return p;
}
} // namespace

XResultECG::XResultECG(QWidget* parent) : QWidget(parent), m_grid(new QTableWidget(this)) { SetupGrid(); }

XResultECG::~XResultECG() = default;

void XResultECG::SetupGrid()
{
    m_grid->setColumnCount(3);
    m_grid->setRowCount(1);
    QStringList headers;
    for (const char* text : {"20350::Description", "20351::Pass", "20352::Fail"}) {
        QString caption;
        com::skip("XResultECG::SetupGrid", [&] { caption = host::tr(QString::fromLatin1(text)); });
        headers << caption;
    }
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->horizontalHeaderItem(kDescription)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setColumnWidth(kDescription, 150);
    m_grid->setColumnWidth(kResultECGPass, 90);
    m_grid->setColumnWidth(kResultECGFail, 90);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setItem(0, kDescription, new QTableWidgetItem);
    for (int c : {kResultECGPass, kResultECGFail}) {
        auto* label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        m_grid->setCellWidget(0, c, label);
    }
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int column, int, int width) { columnWidthChanged(column, width); });
    ClearRows();
}

void XResultECG::ShowTestResult(const Ptr<IResultData>& result)
{
    m_result = result;
    if (!result) return;
    m_grid->setUpdatesEnabled(false);
    ClearRows();
    int32_t n = 0;
    com::skip("XResultECG::ShowTestResult/MeasurementCount", [&] { n = result->MeasurementCount(); });
    for (int32_t i = 1; i <= n; ++i) {
        com::skip("XResultECG::ShowTestResult/Measurement", [&] {
            const Ptr<IMeasurement> m = result->Measurement(QVariant(i));
            if (!m) return;
            m_grid->item(0, kDescription)->setText(m->Description());
            const int32_t status = m->Status();
            // Only a verdict given ticks a mark.
            if (status == RESULT_PASSED) SetRowResult(0, true);
            else if (status == RESULT_FAILED) SetRowResult(0, false);
            else SetRowResult(0, QVariant());
        });
    }
    m_grid->setUpdatesEnabled(true);
}

void XResultECG::SetRowResult(int row, const QVariant& verdict)
{
    const bool given = verdict.isValid() && !verdict.isNull();
    const bool passed = given && verdict.toBool();
    setMark(kResultECGPass, given && passed);
    setMark(kResultECGFail, given && !passed);
    const QColor text = given && !passed ? QColor(255, 0, 0) : palette().color(QPalette::WindowText);
    if (QTableWidgetItem* item = m_grid->item(row, kDescription)) item->setForeground(text);
}

void XResultECG::ClearRows()
{
    if (QTableWidgetItem* item = m_grid->item(0, kDescription)) {
        item->setText(QString());
        item->setForeground(palette().color(QPalette::WindowText));
    }
    setMark(kResultECGPass, false);
    setMark(kResultECGFail, false);
}

void XResultECG::setMark(int column, bool checked)
{
    m_marks[column - kResultECGPass] = checked;
    if (auto* label = qobject_cast<QLabel*>(m_grid->cellWidget(0, column))) {
        if (m_grid->columnWidth(column) < kMinMarkWidth) label->clear();
        else label->setPixmap(markPicture(checked));
    }
}

void XResultECG::columnWidthChanged(int column, int width)
{
    if (column != kResultECGPass && column != kResultECGFail) return;
    auto* label = qobject_cast<QLabel*>(m_grid->cellWidget(0, column));
    if (!label) return;
    // The label centres the mark; a column too narrow for it shows none.
    if (width < kMinMarkWidth) label->clear();
    else label->setPixmap(markPicture(m_marks[column - kResultECGPass]));
}

QString XResultECG::description() const
{
    const QTableWidgetItem* item = m_grid->item(0, kDescription);
    return item ? item->text() : QString();
}

bool XResultECG::passTicked() const { return m_marks[0]; }
bool XResultECG::failTicked() const { return m_marks[1]; }

QColor XResultECG::descriptionColor() const
{
    const QTableWidgetItem* item = m_grid->item(0, kDescription);
    return item ? item->foreground().color() : QColor();
}

void XResultECG::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(0, 0, width(), height());
}
