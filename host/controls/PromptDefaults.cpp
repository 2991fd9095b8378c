/*
 * Answers prompts by polling: a timer owned by the prompt ticks every 20 ms until a button can be
 * pressed, reports the answer through the callback and then clicks. answerAutomatically() picks
 * the strategy by the prompt's kind: an immediate return value, one named button through
 * pressWhenShown(), or the general loop in answer(). In both polling routes the callback runs
 * before the click, because the click may close the prompt whose buttons the answer is read from.
 */
#include "PromptDefaults.h"

#include "platform/Operator.h"

#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// The verdict prompt's "no verdict" answer: the reading is stored as it came, not judged.
constexpr int kEcgNoVerdict = 0;

// Drops the mnemonic mark, so "&Continue" is told as "Continue".
QString promptButtonCaption(const QPushButton* button) { return button->text().remove(QLatin1Char('&')); }

// What pressing the button answers. Leaving the lead zeroing while its Calibrate button is still
// offered leaves the lead as it was.
QString toldAnswer(const QWidget* prompt, const QPushButton* button)
{
    QString text = promptButtonCaption(button);
    if (prompt->objectName() == QLatin1String("FCalibrate") && button->objectName() == QLatin1String("cmdContinue")) {
        const auto* calibrate = prompt->findChild<QPushButton*>(QStringLiteral("cmdCalibrate"));
        if (calibrate && calibrate->isVisible())
            text += QStringLiteral(": the test lead is not zeroed, resistance readings include its resistance");
    }
    return text;
}

// Presses that button of the prompt once it is shown and enabled.
void pressWhenShown(QWidget* prompt, QPushButton* button, const PromptDefaults::Told& told)
{
    // Being a child of the prompt, the timer goes when the prompt does, so an unanswered prompt
    // leaves no polling behind.
    auto* timer = new QTimer(prompt);
    QPointer<QWidget> window(prompt);
    QPointer<QPushButton> target(button);
    QObject::connect(timer, &QTimer::timeout, prompt, [window, target, timer, told] {
        if (!window || !target || !window->isVisible() || !target->isEnabled()) return;
        // Stopped before the click: a click handler that runs its own event loop would otherwise
        // let the next tick press again.
        timer->stop();
        if (told) told(toldAnswer(window, target));
        target->click();
    });
    timer->start(20);
}

} // namespace

void PromptDefaults::answer(QWidget* prompt, const Told& told)
{
    if (!prompt) return;
    auto* timer = new QTimer(prompt);
    QPointer<QWidget> window(prompt);
    // Shared by all ticks of this prompt. The pointers are only compared, never followed.
    auto pressed = std::make_shared<QSet<QPushButton*>>();
    QObject::connect(timer, &QTimer::timeout, prompt, [window, timer, pressed, told] {
        if (!window || !window->isVisible()) return;
        QPushButton* press = nullptr;
        QList<QPushButton*> offered;
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisible() || !b->isEnabled() || pressed->contains(b)) continue;
            offered << b;
            if (b->isDefault()) press = b;
        }
        // With a default OK and a Cancel, the first tick presses OK. If the prompt stays, OK no
        // longer counts, Cancel is the only one left and the next tick presses it. With two or
        // more left and no default, the timer just keeps waiting.
        if (!press && offered.size() == 1) press = offered.first();
        if (!press) return;
        timer->stop();
        pressed->insert(press);
        if (told) told(toldAnswer(window, press));
        press->click();
        if (window && window->isVisible()) timer->start();
    });
    timer->start(20);
}

std::optional<int> PromptDefaults::answerAutomatically(const platform::Prompt& prompt, const Told& told)
{
    QWidget* window = prompt.window;
    if (!window) return std::nullopt;
    if (prompt.kind == QLatin1String("FECGResult")) {
        if (told) told(QStringLiteral("no verdict: the reading is kept, not judged"));
        return kEcgNoVerdict;
    }
    const auto button = [window](const char* name) { return window->findChild<QPushButton*>(QLatin1String(name)); };
    if (prompt.kind == QLatin1String("FMultiTest")) {
        if (QPushButton* done = button("cmdContinue")) {
            pressWhenShown(window, done, told);
            return std::nullopt;
        }
    }
    if (prompt.kind == QLatin1String("FStopOnPC")) {
        // Only the no-resistance prompt offers Skip; its Continue measures again.
        if (QPushButton* skip = button("cmdSkip"); skip && !skip->isHidden()) {
            pressWhenShown(window, skip, told);
            return std::nullopt;
        }
    }
    answer(window, told);
    return std::nullopt;
}
