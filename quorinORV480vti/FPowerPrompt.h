#pragma once

// The common window of the power-change prompts: an icon at the upper left, the bold title with
// the body text below it to its right, and along the bottom a button bar holding the countdown
// label at its left and the buttons at its right. The countdown ticks once a second; at zero the
// window acts as Continue.

#include "OrvTypeLib.h"

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

class QUORIN_VTI_EXPORT FPowerPrompt : public QDialog {
    Q_OBJECT
public:
    // The window's result codes (what Operator::execModal returns and an operator hook answers).
    // Any other code, 0 (rejected) included, counts as Stop Test.
    enum Answer { AnswerContinue = orv::AnswerContinue, AnswerStop = orv::AnswerStop, AnswerSkip = orv::AnswerSkip };

    int secondsLeft() const { return m_secondsLeft; }
    bool countdownRunning() const;

    QLabel* lblTitle = nullptr;
    QLabel* lblBody = nullptr;
    QLabel* lblTimer = nullptr;
    QLabel* imgIcon = nullptr;
    QWidget* pboButtonBar = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdStop = nullptr;
    QTimer* tmrContinue = nullptr;

    // Escape and the close box stop the test: nothing goes on that the operator did not confirm.
    void reject() override;

protected:
    FPowerPrompt(const QString& objectName, QWidget* owner);

    // Sets the countdown and the timer label ("The test will automatically continue in N seconds.").
    void setSecondsLeft(int seconds);
    void startCountdown();
    // Top-most when the host asks for it, then modal through the operator layer; the answer
    // (a button's code, or a hook's) sets the flags through applyAnswer.
    void runModal();
    virtual void applyAnswer(int answer) = 0;
    // Translates captions and control texts that hold language id texts.
    void translate();

    QHBoxLayout* m_buttons = nullptr;
    QHBoxLayout* m_iconColumn = nullptr;

private:
    void tick();
    QStringList buttonTexts() const;
    int m_secondsLeft = 0;
};
