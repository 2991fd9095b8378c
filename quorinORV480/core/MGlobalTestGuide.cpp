#include "MGlobalTestGuide.h"

#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"

namespace MGlobalTestGuide {

namespace {
TestGuidePtr& window()
{
    static TestGuidePtr w;
    return w;
}
TestGuideFactory& factory()
{
    static TestGuideFactory f;
    return f;
}
} // namespace

TestGuidePtr GetTestGuide() { return window(); }

bool OpenTestGuide(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup)
{
    if (window()) return false;
    if (!factory())
        com::raise(com::E_UNEXPECTED, QStringLiteral("MGlobalTestGuide"), QStringLiteral("The test guide window is not available"));
    TestGuidePtr w = factory()();
    if (!w) com::raise(com::E_UNEXPECTED, QStringLiteral("MGlobalTestGuide"), QStringLiteral("The test guide window could not be created"));
    window() = w;
    try {
        w->Initialize(element, testSetup);
    } catch (...) {
        // A window that failed to initialise is never left behind for the next element.
        window().reset();
        com::skip("MGlobalTestGuide::OpenTestGuide", [&] { w->Unload(); });
        throw;
    }
    return true;
}

void CloseTestGuide()
{
    // Dropped first, so that nothing reaches a window that is unloading.
    TestGuidePtr w = std::exchange(window(), nullptr);
    if (w) com::skip("MGlobalTestGuide::CloseTestGuide", [&] { w->Unload(); });
}

TestGuideFactory SetTestGuideFactory(TestGuideFactory f) { return std::exchange(factory(), std::move(f)); }

} // namespace MGlobalTestGuide
