#pragma once

#include "FDockedForm.h"
#include "hostapi/ITestGuideSettingsView.h"

class CConfigECG;
class EventHook;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The ECG test configuration dialog: the waveform the analyzer puts out, the test's duration
// (1 to 30 s, typed or stepped) and the host's test-guide settings of the test. Edits go straight
// into the CConfigECG; waveform and duration send "Change" once per dialog, the test-guide
// settings on every change.
class FConfigECG : public FDockedForm {
public:
    static constexpr int MinDuration = 1;
    static constexpr int MaxDuration = 30;

    FConfigECG();

    void Initialize(const QVariant& data) override;

    QComboBox* waveformList() const { return m_cboWaveform; }
    QLineEdit* durationBox() const { return m_txtDuration; }
    QToolButton* spinUp() const { return m_up; }
    QToolButton* spinDown() const { return m_down; }
    Ptr<ITestGuideSettingsView> testGuideControl() const { return m_xtg; }

protected:
    void applyLocked(bool locked) override;

private:
    void onDurationChanged();
    bool onDurationKey(QEvent* event);
    void step(int delta);

    Ptr<CConfigECG> m_config;
    QLabel* m_lblWaveform = nullptr;
    QComboBox* m_cboWaveform = nullptr;
    QGroupBox* m_frmDuration = nullptr;
    QLineEdit* m_txtDuration = nullptr;
    QWidget* m_updnDuration = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    Ptr<ITestGuideSettingsView> m_xtg;
    EventHook* m_hook = nullptr;
};
