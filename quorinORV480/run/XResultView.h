#pragma once

#include "hostapi/HostTypes.h"

#include <QWidget>

#include <memory>

class CConfigTestGroup;
class CMeasurement;
class CModuleSetup;
class QTableView;
class ResultListModel;

// The result list of the test guide: a row per test element and, below a multi test, rows per
// applied-part module, group member, lead, lead combination or class, each with the module, the
// value shown, the high and low limit of the selected standard and the verdict; failed rows are
// red, rows of readings no limit judged amber and italic, groups bold. Rows are found by key and
// only appended (the list is emptied all at once), so a reading that arrives later lands in the
// row made for it. A row is named by its number; -1 is none.
//
// The value, limit and verdict columns are as wide as their texts; the Test and Module columns
// share the rest of the width and stretch with the list. Long names are elided in the middle, so
// that names alike at their start and end ("Normal condition", "Normal condition, reversed
// mains") stay apart.
class XResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t Black = 0;
    static constexpr int32_t Red = 255;
    static constexpr int32_t Amber = 0x0060A0; // not judged

    explicit XResultView(QWidget* parent = nullptr);
    ~XResultView() override;

    // Shows or refreshes the rows of one element (after each reading).
    void AddResult(const Ptr<ITestElement>& element);
    // Finds the row of that key, or adds it at the end (unless a no-add flag is set). Earth mark
    // 1 floating " (F)", 2 earthed " (E)".
    int AddTestElement(const Ptr<ITestElement>& element, const QString& moduleKey, const QString& rowText, const QString& leadKey,
        bool noAdd1, bool noAdd2, int earthMark);
    // Selects and scrolls to the row of the element's newest reading. During a run the element is
    // the one being measured: its row says so until its readings are judged.
    void HighlightTestElement(const Ptr<ITestElement>& element);
    // A run is in progress (from Play to its end).
    void setRunning(bool running);
    void Clear();
    // The run's module setup.
    void Initialize(const Ptr<CModuleSetup>& setup);
    // The standard whose limits the list shows.
    void SelectStandard(const QString& source, const QString& name);
    // Shows a whole element tree: the elements the run selects and the module setup admits;
    // the results of the others are marked hidden.
    void ShowResults(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup);
    void ShowLimitsInRow(int row);
    void AddAllLeads(const Ptr<ITestElement>& element, int32_t position, const QString& moduleKey, const QString& leadPrefix);
    void AddAuxAppliedParts(const Ptr<ITestElement>& element, int32_t position, const QString& moduleKey, const QString& leadPrefix,
        int32_t leads, bool singleModule);
    // The texts of the lowest high and the highest low limit that the standard gives the
    // measurement's limit key (" " for none); both left as they were when the standard has no
    // limit list. Each standard's list is read once per fill of the list.
    void GetLimitTexts(const Ptr<IStandard>& standard, const Ptr<CMeasurement>& m, QString& high, QString& low) const;
    // The colour of the row and all its cells; the row then says no verdict.
    void SetRowColor(int row, int32_t color);
    // Index 0: the newest reading (index2 overrides); the module column then shows the module.
    void ShowMeasurement(int row, const Ptr<IResultData>& result, int32_t index, int32_t index2);
    void SetCellText(int row, const QString& key, const QString& text, const QString& toolTip);
    // Blanks a row (and its floating twin above) whose result has nothing to show; true when it
    // did. Moves row to the floating twin when that one shows something.
    bool ResetRow(const Ptr<IResultData>& result, int& row);

    ResultListModel* model() const { return m_model; }
    QTableView* list() const { return m_list; }
    Ptr<CModuleSetup> moduleSetup() const;
    // The width in pixels that shows every column at its design width or more, with the frame
    // and a vertical scroll bar.
    int preferredWidth() const;
    QSize sizeHint() const override { return {preferredWidth(), 200}; }

signals:
    // Every mouse-down on the list: button (1 left, 2 right, 4 middle), shift state, position.
    void MouseDown(int button, int shift, float x, float y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct LimitTables;
    class FillScope;

    void CreateColumns();
    void fitColumns();
    // The list's font in bold italics: the widest a row's text is drawn in.
    QFont widestFont() const;
    // The row's colour and verdict column by a measurement status (0 not judged, 1 passed, 2
    // failed; anything else no verdict).
    void showVerdict(int row, int32_t status);
    // The element's own row when it shows no reading of its own (a multi test whose readings
    // stand in rows below): the verdict of the whole result.
    void showResultVerdict(int row, const Ptr<IResultData>& result);
    void AddResultRows(const Ptr<ITestElement>& element, bool allLeads);
    void AddAuxResultRows(const Ptr<ITestElement>& element, bool allLeads, int elementRow);
    void AddTotalResultRows(const Ptr<ITestElement>& element, bool allLeads);
    // The row of a module's worst lead names that lead, as its reading's description does.
    void nameWorstLead(int row, const Ptr<CMeasurement>& m);
    // The blanking rule of one row; true when the row was blanked.
    bool blankRow(const Ptr<IResultData>& result, int row);
    // The group configuration of the element's parent, or Nothing.
    Ptr<CConfigTestGroup> parentConfig(const Ptr<ITestElement>& element) const;
    // The module key qualified by its group ("4$7") when the module is a group member.
    QString qualified(const QString& part, bool singleLeadGroupsOnly) const;

    QTableView* m_list;
    ResultListModel* m_model;
    Ptr<CModuleSetup> m_setup;
    QString m_naText;
    QString m_standardSource;
    QString m_standardName;
    std::unique_ptr<LimitTables> m_limitTables;
    bool m_running = false;
    // The test being measured while a run is in progress.
    Ptr<ITestElement> m_current;
    // The least width of the value, limit and verdict columns: their header, the widest text
    // they showed.
    int m_fixedWidths[4] = {};
};
