/*
 * Runs the base element's load and save under the host's error rules and drives a test's run in
 * the shared test guide window. Load chooses its steps by the element's tag and turns a caught
 * error into a host error, while Save leaves that to hostCall. PerformInTestGuide writes each
 * command the window returns into the run object, and that state then decides whether the window
 * is shown again, the result is reset or the measured values stay.
 */
#include "MElementCalls.h"

#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/results/MResultVerdict.h"

namespace MElementCalls {

void Load(const QString& className, const Ptr<IHostTestElement>& base, const Ptr<IXmlElement>& element, const HostObject& context,
    const std::function<void()>& createResult, const std::function<void()>& afterDefinition)
{
    const auto own = [](int32_t n) { return (n >= HOST_E_LOAD_FIRST && n <= HOST_E_LOAD_LAST) || n == HOST_E_WRONGTAG; };
    try {
        com::guardEntry(className, [&] {
            const QString tag = element->TagName();
            if (tag == QLatin1String("TestElement")) {
                base->Load(element, context);
                if (afterDefinition) afterDefinition();
            } else if (tag == QLatin1String("ResultItem")) {
                createResult();
                base->Load(element, context);
            } else {
                host::raiseHostError(HOST_E_WRONGTAG, className, 4);
            }
        });
    } catch (const com::Error& e) {
        if (own(e.number())) {
            // The host's text for the number says that the load failed; the error's own text says
            // what failed (the element it did not read), and goes along as its value, also from
            // a child's load that gave it already ("text (what)").
            QVariantList what;
            // Looking up the text may itself fail. The empty text then keeps the value list empty,
            // since the detail cannot be told apart from the host's wording.
            const QString hostText = com::valueOr(
                "MElementCalls::Load/HostErrorText", QString(), [&] { return host::errorService()->HostErrorText(e.number()); });
            QString detail = e.description();
            // A description that already begins with the host's text is cut down to the part in
            // brackets, so nested loads do not pile up the same words. With the host text "Load
            // failed", "Load failed (Limits)" gives "Limits", and "Load failed" alone gives no
            // value.
            if (!hostText.isEmpty() && detail.startsWith(hostText)) {
                detail = detail.mid(hostText.size()).trimmed();
                detail = detail.startsWith(QLatin1Char('(')) && detail.endsWith(QLatin1Char(')')) ? detail.mid(1, detail.size() - 2)
                                                                                                  : QString();
            }
            if (!hostText.isEmpty() && !detail.isEmpty()) what << detail;
            host::errorService()->RaiseHostError(host::plugInId(), e.number(), e.source(), 1, what);
        }
        host::errorService()->RaiseErrObject(e, className);
        // Reached only when the error service returns without raising; the caught error then
        // passes on, so a failed load never looks like a finished one.
        throw;
    }
}

Ptr<IXmlElement> Save(const QString& className, const Ptr<IHostTestElement>& base, const Ptr<IXmlDocument>& document, int32_t option)
{
    return host::hostCall(className, {HOST_E_SAVE}, [&] { return base->Save(document, option); });
}

Ptr<ITestElement> FindAncestor(const Ptr<ITestElement>& parent, const std::function<bool(const Ptr<ITestElement>&)>& accept)
{
    // The nearest match wins and parent itself is the first candidate; a null parent or a chain
    // without a match gives null.
    for (Ptr<ITestElement> cur = parent; cur; cur = cur->Parent())
        if (accept(cur)) return cur;
    return {};
}

void PerformInTestGuide(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup,
    const std::function<void(int32_t mode)>& resetResult, const std::function<void(const MGlobalTestGuide::TestGuidePtr&)>& afterRun)
{
    const bool opened = MGlobalTestGuide::OpenTestGuide(element, testSetup);
    // The window this call opened goes with the call, however it ends.
    struct Closer {
        bool opened;
        ~Closer()
        {
            if (opened) MGlobalTestGuide::CloseTestGuide();
        }
    } closer {opened};
    // Declared after closer, so this reference is released before closer unloads the window.
    const auto window = MGlobalTestGuide::GetTestGuide();
    do {
        testSetup->setRunState(window->Perform(element));
    } while (testSetup->RunState() == RUN_SHOW_AGAIN);
    const int32_t state = testSetup->RunState();
    // Aborted: what was measured stays with its verdicts (the window marked it).
    const bool keep = state == RUN_ABORTED && MResultVerdict::Performed(element->Result());
    if ((state == RUN_NOT_APPLICABLE || state == RUN_ABORTED || state == RUN_SKIPPED) && !keep) {
        resetResult(state == RUN_NOT_APPLICABLE ? 1 : 2);
        window->AddResult(element);
        testSetup->UpdateElement(element);
    } else if (keep) {
        window->AddResult(element);
        testSetup->UpdateElement(element);
    } else if (state == RUN_STEP_INTO) {
        testSetup->setRunState(RUN_NEXT);
    }
    // An error thrown above skips this call, whereas closer still runs.
    if (afterRun) afterRun(window);
}

} // namespace MElementCalls
