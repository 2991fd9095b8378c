#pragma once

// The power delay countdown: lets the device under test settle after the equipment output
// switched on or off (or announces the coming switch-off). Continue or the end of the countdown
// goes on, Stop Test halts the safety test.

#include "FPowerPrompt.h"

class QUORIN_VTI_EXPORT FWaitOnPC : public FPowerPrompt {
    Q_OBJECT
public:
    explicit FWaitOnPC(QWidget* owner = nullptr);

    // sLidOnOff is "21017::ON" or "21018::OFF"; nothing happens for a delay of 0 or less.
    void WaitOnPC(const QString& sLidOnOff, int32_t lDelayTime, QWidget* frmOwner, bool fBefore = false);
    // Stop Test closed the countdown.
    bool Cancel() const { return m_cancel; }

protected:
    void applyAnswer(int answer) override;

private:
    bool m_cancel = false;
};
