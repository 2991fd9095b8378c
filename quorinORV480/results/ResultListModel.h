#pragma once

#include "hostapi/HostTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <vector>

class CMeasurement;

// The rows of the result list: one per test element, module, lead or class, found by its key
// ("::" element ID, then "@" module key, "::" lead key, " (E)" or " (F)"). Rows are only
// appended, and removed all at once, so a row's number stays what it was when it was added; keys
// are looked up by hash. The last column says the verdict of what the row shows: passed, failed,
// or not judged (a reading no limit judged), the latter also in a colour and type of its own.
class ResultListModel : public QAbstractTableModel {
public:
    // The cells after the row's own text, in column order.
    enum Cell { MOD = 0, VAL, HIL, LOL, VER, CellCount };
    // What the verdict column says: nothing, a measurement status, a test whose run did not
    // complete, or a test whose readings are being taken.
    enum Verdict { NoVerdict = -1, NotJudged = 0, Passed = 1, Failed = 2, NotMeasured = 3, Incomplete = 4, Running = 5, Stopped = 6 };

    struct Row {
        QString key;
        QString text;
        QString toolTip;
        Ptr<ITestElement> element;
        bool bold = false;
        int32_t color = 0; // an OLE colour: 255 red, 0 black
        int32_t verdict = NoVerdict;
        QString cells[CellCount];
        QString cellTips[CellCount];
        Ptr<CMeasurement> shown; // the measurement in "VAL"
    };

    explicit ResultListModel(QObject* parent = nullptr);

    static int cellOf(const QString& key); // "MOD" ... "VER", else -1

    void setCaptions(const QStringList& captions);
    // The texts of the verdicts not judged, passed, failed, not measured, incomplete and running, in
    // this order.
    void setVerdictTexts(const QStringList& texts) { m_verdictTexts = texts; }
    QString verdictText(int32_t verdict) const { return verdict >= 0 ? m_verdictTexts.value(verdict) : QString(); }
    // The row number of the key, -1 when there is none.
    int find(const QString& key) const { return m_index.value(key, -1); }
    int append(Row row);
    const Row& row(int r) const { return m_rows[size_t(r)]; }
    int count() const { return int(m_rows.size()); }
    void setCell(int r, int cell, const QString& text, const QString& toolTip);
    void setCellText(int r, int cell, const QString& text);
    // The colour of the whole row; the verdict as well (colour and verdict column follow it).
    void setColor(int r, int32_t color, int32_t verdict = NoVerdict);
    void setRowText(int r, const QString& text);
    void setShown(int r, const Ptr<CMeasurement>& m);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static QVariant alignment(int column);
    void rowChanged(int r);

    std::vector<Row> m_rows;
    QHash<QString, int> m_index;
    QStringList m_captions;
    QStringList m_verdictTexts;
};
