#pragma once

#include "Com.h"

#include <QString>
#include <functional>
#include <vector>

namespace com {

class QUORIN_INTERFACE_VISIBILITY IClassFactory : public IUnknown {
public:
    COM_INTERFACE_ID("{00000001-0000-0000-C000-000000000046}")
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// One creatable class of a library: its identifier, ProgID and constructor, and the component
// categories it implements (registered under its key, so that a host finds it by the role it fills).
struct ClassEntry {
    Guid clsid;
    QString progId;
    QString description;
    std::function<Unknown()> create;
    std::vector<Guid> categories {};
};

// The class factory that a library hands out for one of its entries.
class PLATFORM_EXPORT SimpleClassFactory : public Object<IClassFactory> {
public:
    SimpleClassFactory(ClassEntry entry, std::atomic<long>* moduleLocks);
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override;
    HRESULT LockServer(bool lock) override;

private:
    ClassEntry m_entry;
    std::atomic<long>* m_locks;
};

} // namespace com
