#pragma once

#include "HostDataExport.h"
#include "hostapi/ITestElement.h"

namespace hostdata {

// The identity of a test element. An element base answers ITestElement with the element that
// owns it, so a base and its owner are the same element: compare what ITestElement gives.
HOSTDATA_EXPORT com::Unknown elementIdentity(const com::Unknown& element);

template <class A> com::Unknown elementIdentity(const Ptr<A>& element) { return elementIdentity(element.template query<com::IUnknown>()); }

template <class A, class B> bool sameElement(const Ptr<A>& a, const Ptr<B>& b)
{
    const com::Unknown x = elementIdentity(a);
    const com::Unknown y = elementIdentity(b);
    return x.get() == y.get();
}

// The element's parent, or Nothing also when the element cannot answer (a terminated element);
// leaves the language's Err alone.
HOSTDATA_EXPORT Ptr<ITestElement> parentOf(const Ptr<ITestElement>& element);

} // namespace hostdata
