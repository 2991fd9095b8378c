// A host source that reaches into the plug-in: the include check must refuse it.
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480vti/_COrvVti.h"
