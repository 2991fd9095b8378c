#pragma once

// The host-facing conventions the three test elements share: the root dispatch of Load and the
// error numbers that Load and Save hand back to the host.

#include "MGlobalTestGuide.h"
#include "hostapi/HostTypes.h"

#include <functional>

class IHostTestElement;
class ITestSetup;

namespace MElementCalls {

// Load by tag: "TestElement" goes to the base; "ResultItem" first makes the empty result, then
// goes to the base; any other tag is host error 0x8004A2C8 (kind 4). The host's load numbers come
// back with kind 1 and the error's own description as the value (it says what did not load),
// anything else goes to the error service with the class name.
void Load(const QString& className, const Ptr<IHostTestElement>& base, const Ptr<IXmlElement>& element, const HostObject& context,
    const std::function<void()>& createResult, const std::function<void()>& afterDefinition = {});

// The base's Save; 0x8004A2CD comes back with kind 1, anything else goes to the error service.
Ptr<IXmlElement> Save(const QString& className, const Ptr<IHostTestElement>& base, const Ptr<IXmlDocument>& document, int32_t option);

// Whether the element's parent chain from parent upwards holds an element of this plug-in that
// the predicate accepts; elements of other kinds are passed over.
Ptr<ITestElement> FindAncestor(const Ptr<ITestElement>& parent, const std::function<bool(const Ptr<ITestElement>&)>& accept);

// A test's Perform in the test guide: shows the window (opening it when none is open) until a
// command other than 1000; a run that ended (4, 2 or 3) resets the result to passed (4) or failed
// and shows it; 1001 becomes 0. afterRun sees the window before a window this call opened closes,
// which it does however the call ends.
void PerformInTestGuide(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup,
    const std::function<void(int32_t mode)>& resetResult, const std::function<void(const MGlobalTestGuide::TestGuidePtr&)>& afterRun = {});

} // namespace MElementCalls
