/*
 * Shows a countdown around a power change that goes on by itself at zero. WaitOnPC picks the
 * title, sets the count, starts the timer and blocks in runModal; Cancel then tells whether the
 * test is to stop.
 */
#include "FWaitOnPC.h"

#include "hostapi/Host.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

FWaitOnPC::FWaitOnPC(QWidget* owner) : FPowerPrompt(QStringLiteral("FWaitOnPC"), owner)
{
    setWindowTitle(QStringLiteral("21030::Power On/Off Delay"));
    lblBody->setText(QStringLiteral("21032::When the time has elapsed the test will automatically continue. Click Continue to "
                                    "advance the test immediately, or click Stop Test to halt the safety test."));
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    translate();
}

void FWaitOnPC::WaitOnPC(const QString& sLidOnOff, int32_t lDelayTime, QWidget* frmOwner, bool fBefore)
{
    // Without a delay no prompt opens and m_cancel keeps its value, which is false in a new
    // window.
    if (lDelayTime <= 0) return;
    if (frmOwner && frmOwner != parentWidget()) setParent(frmOwner, windowFlags());

    const QString s = host::tr(sLidOnOff);
    // The words are compared in translated form. With fBefore set, or for another word, the title
    // announces a switch-off instead.
    const bool onOrOff = s == host::tr(QStringLiteral("21017::ON")) || s == host::tr(QStringLiteral("21018::OFF"));
    if (!fBefore && onOrOff) {
        lblTitle->setText(host::tr(QStringLiteral("21015::Power is now %%1."), {s}) + QLatin1Char(' ')
            + host::tr(QStringLiteral("21031::In order for the DUT to stabilize, the test will pause for %%1 seconds."), {lDelayTime}));
    } else {
        lblTitle->setText(host::tr(QStringLiteral("21022::DUT will switch off after %%1 seconds."), {lDelayTime}));
    }
    setSecondsLeft(lDelayTime);
    startCountdown();
    runModal();
}

// Here a skip code counts as a stop too.
void FWaitOnPC::applyAnswer(int answer) { m_cancel = answer != AnswerContinue; }
