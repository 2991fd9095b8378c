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
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisible() || !b->isEnabled()) continue;
            offered << b;
            if (b->isDefault()) press = b;
        }
        if (!press && offered.size() == 1) press = offered.first();
        if (!press) return;
        timer->stop();
        press->click();
        if (window && window->isVisible()) timer->start();
    });
    timer->start(20);
}
