#include "ResultListModel.h"

#include "CMeasurement.h"
#include "hostapi/ITestElement.h"

#include <QBrush>
#include <QColor>
#include <QFont>

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) { }

int ResultListModel::cellOf(const QString& key)
{
    static const QStringList keys
        = {QStringLiteral("MOD"), QStringLiteral("VAL"), QStringLiteral("HIL"), QStringLiteral("LOL"), QStringLiteral("VER")};
    return int(keys.indexOf(key));
}

void ResultListModel::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, int(captions.size()) - 1);
}

int ResultListModel::append(Row row)
{
    const int r = count();
    beginInsertRows({}, r, r);
    m_index.insert(row.key, r);
    m_rows.push_back(std::move(row));
    endInsertRows();
    return r;
}

void ResultListModel::rowChanged(int r) { emit dataChanged(index(r, 0), index(r, CellCount)); }

void ResultListModel::setCell(int r, int cell, const QString& text, const QString& toolTip)
{
    if (r < 0 || r >= count() || cell < 0 || cell >= CellCount) return;
    m_rows[size_t(r)].cells[cell] = text;
    m_rows[size_t(r)].cellTips[cell] = toolTip;
    emit dataChanged(index(r, cell + 1), index(r, cell + 1));
}

void ResultListModel::setCellText(int r, int cell, const QString& text)
{
    if (r < 0 || r >= count() || cell < 0 || cell >= CellCount) return;
    m_rows[size_t(r)].cells[cell] = text;
    emit dataChanged(index(r, cell + 1), index(r, cell + 1));
}

void ResultListModel::setColor(int r, int32_t color, int32_t verdict)
{
    if (r < 0 || r >= count()) return;
    Row& row = m_rows[size_t(r)];
    row.color = color;
    row.verdict = verdict;
    row.cells[VER] = verdictText(verdict);
    rowChanged(r);
}

void ResultListModel::setRowText(int r, const QString& text)
{
    if (r < 0 || r >= count()) return;
    m_rows[size_t(r)].text = text;
    emit dataChanged(index(r, 0), index(r, 0));
}

void ResultListModel::setShown(int r, const Ptr<CMeasurement>& m)
{
    if (r >= 0 && r < count()) m_rows[size_t(r)].shown = m;
}

void ResultListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    endResetModel();
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : CellCount + 1; }

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& r = m_rows[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: return c == 0 ? r.text : r.cells[c - 1];
    case Qt::ToolTipRole: {
        const QString tip = c == 0 ? r.toolTip : r.cellTips[c - 1];
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::ForegroundRole:
        // An OLE colour: 0x00BBGGRR.
        return QBrush(QColor(r.color & 0xFF, (r.color >> 8) & 0xFF, (r.color >> 16) & 0xFF));
    case Qt::FontRole:
        if (r.bold || r.verdict == NotJudged || r.verdict == NotMeasured || r.verdict == Incomplete || r.verdict == Stopped) {
            QFont f;
            f.setBold(r.bold);
            f.setItalic(r.verdict == NotJudged || r.verdict == NotMeasured || r.verdict == Incomplete || r.verdict == Stopped);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole: return alignment(c);
    default: return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return m_captions.value(section);
    if (role == Qt::TextAlignmentRole) return alignment(section);
    return {};
}

QVariant ResultListModel::alignment(int column)
{
    // Value and limits right-aligned, so that their figures line up; texts and the verdict left.
    const bool figure = column >= VAL + 1 && column <= LOL + 1;
    return QVariant(figure ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}
