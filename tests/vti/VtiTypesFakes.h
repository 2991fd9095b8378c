#pragma once

// The host fakes as the instrument library's tests use them.

#include "HostFakes.h"
#include "quorinORV480vti/VtiGlobals.h"

namespace vtifakes {

using hostfakes::ErrObjectCall;
using hostfakes::FakeErrors;
using hostfakes::FakeLanguage;
using hostfakes::HostErrorCall;
using hostfakes::TranslateCall;

class ScopedHostFakes : public hostfakes::ScopedHostFakes {
public:
    ScopedHostFakes() : hostfakes::ScopedHostFakes(&orv::ReleaseHostGlobals) {}
};

} // namespace vtifakes
