#pragma once

// The stop screens around a change of the equipment output's power configuration, and the prompt
// after a failed resistance reading. The stop screens wait for the operator; the no-resistance
// prompt continues (repeats the reading) by itself after 30 seconds.

#include "FPowerPrompt.h"

class QUORIN_VTI_EXPORT FStopOnPC : public FPowerPrompt {
    Q_OBJECT
public:
    explicit FStopOnPC(QWidget* owner = nullptr);

    // Before a change: fToOn and fToOff tell whether the output switches on and/or off (taken by
    // reference and left as they are).
    void ShowStopBefore(bool& fToOn, bool& fToOff, QWidget* frmOwner);
    void ShowStopAfter(bool fToOn, QWidget* frmOwner);
    // The caller shows cmdSkip first when skipping is allowed.
    void ShowNoResistance(QWidget* frmOwner);

    bool Cancel() const { return m_cancel; }
    bool SkipScreen() const { return m_skip; }

    QPushButton* cmdSkip = nullptr;
    QLabel* imgX = nullptr;

protected:
    void applyAnswer(int answer) override;

private:
    void present(QWidget* frmOwner);
    bool m_cancel = false;
    bool m_skip = false;
};
