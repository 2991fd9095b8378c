#include "GDeclares.h"

// The class has no members of its own; this unit anchors it in the library.
