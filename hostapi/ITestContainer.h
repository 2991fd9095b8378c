#pragma once

#include "HostErrors.h"
#include "HostTypes.h"

// A test element that holds children in their run order.
class QUORIN_INTERFACE_VISIBILITY ITestContainer : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89681-AB19-11D3-9A8E-0050DA3393D8}")
    virtual int32_t Count() = 0;
    // 1-based; Nothing past the last.
    virtual Ptr<ITestElement> Item(int32_t index) = 0;
    virtual void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) = 0;
    virtual Ptr<ITestElement> FindElement(int32_t id) = 0;
    virtual void Remove(const Ptr<ITestElement>& element) = 0;
    // The children in their order (the enumerator of For Each).
    virtual QList<Ptr<ITestElement>> NewEnum() = 0;
};
