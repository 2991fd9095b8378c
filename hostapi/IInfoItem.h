#pragma once

#include "HostTypes.h"

// One field of a module information list: a name, a value and whether it names the module.
class QUORIN_INTERFACE_VISIBILITY IInfoItem : public com::IUnknown {
public:
    COM_INTERFACE_ID("{8FBA3A97-CC27-43A8-9EDF-E965DFAD9BAD}")
    virtual QString Name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual QString Value() = 0;
    virtual void setValue(const QString& value) = 0;
    // The key field holds the module's name.
    virtual bool IsKey() = 0;
    virtual void setIsKey(bool isKey) = 0;
};
