#pragma once

// Walks of the element tree that the run needs.

#include "quorinORV480/core/PlugInExport.h"
#include "hostapi/HostTypes.h"

namespace runtree {

// The element of this plug-in that owns the element for configuration purposes: walking up
// through the parents, the topmost element below a parent of another plug-in, or below a
// sequence root (TestID 0), or the top-level group; an element that is itself a root with a
// TestID other than a group's gives what is below it (Nothing for the element alone).
QUORIN_PLUGIN_EXPORT Ptr<ITestElement> ownerOf(const Ptr<ITestElement>& element);

// Whether a lead test (TestID 1300..1399, 1500..1599, 1020, 1050) lies at any depth below the
// container.
QUORIN_PLUGIN_EXPORT bool containsLeadTests(const Ptr<ITestContainer>& container);

} // namespace runtree
