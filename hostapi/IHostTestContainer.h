#pragma once

#include "IHostTestElement.h"

// The host's container base (class CHostTestContainer): the element base plus ordered children.
class QUORIN_INTERFACE_VISIBILITY IHostTestContainer : public IHostTestElement {
public:
    COM_INTERFACE_ID("{A7827FA9-871B-11D4-BF79-0001029EEF77}")
    using BaseInterface = IHostTestElement;
    virtual int32_t Count() = 0;
    virtual Ptr<ITestElement> Item(int32_t index) = 0;
    virtual QList<Ptr<ITestElement>> NewEnum() = 0;
    // mode HOST_ADD_BEFORE or HOST_ADD_AFTER the reference child; without reference: at the end.
    virtual void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) = 0;
    virtual void Remove(const Ptr<ITestElement>& element) = 0;
    virtual Ptr<ITestElement> FindElement(int32_t id) = 0;
    virtual void UpdateReferences() = 0;
};

inline constexpr int32_t HOST_ADD_BEFORE = 0;
inline constexpr int32_t HOST_ADD_AFTER = 1;

inline constexpr com::Guid CLSID_CHostTestContainer = com::guid("{D7CCA774-B795-11D3-BF79-0050DA3393D8}");
