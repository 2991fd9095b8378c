// A platform header that reaches into the host's interfaces: the include check must refuse it.
#include "hostapi/HostTypes.h"
