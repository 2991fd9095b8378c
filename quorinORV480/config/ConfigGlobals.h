#pragma once

// Process-wide values that the configuration model keeps for other parts of the plug-in.

#include "hostapi/HostTypes.h"

#include <QList>

// The standards to print: filled by the limit data's report with one entry per standard and a
// last empty entry; the measurements' report rows read it. One empty entry at the start.
extern QList<Ptr<IStandard>> gStandards;
