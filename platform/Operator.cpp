/*
 * Puts questions to the operator and measures how long they stay open. msgBox and execModal
 * describe the question as a Prompt, offer it to the installed hook, and go on by themselves only
 * when the hook gives no answer. For the length of either call a PromptOpen counts one more level
 * in the shared PromptClock, which promptTimeAboveMs reads. The hook and the clock are
 * process-wide, so they affect callers everywhere.
 */
#include "Operator.h"

#include "Timing.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace platform {

namespace {
OperatorHook& hookRef()
{
    static OperatorHook h;
    return h;
}

QString answerName(int a)
{
    switch (a) {
    case mb::OK: return QStringLiteral("OK");
    case mb::Cancel: return QStringLiteral("Cancel");
    case mb::Abort: return QStringLiteral("Abort");
    case mb::Retry: return QStringLiteral("Retry");
    case mb::Ignore: return QStringLiteral("Ignore");
    case mb::Yes: return QStringLiteral("Yes");
    case mb::No: return QStringLiteral("No");
    default: return QString::number(a);
    }
}

// The time prompts are open, per nesting level: level n counts the time during which at least n
// prompts were open (when the n-th one opened, and the total of its closed spells).
struct PromptClock {
    int depth = 0;
    // Index 0 is a placeholder, because the outermost prompt is level 1.
    std::vector<qint64> openedAt {0};
    std::vector<qint64> closedTotal {0};
};

PromptClock& promptClock()
{
    static PromptClock c;
    return c;
}

// The time from here to the end of the scope is time with one more prompt open.
class PromptOpen {
public:
    PromptOpen()
    {
        PromptClock& c = promptClock();
        const size_t level = size_t(++c.depth);
        // The vectors grow and do not shrink, so the totals of a level outlast its prompts.
        if (c.openedAt.size() <= level) {
            c.openedAt.resize(level + 1, 0);
            c.closedTotal.resize(level + 1, 0);
        }
        c.openedAt[level] = Timing::nowMs();
    }
    ~PromptOpen()
    {
        PromptClock& c = promptClock();
        // Closes the level being left and then lowers the depth, which relies on scopes ending in
        // reverse order. With an outer prompt open from 0 to 100 ms and an inner one from 20 to
        // 50, level 1 gains 100 and level 2 gains 30.
        const size_t level = size_t(c.depth--);
        c.closedTotal[level] += Timing::nowMs() - c.openedAt[level];
    }
    PromptOpen(const PromptOpen&) = delete;
    PromptOpen& operator=(const PromptOpen&) = delete;
};

QMessageBox::StandardButton standardButton(int a)
{
    switch (a) {
    case mb::OK: return QMessageBox::Ok;
    case mb::Cancel: return QMessageBox::Cancel;
    case mb::Abort: return QMessageBox::Abort;
    case mb::Retry: return QMessageBox::Retry;
    case mb::Ignore: return QMessageBox::Ignore;
    case mb::Yes: return QMessageBox::Yes;
    case mb::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}
} // namespace

void Operator::setHook(OperatorHook hook) { hookRef() = std::move(hook); }
const OperatorHook& Operator::hook() { return hookRef(); }

int Operator::promptDepth() { return promptClock().depth; }

qint64 Operator::promptTimeAboveMs(int depth)
{
    const PromptClock& c = promptClock();
    // Time above a depth is the time of the next level: depth 0 reads level 1, the time with at
    // least one prompt open. Negative depths count as 0.
    const size_t level = size_t(std::max(depth, 0)) + 1;
    // A level that was never reached has no entry yet.
    if (level >= c.closedTotal.size()) return 0;
    // Adds the spell still running if this level is open now. The difference between two readings
    // at the same depth is the prompt time that passed between them.
    return c.closedTotal[level] + (c.depth >= int(level) ? Timing::nowMs() - c.openedAt[level] : 0);
}

bool Operator::headless()
{
    // Widgets need a QApplication; a missing application object or a plain core or GUI one counts
    // as headless.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

QList<int> Operator::answers(int style)
{
    // The low three bits choose the button set; an unlisted value gets OK alone.
    switch (style & 7) {
    case mb::OKCancel: return {mb::OK, mb::Cancel};
    case mb::AbortRetryIgnore: return {mb::Abort, mb::Retry, mb::Ignore};
    case mb::YesNoCancel: return {mb::Yes, mb::No, mb::Cancel};
    case mb::YesNo: return {mb::Yes, mb::No};
    case mb::RetryCancel: return {mb::Retry, mb::Cancel};
    default: return {mb::OK};
    }
}

int Operator::defaultAnswer(int style)
{
    const QList<int> a = answers(style);
    // Bits 8 to 11 hold the zero-based position of the default button. With Yes and No, 0x100
    // gives index 1 and so No, while 0x200 gives index 2, past the end, and falls back to Yes.
    const int index = (style & 0xF00) >> 8;
    return a.value(index, a.first());
}

int Operator::msgBox(const QString& text, int style, const QString& title)
{
    Prompt p;
    p.kind = QStringLiteral("MsgBox");
    p.title = title;
    p.text = text;
    p.style = style;
    for (int a : answers(style)) p.buttons << answerName(a);
    // Opened before the hook runs, so the time the hook takes counts as prompt time too, and the
    // scope closes on whichever return is taken.
    const PromptOpen open;
    if (hookRef()) {
        if (auto answer = hookRef()(p)) return *answer;
    }
    // Comes after the hook, so a hook can still answer when no window can be shown.
    if (headless()) return defaultAnswer(style);

    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setText(text);
    switch (style & 0x70) {
    case mb::Critical: box.setIcon(QMessageBox::Critical); break;
    case mb::Question: box.setIcon(QMessageBox::Question); break;
    case mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Leads from the clicked button back to the mb number that callers expect.
    QHash<QAbstractButton*, int> map;
    for (int a : answers(style)) {
        QAbstractButton* b = box.addButton(standardButton(a));
        map.insert(b, a);
        if (a == defaultAnswer(style)) box.setDefaultButton(static_cast<QPushButton*>(b));
    }
    if (style & mb::SystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) {
        // Closed with Escape or the window's close box: Cancel where offered, else the only button.
        const QList<int> a = answers(style);
        // Yes/No and Abort/Retry/Ignore have no Cancel and more than one button, so they take the
        // default answer.
        return a.contains(mb::Cancel) ? mb::Cancel : (a.size() == 1 ? a.first() : defaultAnswer(style));
    }
    return map.value(clicked, defaultAnswer(style));
}

int Operator::execModal(QDialog* dialog, const QString& text, const QStringList& buttons)
{
    Prompt p;
    // The dialog must not be null; its object name serves as the kind of prompt.
    p.kind = dialog->objectName();
    p.title = dialog->windowTitle();
    p.text = text;
    p.buttons = buttons;
    p.window = dialog;
    const PromptOpen open;
    if (hookRef()) {
        if (auto answer = hookRef()(p)) {
            // exec does not run on this path, so the result is set by hand to make
            // dialog->result() agree with the returned value.
            dialog->setResult(*answer);
            return *answer;
        }
    }
    return dialog->exec();
}

// The current hook is copied into m_previous before the new one replaces it.
ScopedOperatorHook::ScopedOperatorHook(OperatorHook hook) : m_previous(Operator::hook()) { Operator::setHook(std::move(hook)); }

// Nested scopes must end in reverse order, or an inner hook would be put back after its scope.
ScopedOperatorHook::~ScopedOperatorHook() { Operator::setHook(std::move(m_previous)); }

} // namespace platform
