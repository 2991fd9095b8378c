/*
 * Defines the process-wide list of standards, which starts with one null pointer.
 */
#include "ConfigGlobals.h"

#include "hostapi/IStandard.h"

QList<Ptr<IStandard>> gStandards {Ptr<IStandard>()};
