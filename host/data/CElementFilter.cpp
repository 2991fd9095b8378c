#include "CElementFilter.h"

#include "platform/ClassRegistry.h"

namespace {
const com::LocalRegistrar registrar(com::classEntry<CElementFilter>(CLSID_CElementFilter, QStringLiteral("Quorin.ElementFilter")));
}
