#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace platform {

// Message-box styles and answers, with the automation language's values.
namespace mb {
constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512;
constexpr int SystemModal = 4096;
constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
} // namespace mb

// What the operator is asked: a message box or one of the libraries' modal windows.
struct Prompt {
    QString kind; // "MsgBox", or the window's object name (e.g. "FWaitOnPC")
    QString title;
    QString text;
    int style = 0; // message-box style, 0 for windows
    QStringList buttons; // the answers offered, in order
    QWidget* window = nullptr; // the modal window, before it is shown; null for a message box
};

// The operator hook answers prompts in tests and headless runs. It returns the answer (a
// message-box answer, or the window's result code) to close the prompt without showing it, or
// nullopt to show it normally (the hook may then act on the window, e.g. through a timer).
// Without a hook on a platform that cannot show windows (offscreen, minimal), a message box takes
// its default button and a window is shown as usual (it must close itself or be driven by code).
using OperatorHook = std::function<std::optional<int>(const Prompt&)>;

class PLATFORM_EXPORT Operator {
public:
    static void setHook(OperatorHook hook);
    static const OperatorHook& hook();
    static bool headless();

    // MsgBox(prompt, buttons, title): returns the answer (mb::OK ...).
    static int msgBox(const QString& text, int style = mb::OKOnly, const QString& title = QString());
    // Shows a modal window (exec) unless the hook answers it; returns the window's result.
    static int execModal(QDialog* dialog, const QString& text = QString(), const QStringList& buttons = {});

    // The buttons a message-box style offers, in order, and its default answer.
    static QList<int> answers(int style);
    static int defaultAnswer(int style);

    // How many prompts are open now (a prompt opened inside another counts one more).
    static int promptDepth();
    // Virtual milliseconds (platform::Timing) since the process started during which more than
    // `depth` prompts were open, the time so far of those open now included. A wait that notes
    // the depth and this time at its start learns how long prompts opened in the middle of it
    // (the abort question asked during a reading) kept the operator; the window it waits in
    // does not count.
    static qint64 promptTimeAboveMs(int depth);
};

// Installs a hook for the lifetime of the object (tests).
class PLATFORM_EXPORT ScopedOperatorHook {
public:
    explicit ScopedOperatorHook(OperatorHook hook);
    ~ScopedOperatorHook();

private:
    OperatorHook m_previous;
};

} // namespace platform
