#include "ConfigGlobals.h"

#include "hostapi/IStandard.h"

int16_t gTestVoltage = 0;
QList<Ptr<IStandard>> gStandards {Ptr<IStandard>()};
