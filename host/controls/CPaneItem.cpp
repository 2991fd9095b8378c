#include "CPaneItem.h"

#include "platform/ClassRegistry.h"

namespace {
const com::LocalRegistrar registrar(com::classEntry<CPaneItem>(CLSID_CPaneItem, QString::fromLatin1(PROGID_CPaneItem),
                                                               QStringLiteral("Test guide pane item")));
} // namespace
