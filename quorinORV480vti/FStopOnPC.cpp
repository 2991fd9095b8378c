/*
 * Words the stop screens and the no-resistance prompt, and turns the answer into two flags. Each
 * Show method sets its texts, then goes through present to the blocking runModal, so Cancel and
 * SkipScreen hold the answer when it returns. The stop screens also record an announced outlet
 * state in MDeclares, which a later ShowStopBefore reads to choose its wording. Only the
 * no-resistance prompt starts the countdown.
 */
#include "FStopOnPC.h"

#include "MDeclares.h"
#include "hostapi/Host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
const QString kOn = QStringLiteral("21017::ON");
const QString kOff = QStringLiteral("21018::OFF");
// Has no language id of its own: it is appended to a text that has one before host::tr gets the
// whole.
const QString kContinueHint = QStringLiteral(" Perform any required operations on the DUT, then click Continue to keep on testing.");
} // namespace

FStopOnPC::FStopOnPC(QWidget* owner) : FPowerPrompt(QStringLiteral("FStopOnPC"), owner)
{
    setWindowTitle(QStringLiteral("21010::Power Change"));
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    imgX = new QLabel(this);
    imgX->setObjectName(QStringLiteral("imgX"));
    imgX->setFixedSize(40, 40);
    imgX->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgX->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    imgX->hide();
    m_iconColumn->addWidget(imgX);

    cmdSkip = new QPushButton(QStringLiteral("20013::&Skip"), pboButtonBar);
    cmdSkip->setObjectName(QStringLiteral("cmdSkip"));
    cmdSkip->setAutoDefault(false);
    cmdSkip->setFixedWidth(100);
    m_buttons->insertWidget(m_buttons->indexOf(cmdContinue), cmdSkip);
    connect(cmdSkip, &QPushButton::clicked, this, [this] { done(AnswerSkip); });

    translate();
    cmdSkip->hide();
    lblTimer->hide();
    setSecondsLeft(30);
}

void FStopOnPC::ShowStopBefore(bool& fToOn, bool& fToOff, QWidget* frmOwner)
{
    lblTitle->setText(host::tr(QStringLiteral("21011::The power of the device under test is about to change")));
    QString body;
    // Both flags need not mean that the output is on: from epcOff to epcNCRM, CPowerConfig's
    // WillToggleOn and WillToggleOff are both true, since the polarity differs too. outputOn then
    // picks the OFF to ON text.
    if (fToOn && fToOff) {
        // Off and on again; when the output is off already, only the switch-on is news.
        body = MDeclares::outputOn()
            ? QStringLiteral("21014::The power on the ORV480's equipment output will now change from ON to OFF and then to ON again.")
            : QStringLiteral("21013::The power on the ORV480's equipment output will now change from OFF to ON.");
    } else if (fToOn) {
        body = QStringLiteral("21013::The power on the ORV480's equipment output will now change from OFF to ON.");
        // Recorded before the prompt opens, so the announced state stands whatever the operator
        // answers.
        MDeclares::setOutputOn(true);
    } else if (fToOff) {
        body = QStringLiteral("21012::The power on the ORV480's equipment output will now change from ON to OFF.");
        MDeclares::setOutputOn(false);
    }
    if (!body.isEmpty()) lblBody->setText(host::tr(body + kContinueHint));
    present(frmOwner);
}

void FStopOnPC::ShowStopAfter(bool fToOn, QWidget* frmOwner)
{
    const QString s = host::tr(fToOn ? kOn : kOff);
    lblTitle->setText(host::tr(QStringLiteral("21015::Power is now %%1."), {s}));
    lblBody->setText(host::tr(QStringLiteral("21016::The power on the ORV480's equipment output is now set to %%1.") + kContinueHint, {s}));
    MDeclares::setOutputOn(s == host::tr(kOn));
    present(frmOwner);
}

// Counts down from the 30 set in the constructor and does not reset it, so each such prompt needs
// a fresh window.
void FStopOnPC::ShowNoResistance(QWidget* frmOwner)
{
    imgIcon->hide();
    imgX->show();
    setWindowTitle(host::tr(QStringLiteral("21019::No Resistance Measurement")));
    lblTitle->setText(host::tr(QStringLiteral("21020::The ORV480 was unable to make a resistance measurement")));
    lblBody->setText(
        host::tr(QStringLiteral("21021::Check that the test leads are properly connected and click Continue to repeat the test.")));
    lblTimer->show();
    startCountdown();
    present(frmOwner);
}

void FStopOnPC::present(QWidget* frmOwner)
{
    // The one-argument setParent would clear the window flags and embed the prompt in its owner as
    // a child widget.
    if (frmOwner && frmOwner != parentWidget()) setParent(frmOwner, windowFlags());
    runModal();
}

// A 0 or an unknown code sets m_cancel; AnswerSkip sets m_skip alone. Both are rewritten each
// time, so no earlier answer lingers.
void FStopOnPC::applyAnswer(int answer)
{
    m_cancel = answer != AnswerContinue && answer != AnswerSkip;
    m_skip = answer == AnswerSkip;
}
