#include "HostLibrary.h"

namespace hostobjects {
void load() { }
} // namespace hostobjects
