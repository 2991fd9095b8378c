#pragma once

// The host fakes as the instrument library's tests use them.

#include "HostFakes.h"
#include "host/services/HostLibrary.h"
#include "quorinORV480vti/VtiGlobals.h"

namespace vtifakes {

using hostfakes::ErrObjectCall;
using hostfakes::FakeErrors;
using hostfakes::FakeLanguage;
using hostfakes::HostErrorCall;
using hostfakes::TranslateCall;

class ScopedHostFakes : public hostfakes::ScopedHostFakes {
public:
    ScopedHostFakes() : hostfakes::ScopedHostFakes(&orv::ReleaseHostGlobals) { }
};

// The host's own language and error services for the lifetime of the object: texts come out as
// an operator reads them (a placeholder without its value stays visible), not as a recording
// stand-in would have them.
class ScopedHostServices {
public:
    ScopedHostServices()
    {
        hostobjects::load();
        refresh();
    }
    ~ScopedHostServices() { refresh(); }
    ScopedHostServices(const ScopedHostServices&) = delete;
    ScopedHostServices& operator=(const ScopedHostServices&) = delete;

private:
    static void refresh()
    {
        orv::ReleaseHostGlobals();
        host::releaseGlobals();
    }
};

} // namespace vtifakes
