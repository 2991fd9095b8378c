#include "PromptDefaults.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

void PromptDefaults::answer(QWidget* prompt)
{
    if (!prompt) return;
    auto* timer = new QTimer(prompt);
    QPointer<QWidget> window(prompt);
    QObject::connect(timer, &QTimer::timeout, prompt, [window, timer] {
        if (!window || !window->isVisible()) return;
        QPushButton* press = nullptr;
        QList<QPushButton*> offered;
        QPushButton* skip = nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisible() || !b->isEnabled()) continue;
            offered << b;
            if (b->isDefault()) press = b;
            if (b->objectName() == QLatin1String("cmdSkip")) skip = b;
        }
        // The analyzer's no-resistance prompt repeats the reading on Continue, for ever while the
        // earth stays open: its Skip takes the reading as it stands (over range, a failure).
        if (skip) press = skip;
        if (!press && offered.size() == 1) press = offered.first();
        if (!press) return;
        timer->stop();
        press->click();
        if (window && window->isVisible()) timer->start();
    });
    timer->start(20);
}
