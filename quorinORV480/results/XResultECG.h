#pragma once

#include "hostapi/HostTypes.h"

#include <QWidget>

class QTableWidget;

// The ECG verdict of a run: a one-row grid with the measurement's description and the marks
// Pass and Fail. Passed ticks Pass, failed ticks Fail and writes the row in red; a verdict not
// given (not judged, not applicable) ticks neither. The test guide shows it beside its result
// list and hands it the ECG test's result.
class XResultECG : public QWidget {
public:
    explicit XResultECG(QWidget* parent = nullptr);
    ~XResultECG() override;

    // Shows the result's verdict in row 1 (with several measurements the last one stays);
    // Nothing keeps what is shown. Errors are skipped.
    void ShowTestResult(const Ptr<IResultData>& result);

    // What the grid shows, for the test guide and the tests.
    QString description() const;
    bool passTicked() const;
    bool failTicked() const;
    QColor descriptionColor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupGrid();
    // Verdict: empty (no verdict), true (passed) or false (failed).
    void SetRowResult(int row, const QVariant& verdict);
    void ClearRows();
    void setMark(int column, bool checked);
    void columnWidthChanged(int column, int width);

    QTableWidget* m_grid = nullptr;
    Ptr<IResultData> m_result;
    bool m_marks[2] = {false, false};
};
