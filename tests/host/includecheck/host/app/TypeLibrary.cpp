// A host source that uses the instrument library's type library: refused, the host knows
// instrument libraries through its own interfaces.
#include "quorinORV480vti/OrvTypeLib.h"
