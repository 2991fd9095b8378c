/*
 * Builds the shared prompt window and runs it to a single answer code. A derived class fills in
 * its texts and controls, starts the countdown if it wants one and calls runModal, which blocks
 * until a button, the countdown, the closing of the window or an operator hook gives a code, then
 * hands that code to the derived applyAnswer. Buttons, tick and reject end the window through
 * done, so their answers take the same path. The seconds left are shared state: setSecondsLeft has
 * to set them before the timer starts, and tick counts them down.
 */
#include "FPowerPrompt.h"

#include "MDeclares.h"
#include "hostapi/Host.h"
#include "platform/Operator.h"
#include "platform/Timing.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// Texts that begin with a number and :: are language id texts and stay raw here; the derived
// constructors call translate once their own controls exist, so that those are covered too.
FPowerPrompt::FPowerPrompt(const QString& objectName, QWidget* owner) : QDialog(owner)
{
    setObjectName(objectName);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(40, 40);
    imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setBold(true);
    titleFont.setPointSize(10);
    lblTitle->setFont(titleFont);
    lblTitle->setWordWrap(true);

    lblBody = new QLabel(this);
    lblBody->setObjectName(QStringLiteral("lblBody"));
    lblBody->setWordWrap(true);
    lblBody->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    pboButtonBar = new QWidget(this);
    pboButtonBar->setObjectName(QStringLiteral("pboButtonBar"));
    pboButtonBar->setAutoFillBackground(true);
    pboButtonBar->setBackgroundRole(QPalette::Button);
    pboButtonBar->setFixedHeight(52);

    lblTimer = new QLabel(pboButtonBar);
    lblTimer->setObjectName(QStringLiteral("lblTimer"));
    // Grey text through the palette: a style sheet of its own would give the label a style sheet
    // style, costly to build for a window that is made and dropped at every prompt.
    // On the button bar the label writes in the button text colour: set every text colour.
    QPalette timerColours = lblTimer->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        timerColours.setColor(role, QColor(0x70, 0x70, 0x70));
    lblTimer->setPalette(timerColours);
    lblTimer->setWordWrap(true);

    cmdContinue = new QPushButton(QStringLiteral("20010::&Continue"), pboButtonBar);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    // Return answers Continue; with auto-default off, Stop Test does not take over that key by
    // getting the focus.
    cmdContinue->setDefault(true);
    cmdStop = new QPushButton(QStringLiteral("20011::Stop &Test"), pboButtonBar);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setAutoDefault(false);
    for (QPushButton* b : {cmdContinue, cmdStop}) b->setFixedWidth(100);

    tmrContinue = new QTimer(this);
    tmrContinue->setObjectName(QStringLiteral("tmrContinue"));
    tmrContinue->setInterval(platform::Timing::realMs(1000));
    connect(tmrContinue, &QTimer::timeout, this, &FPowerPrompt::tick);

    connect(cmdContinue, &QPushButton::clicked, this, [this] { done(AnswerContinue); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { done(AnswerStop); });

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addSpacing(6);
    text->addWidget(lblBody, 1);

    // Derived windows can add further icons here; a hidden icon takes no room in the layout, so
    // the one shown stands in its place.
    m_iconColumn = new QHBoxLayout;
    m_iconColumn->setContentsMargins(0, 0, 0, 0);
    m_iconColumn->addWidget(imgIcon);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 6);
    top->setSpacing(12);
    auto* iconBox = new QVBoxLayout;
    iconBox->addLayout(m_iconColumn);
    iconBox->addStretch(1);
    top->addLayout(iconBox);
    top->addLayout(text, 1);

    m_buttons = new QHBoxLayout(pboButtonBar);
    m_buttons->setContentsMargins(12, 8, 12, 8);
    m_buttons->addWidget(lblTimer, 1);
    // Keeps the buttons at the right edge while the timer label is hidden.
    m_buttons->addStretch(0);
    m_buttons->addWidget(cmdContinue);
    m_buttons->addWidget(cmdStop);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(top, 1);
    outer->addWidget(pboButtonBar);

    // Both prompts have one size, so Continue and Stop Test stand at the same spots.
    setFixedSize(520, 220);
}

bool FPowerPrompt::countdownRunning() const { return tmrContinue->isActive(); }

// QDialog's own reject would close with 0; AnswerStop gives Escape the same code as the Stop Test
// button.
void FPowerPrompt::reject() { done(AnswerStop); }

void FPowerPrompt::translate()
{
    com::skip("FPowerPrompt::translate", [&] { host::languageService()->TranslateControls(host::plugInId(), this); });
}

void FPowerPrompt::setSecondsLeft(int seconds)
{
    m_secondsLeft = seconds;
    lblTimer->setText(host::tr(QStringLiteral("20030::The test will automatically continue in %%1 seconds."), {seconds}));
}

void FPowerPrompt::startCountdown()
{
    tmrContinue->setInterval(platform::Timing::realMs(1000));
    tmrContinue->start();
}

// The count drops before it is shown: from 3, the first two ticks show 2 and 1, and the third
// closes the window as Continue without writing 0, so the wait lasts three full intervals.
void FPowerPrompt::tick()
{
    --m_secondsLeft;
    if (m_secondsLeft > 0) {
        setSecondsLeft(m_secondsLeft);
        return;
    }
    tmrContinue->stop();
    done(AnswerContinue);
}

QStringList FPowerPrompt::buttonTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_buttons->count(); ++i) {
        auto* b = qobject_cast<QPushButton*>(m_buttons->itemAt(i)->widget());
        // The cast leaves out the timer label and the stretch. isHidden asks about an explicit
        // hide, whereas isVisible would be false for the buttons while the window itself is not
        // yet shown.
        if (!b || b->isHidden()) continue;
        QString t = b->text();
        t.remove(QLatin1Char('&'));
        texts << t;
    }
    return texts;
}

void FPowerPrompt::runModal()
{
    if (MDeclares::IsTopMostMode()) MDeclares::SetTopMost(this);
    QString text = lblTitle->text();
    if (!lblBody->text().isEmpty()) text += QLatin1Char('\n') + lblBody->text();
    const int answer = platform::Operator::execModal(this, text, buttonTexts());
    // A button closes the window without stopping the timer, whose next tick would otherwise call
    // done again on a closed window.
    tmrContinue->stop();
    applyAnswer(answer);
}
