/*
 * Walks the element tree upwards to find the element that owns another one, and downwards to find
 * lead tests. Both only read the tree.
 */
#include "RunTree.h"

#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"

Ptr<ITestElement> runtree::ownerOf(const Ptr<ITestElement>& element)
{
    Ptr<ITestElement> cur = element;
    Ptr<ITestElement> below;
    while (cur) {
        const Ptr<ITestElement> parent = cur->Parent();
        if (!parent) {
            // At the top of the tree a TestID of 0 gives the element below it, or null if the walk
            // began there.
            if (cur->TestID() == 0) return below;
            if (!below) return cur;
            // Multiples of 100 count as groups: with children walked through, a root of 1300 is
            // returned itself, while a root of 1310 gives the element below it.
            if (cur->TestID() % 100 != 0) return below;
            return cur;
        }
        const QString id = parent->PlugInID();
        // A parent with an empty plug-in ID does not end the walk; it is climbed through like one
        // of this plug-in.
        if (id != QLatin1String("ORV480") && !id.isEmpty()) return cur;
        below = cur;
        cur = parent;
    }
    return {};
}

bool runtree::containsLeadTests(const Ptr<ITestContainer>& container)
{
    if (!container) return false;
    for (const Ptr<ITestElement>& child : container->NewEnum()) {
        if (const Ptr<ITestContainer> inner = child.query<ITestContainer>()) {
            if (containsLeadTests(inner)) return true;
            // A nested container is judged by its contents alone; its own TestID is not tested.
            continue;
        }
        const int32_t id = child->TestID();
        if ((id >= 1300 && id <= 1399) || (id >= 1500 && id <= 1599) || id == 1020 || id == 1050) return true;
    }
    return false;
}
