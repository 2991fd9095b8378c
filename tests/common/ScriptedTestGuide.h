#pragma once

// A test-guide window that follows a script: each Perform answers the next command of the script
// (after running the action given for it, as the Play button would), and every call is recorded.
// Installed as the window factory for the lifetime of a ScopedTestGuide.

#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/RunContext.h"

#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace scripted {

class TestGuide : public ITestGuideWindow {
public:
    struct Step {
        int32_t command = RUN_NEXT;
        std::function<void(TestGuide&)> play; // runs inside Perform before it returns
    };

    std::deque<Step> script;
    QStringList calls; // "Initialize 400", "Perform 400", "AddResult 400", "Unload"
    QList<Ptr<ITestElement>> added; // elements given to AddResult, in order
    // The window's run context: its module setups, stop flag, lead reset and calibration.
    std::shared_ptr<RunContext> context = std::make_shared<RunContext>();
    bool visible = true;
    bool failInitialize = false;
    bool unloaded = false;
    QWidget owner;

    void Initialize(const Ptr<ITestElement>& element, const Ptr<ITestSetup>&) override
    {
        calls << QStringLiteral("Initialize %1").arg(idOf(element));
        if (failInitialize) com::raise(com::E_FAIL, QStringLiteral("TestGuide"), QStringLiteral("initialize failed"));
    }
    int32_t Perform(const Ptr<ITestElement>& element) override
    {
        calls << QStringLiteral("Perform %1").arg(idOf(element));
        if (script.empty()) return RUN_NEXT;
        Step step = std::move(script.front());
        script.pop_front();
        if (step.play) step.play(*this);
        return step.command;
    }
    void AddResult(const Ptr<ITestElement>& element) override
    {
        calls << QStringLiteral("AddResult %1").arg(idOf(element));
        added << element;
    }
    void ShowResults(const Ptr<ITestElement>& element) override { calls << QStringLiteral("ShowResults %1").arg(idOf(element)); }
    void HighlightTestElement(const Ptr<ITestElement>& element) override { calls << QStringLiteral("Highlight %1").arg(idOf(element)); }
    std::shared_ptr<RunContext> Context() override { return context; }
    bool Visible() override { return visible; }
    void setVisible(bool v) override { visible = v; }
    QWidget* Window() override { return &owner; }
    void Unload() override
    {
        calls << QStringLiteral("Unload");
        unloaded = true;
    }

    static QString idOf(const Ptr<ITestElement>& e) { return e ? QString::number(e->TestID()) : QStringLiteral("-"); }
};

// Makes every new window a scripted one; the test reaches the last one made through window().
class ScopedTestGuide {
public:
    ScopedTestGuide()
    {
        m_previous = MGlobalTestGuide::SetTestGuideFactory([this] {
            auto w = std::make_shared<TestGuide>();
            if (m_prepare) m_prepare(*w);
            m_last = w;
            ++created;
            return std::static_pointer_cast<ITestGuideWindow>(w);
        });
    }
    ~ScopedTestGuide()
    {
        MGlobalTestGuide::CloseTestGuide();
        MGlobalTestGuide::SetTestGuideFactory(std::move(m_previous));
    }
    ScopedTestGuide(const ScopedTestGuide&) = delete;
    ScopedTestGuide& operator=(const ScopedTestGuide&) = delete;

    // Runs on each new window before it is handed out (a script, a failure to set).
    void prepare(std::function<void(TestGuide&)> f) { m_prepare = std::move(f); }
    std::shared_ptr<TestGuide> window() const { return m_last; }
    int created = 0;

private:
    MGlobalTestGuide::TestGuideFactory m_previous;
    std::function<void(TestGuide&)> m_prepare;
    std::shared_ptr<TestGuide> m_last;
};

} // namespace scripted
