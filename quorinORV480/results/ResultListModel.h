#pragma once

#include "quorinORV480/core/PlugInExport.h"
#include "hostapi/HostTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <vector>

class CMeasurement;

// The rows of the result list: one per test element, module, lead or class, found by its key
// ("::" element ID, then "@" module key, "::" lead key, " (E)" or " (F)"). Rows are only
// appended, and removed all at once, so a row's number stays what it was when it was added; keys
// are looked up by hash.
class QUORIN_PLUGIN_EXPORT ResultListModel : public QAbstractTableModel {
public:
    // The cells after the row's own text, in column order.
    enum Cell { MOD = 0, VAL, HIL, LOL, CellCount };

    struct Row {
        QString key;
        QString text;
        QString toolTip;
        Ptr<ITestElement> element;
        bool bold = false;
        int32_t color = 0;   // 255 red, 0 black
        QString cells[CellCount];
        QString cellTips[CellCount];
        Ptr<CMeasurement> shown;   // the measurement in "VAL"
    };

    explicit ResultListModel(QObject* parent = nullptr);

    static int cellOf(const QString& key);   // "MOD" ... "LOL", else -1

    void setCaptions(const QStringList& captions);
    // The row number of the key, -1 when there is none.
    int find(const QString& key) const { return m_index.value(key, -1); }
    int append(Row row);
    const Row& row(int r) const { return m_rows[size_t(r)]; }
    int count() const { return int(m_rows.size()); }
    void setCell(int r, int cell, const QString& text, const QString& toolTip);
    void setCellText(int r, int cell, const QString& text);
    void setColor(int r, int32_t color);
    void setRowText(int r, const QString& text);
    void setShown(int r, const Ptr<CMeasurement>& m);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void rowChanged(int r);

    std::vector<Row> m_rows;
    QHash<QString, int> m_index;
    QStringList m_captions;
};
