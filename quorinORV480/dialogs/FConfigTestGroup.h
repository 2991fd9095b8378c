#pragma once

#include "FDockedForm.h"
#include "hostapi/IDropDown.h"

#include <QPointer>

class CConfigTestGroup;
class EventHook;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidgetItem;
class SettingsTree;
class XModuleFilter;
class XPLCModuleSetup;

// The rows of the test-group dialog's settings tree by name; a name's value is the row's index.
namespace tgrow {
enum Row : int {
    TestOptions,
    Optimized,
    HaltOnFailure,
    StopBefore,
    StopAfter,
    MultiplePe,
    TotalLeakage,
    DelayTimes,
    PowerOnDelay,
    PowerOffDelay,
    PowerOff,
    PowerOffAfter,
    PowerOffBefore,
    PolarityDelay,
    TestSeparately,
    ExpandGroups,
    StopAtNew,
    TestGuide,
    EnableSkip,
    EnableNa,
    EnableStep,
    PatientLead,
    ValuesPerPart,
    WorstCase,
    AllLeads,
    MapSettings,
    MapVoltage,
    MapVoltage100,
    MapVoltage110,
    MapPolarity,
    MapNormal,
    MapReverse,
    MapCurrent,
    Map1mA,
    Map3_5mA,
    Map7_5mA,
    ValueAssigned,
    NoValue,
    MaximumValue,
    MinimumValue,
    TestVoltage,
    Voltage500,
    Voltage250,
    MeasType,
    MeasAcDc,
    MeasAc,
    MeasDc,
    UnusedParts,
    Floating,
    Earthed,
    BothParts,
    TestDuration,
    Duration,
    Count
};
} // namespace tgrow

// The test-group configuration dialog: a settings tree of 53 fixed rows (checks, option groups,
// numbers) bound to a CConfigTestGroup, the module filter editor, the patient-lead panel with the
// override editor of the group's module setup, and the polarity-delay drop-down. Every click and
// every edit in the embedded editors writes straight into the configuration; the first edit sends
// "Change".
class FConfigTestGroup : public FDockedForm {
public:
    static constexpr int RowCount = tgrow::Count;
    static_assert(RowCount == 53);

    FConfigTestGroup();
    ~FConfigTestGroup() override;

    void Initialize(const QVariant& data) override;
    void SetFocus() override;
    void InitLng();

    // For the host's window and the tests.
    SettingsTree* tree() const { return m_tree; }
    QTreeWidgetItem* row(int index) const;
    int rowIndex(const QTreeWidgetItem* item) const;
    bool rowShown(int index) const;
    // The row's picture key ("chk:on:gray" ...), value (1 or 0) and caption colour.
    QString rowPicture(int index) const;
    int rowValue(int index) const;
    bool rowGrayed(int index) const;
    QString rowNumber(int index) const;
    QLineEdit* cellEditor() const { return m_txtEdit; }
    int editMode() const { return m_editMode; }
    QWidget* dropDownBox() const { return m_pboDropDown; }
    QListWidget* dropDownList() const { return m_lstDropDown; }
    Ptr<IDropDown> dropDown() const { return m_xdd; }
    XModuleFilter* filterEditor() const { return m_filter; }
    QCheckBox* overrideBox() const { return m_chkOverride; }
    // The patient-lead override editor, bound to the group's own module setup.
    XPLCModuleSetup* overrideEditor() const { return m_xpms.get(); }
    QWidget* patientLeadPanel() const;
    QLabel* title(int index) const;
    bool totalLeakage() const { return m_totalLeakage; }
    bool powerOffRows() const { return m_powerOffRows; }

protected:
    void applyLocked(bool locked) override;

private:
    void buildTree();
    void buildPanels();
    bool IsSettingChecked(int row) const;
    void SetSettingCheck(int row, bool checked);
    void SetOptionGroup(int groupRow, int value);
    void UpdateVisibility(const Ptr<ITestElement>& element);
    void OnSettingClick(int row);
    void ToggleSetting(int row);
    void SelectSettingOption(int row);
    void refreshLimits();
    void setNumber(int row, int value);

    // Cell editor and drop-down.
    void openCellEditor(int row);
    void closeCellEditor();
    void onEditorTextChanged();
    bool onEditorKey(QObject* watched, QEvent* event);
    void onEditorFocusLost();
    void placeDropDown();
    void onDropButton();
    void onListClick(int index);
    void onDropDownChanged();
    void onRowsRearranged(bool place);
    void layoutPanels();

    bool handleEvent(QObject* watched, QEvent* event);

    Ptr<CConfigTestGroup> m_config;
    SettingsTree* m_tree = nullptr;
    QFrame* m_shpContent = nullptr;
    QLabel* m_titles[4] = {};
    XModuleFilter* m_filter = nullptr;
    QCheckBox* m_chkOverride = nullptr;
    QFrame* m_shpPatModuleSetup = nullptr;
    Ptr<XPLCModuleSetup> m_xpms;
    QWidget* m_xpmsSetup = nullptr;
    QWidget* m_pboDropDown = nullptr;
    Ptr<IDropDown> m_xdd;
    QListWidget* m_lstDropDown = nullptr;
    QLineEdit* m_txtEdit = nullptr;
    EventHook* m_hook = nullptr;
    QString m_editTag;
    int m_editRow = -1;
    int m_editMode = 0;
    int m_pressRow = -1;
    bool m_totalLeakage = false;
    bool m_powerOffRows = false;
    bool m_showsPolarity = false;
    bool m_loading = false;
    bool m_editorBusy = false;
};
