/*
 * Asks the operator for the outcome of the ECG test and returns it as an Answer code. Each button
 * closes the dialog through done with its own Answer value, so the verdict travels as the result
 * of showModal and needs no click handlers that store state. Display is the one place that reads
 * this result, narrows it to the four known codes and keeps it in mlAnswer.
 */
#include "FECGResult.h"

#include "CRunFont.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

FECGResult::FECGResult() : FRunDialog(QStringLiteral("FECGResult"), QStringLiteral("20240::ECG Test Result"), 6975, 3405)
{
    addIcon(QStringLiteral("Image1"), style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32), 240, 210);
    lblHeading = addLabel(QStringLiteral("lblHeading"), QStringLiteral("20241::Manual Test Result:  ECG Test"), 1230, 210, 5535, 300);
    lblHeading->setFont(CRunFont::font(QStringLiteral("Verdana"), 9.75, true));
    lblHelpText = addLabel(QStringLiteral("lblHelpText"),
        QStringLiteral("20242::Please indicate if the ECG Test has passed or failed, or click 'Repeat' to run the test again."), 1230, 555,
        5535, 1200);
    QWidget* bar = addButtonBar(QStringLiteral("pboButtonBar"), 2910, 495);
    cmdRepeat = addButton(QStringLiteral("cmdRepeat"), QStringLiteral("20014::&Repeat"), 2640, 60, 1335, 375, bar);
    cmdPass = addButton(QStringLiteral("cmdPass"), QStringLiteral("20015::&Pass"), 4080, 60, 1335, 375, bar);
    cmdFail = addButton(QStringLiteral("cmdFail"), QStringLiteral("20016::&Fail"), 5520, 60, 1335, 375, bar);
    setButtons(cmdRepeat, cmdFail);
    connect(cmdRepeat, &QPushButton::clicked, this, [this] { done(AnswerRepeat); });
    connect(cmdPass, &QPushButton::clicked, this, [this] { done(AnswerPass); });
    connect(cmdFail, &QPushButton::clicked, this, [this] { done(AnswerFail); });
    loadForm();
}

int32_t FECGResult::Display()
{
    // A result outside the enum, such as 1 or 3, becomes 5 (fail), while 0, 2 and 4 go through
    // unchanged.
    const int r = showModal(testGuideWindow());
    // Only the buttons that judge or repeat count, and a hook's "no verdict" (the close box and
    // Esc fail, see closeBox); anything else is a fail.
    mlAnswer = (r == AnswerRepeat || r == AnswerPass || r == AnswerNotJudged) ? r : AnswerFail;
    return mlAnswer;
}
