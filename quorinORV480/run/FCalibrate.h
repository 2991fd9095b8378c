#pragma once

// Zeroing the analyzer's two-wire test lead before resistance measurements. The operator plugs
// the lead into the nulling post and presses Calibrate; the instrument session runs the zeroing
// (opened for this attempt when none is open) while a bar counts the seconds, and a three-step
// list tells the outcome. States: 0 ready, 1 calibrating, 2 calibrated, 3 failed. The lead counts
// as calibrated exactly when the dialog is left in state 2 (Cancel False).
//
// Once zeroed, the lead goes to the device: Enter then means Continue, never another zeroing
// (which would zero the lead through the device's earth path). Zeroing again takes its own
// button, and the prompt shows the lead resistance the zeroing measured.
//
// Calibrate in state 1 asks to cancel; the cancel is noticed when the instrument call returns.
// The close box never ends the dialog under a running calibration: in state 1 it cancels, in
// states 0 and 3 it skips, in state 2 it continues.

#include "FRunDialog.h"

#include <array>
#include <cstdint>

class QProgressBar;
class QTimer;

class FCalibrate : public FRunDialog {
    Q_OBJECT
public:
    enum Result { ResultContinue = 1 };

    FCalibrate();

    // Translates the window, then state 0. Called once before the dialog is shown.
    void Initialize();
    // Shows the dialog modally, owned by the test-guide window, until Skip or Continue.
    void Display();
    bool Cancel() const { return mlState != 2; }
    int32_t state() const { return mlState; }

    QLabel* lblHelpTxt = nullptr;
    std::array<QLabel*, 3> imgStatus {};
    std::array<QLabel*, 3> lblStatus {};
    QProgressBar* pbrProgress = nullptr;
    QPushButton* cmdCalibrate = nullptr;
    QPushButton* cmdContinue = nullptr;
    // Offered after a zeroing only, beside Continue, which is then the default.
    QPushButton* cmdZeroAgain = nullptr;
    QLabel* lblLeadResistance = nullptr;
    QTimer* tmrProgress = nullptr;
    // The step icon each image shows ("PROG:CHECK", "PROG:RUNNING", "PROG:FAILED" or empty).
    QString statusPicture(int index) const;

protected:
    void closeBox() override;

private:
    void SetState(int32_t state);
    void DoCalibrate();
    void CheckCancel();
    void tick();
    void setStatusPicture(int index, const QString& name);
    void cmdCalibrateClick();

    int32_t mlState = 0;
    bool mfCancel = false;
    // What the last zeroing measured, shown in state 2.
    QString m_leadResistance;
};
