#pragma once

#include "HostTypes.h"

// Child element nodes of an element (comments, text and white space are not in the list).
class QUORIN_INTERFACE_VISIBILITY IXmlNodeList : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896C5-AB19-11D3-9A8E-0050DA3393D8}")
    virtual int32_t Count() = 0;
    // 0-based; Nothing past the end.
    virtual Ptr<IXmlElement> Item(int32_t index) = 0;
};
