/*
 * Reduces a reference to one comparable pointer by asking for ITestElement before IUnknown, and
 * turns a failing Parent call into Nothing.
 */
#include "ElementIdentity.h"

namespace hostdata {

com::Unknown elementIdentity(const com::Unknown& element)
{
    if (!element) return {};
    if (Ptr<ITestElement> e = element.query<ITestElement>()) return e.query<com::IUnknown>();
    return element;
}

Ptr<ITestElement> parentOf(const Ptr<ITestElement>& element)
{
    if (!element) return {};
    try {
        return element->Parent();
    } catch (const com::Error&) {
        return {};
    }
}

} // namespace hostdata
