#include "CHostTestElement.h"

#include "platform/ClassRegistry.h"

namespace {
const com::LocalRegistrar registrar(com::classEntry<CHostTestElement>(CLSID_CHostTestElement, QStringLiteral("Quorin.HostTestElement")));
}

Ptr<hostdata::HostElementBase<IHostTestElement>> CHostTestElement::newBase()
{
    return com::make<CHostTestElement>();
}
