#pragma once

// A safety test failed while its group halts on failures: the applied part and lead it failed on,
// the reading against the violated limit in words ("110.0 µA exceeds the limit of 100.0 µA (IEC
// 62353:2014)"), and what to do: save the result and continue (0, optionally for every later
// failure of the run), discard it and continue (1), repeat the test (2), or stop the test (3).
// Without an answer the dialog continues by itself after 90 seconds (on the platform's time
// scale); any click on the choices stops that countdown. The close box saves and continues.
//
// The value and limit boxes with the sign between them are filled as before but not shown: the
// sentence says what they said, without a sign to read the wrong way round.

#include "FRunDialog.h"
#include "platform/Com.h"

#include <array>
#include <cstdint>

class CCfgButtonOptions;
class CMeasurement;
class ILimitData;
class ITestElement;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTimer;

class FHaltOnFail : public FRunDialog {
    Q_OBJECT
public:
    enum Result { ResultContinue = 1, ResultStopTest = 2 };
    enum Answer : int32_t { AnswerSave = 0, AnswerDiscard = 1, AnswerRepeat = 2, AnswerStopTest = 3 };
    static constexpr int16_t CountdownSeconds = 90;

    FHaltOnFail();

    // Buttons null: every choice stays open.
    void Initialize(
        const com::Ptr<ITestElement>& element, const com::Ptr<CMeasurement>& meas, const com::Ptr<CCfgButtonOptions>& buttons = {});
    // Starts the countdown, shows the dialog modally owned by the test-guide window; the answer.
    int32_t Display();
    // The operator chose to save every later failure of the run without asking.
    bool UseOnAll() const { return mfUseOnAll; }
    int16_t countdown() const { return miCountdown; }
    bool countdownRunning() const;

    QLabel* lblHeading = nullptr;
    // The applied part and lead of the reading; hidden for a test without applied parts.
    QLabel* lblWhere = nullptr;
    // The reading against its limit, in words.
    QLabel* lblVerdict = nullptr;
    QLineEdit* txtValue = nullptr;
    QLineEdit* txtLimit = nullptr;
    QLabel* lblDiff = nullptr;
    QLabel* lblUnit = nullptr;
    std::array<QRadioButton*, 3> optSelection {};
    QCheckBox* chkUseOnAll = nullptr;
    QLabel* lblUseOnAll = nullptr;
    QLabel* lblAutoCont = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrAutoCont = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The limit the reading violated in its failed standard: ">" and the lower limit for a reading
    // below it, "<" and the upper limit for one above it; in the measurement's format, with a
    // point for a decimal comma.
    QString FindLimitText(const com::Ptr<ILimitData>& limits, const com::Ptr<CMeasurement>& meas);
    // "Applied part ECG, lead LA --> RA,LL": the module of the measurement's key in the test
    // guide's working setup (else the reading's own description), and the lead of a lead reading.
    static QString WhereText(const com::Ptr<CMeasurement>& meas);
    void StopAutoContinue();
    void tick();
    void setCountdownText();
    void cmdOKClick();
    void cmdCancelClick();

    int32_t mlAnswer = 0;
    bool mfUseOnAll = false;
    int16_t miCountdown = 0;
};
