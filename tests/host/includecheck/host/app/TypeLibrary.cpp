// A host source that uses the instrument library's type library only: allowed.
#include "quorinORV480vti/OrvTypeLib.h"
#include "quorinORV480vti/_COrvVti.h"
