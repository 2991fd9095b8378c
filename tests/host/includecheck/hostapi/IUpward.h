// A host interface that reaches into the instrument library: the include check must refuse it.
#include "quorinORV480vti/OrvTypeLib.h"
