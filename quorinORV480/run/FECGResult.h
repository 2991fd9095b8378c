#pragma once

// The operator's verdict on the ECG waveform that the analyzer puts out: Pass (4), Fail (5) or
// Repeat (2). Enter repeats; Esc and the close box fail: a verdict nobody gave is never a pass.
// An operator hook may answer 0, no verdict (automatic answers, which cannot look at the
// waveform): the reading is then kept not judged.

#include "FRunDialog.h"

#include <cstdint>

class FECGResult : public FRunDialog {
    Q_OBJECT
public:
    enum Answer : int32_t { AnswerNotJudged = 0, AnswerRepeat = 2, AnswerPass = 4, AnswerFail = 5 };

    FECGResult();

    // Shows the dialog modally, owned by the test-guide window; the answer.
    int32_t Display();

    QLabel* lblHeading = nullptr;
    QLabel* lblHelpText = nullptr;
    QPushButton* cmdRepeat = nullptr;
    QPushButton* cmdPass = nullptr;
    QPushButton* cmdFail = nullptr;

protected:
    void closeBox() override { done(AnswerFail); }

private:
    int32_t mlAnswer = 0;
};
