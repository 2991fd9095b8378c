#include "CPaneItem.h"

