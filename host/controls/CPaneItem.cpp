#include "CPaneItem.h"
