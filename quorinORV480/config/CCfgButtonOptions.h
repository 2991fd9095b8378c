#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

#include "quorinORV480/config/OptionFields.h"
#include "quorinORV480vti/OrvEnums.h"

#include <span>

// Which test-guide commands the operator may use under a group or resistance test.
class CCfgButtonOptions : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{950B3A72-D457-4606-AD6C-0520C6A27E6A}")
public:
    // Skip (also the discard answer of the halt-on-failure prompt), not applicable, step into a group.
    bool EnableSkip = true;
    bool EnableNa = true;
    bool EnableStep = true;

    Ptr<CCfgButtonOptions> Clone();
    // Element "EnableBtn": Skip, NA, Step.
    void Load(const Ptr<IXmlElement>& ixeIn);
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& ixdDoc);
    // The stored fields in the order they are saved.
    static std::span<const optfields::Field<CCfgButtonOptions>> Fields();
};
