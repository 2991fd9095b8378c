#pragma once

#include "FDockedForm.h"

class CConfigResistance;
class QFrame;
class QLabel;
class SettingsTree;

// The rows of the resistance dialog's settings tree by name; a name's value is the row's index.
namespace resrow {
enum Row : int {
    TestGuide,
    EnableSkip,
    EnableNa,
    LeadCalibration,
    SkipCalibration,
    MeasType,
    MeasAcDc,
    MeasAc,
    MeasDc,
    Leads,
    TwoWire,
    FourWire,
    PeCurrent,
    CurrentLow,
    CurrentHigh,
    Count
};
} // namespace resrow

// The resistance test configuration dialog (tests 400, 700, 800): a settings tree of 15 rows,
// bound to a CConfigResistance: test-guide buttons, skipping the lead calibration, measurement
// type, two or four wires and the protective-earth test current. A click writes straight into
// the configuration; the first handled click sends "Change".
class FConfigResistance : public FDockedForm {
public:
    static constexpr int RowCount = resrow::Count;
    static_assert(RowCount == 15);

    FConfigResistance();

    void Initialize(const QVariant& data) override;
    void SetFocus() override;

    SettingsTree* tree() const { return m_tree; }
    bool fourWire() const { return m_fourWire; }

private:
    void setCheck(int row, bool checked);
    void fitTreeToCaptions();
    void onRowClick(int row);

    Ptr<CConfigResistance> m_config;
    SettingsTree* m_tree = nullptr;
    QLabel* m_title = nullptr;
    QFrame* m_shpContent = nullptr;
    bool m_fourWire = false;
};
