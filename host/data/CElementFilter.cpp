#include "CElementFilter.h"
