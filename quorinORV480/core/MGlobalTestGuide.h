#pragma once

// The one test-guide window of the process: opened by the element whose Perform finds none,
// handed out to everything that runs, closed by the element that opened it.

#include "ITestGuideWindow.h"

#include <functional>
#include <memory>

namespace MGlobalTestGuide {

using TestGuidePtr = std::shared_ptr<ITestGuideWindow>;
using TestGuideFactory = std::function<TestGuidePtr()>;

// The open window, or null.
TestGuidePtr GetTestGuide();

// When no window is open: creates one through the factory, initialises it with the element and
// the run object and returns true. When a window is open: nothing, false. A window whose
// Initialize fails is unloaded and dropped before the error passes on. Without a factory the
// call raises an error saying that the window is not available.
bool OpenTestGuide(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup);

// Unloads the open window and drops it; errors are skipped.
void CloseTestGuide();

// The factory of new windows: the real window registers itself, tests put a scripted window in
// place. Returns the factory it replaces.
TestGuideFactory SetTestGuideFactory(TestGuideFactory factory);

} // namespace MGlobalTestGuide
