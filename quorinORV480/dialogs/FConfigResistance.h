#pragma once

#include "FDockedForm.h"

class CConfigResistance;
class QFrame;
class QLabel;
class SettingsTree;

// The resistance test configuration dialog (tests 400, 700, 800): a settings tree of 15 rows,
// bound to a CConfigResistance: test-guide buttons, skipping the lead calibration, measurement
// type, two or four wires and the protective-earth test current. A click writes straight into
// the configuration; the first handled click sends "Change".
class QUORIN_PLUGIN_EXPORT FConfigResistance : public FDockedForm {
public:
    static constexpr int RowCount = 15;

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
