#include "CElementFilter.h"

