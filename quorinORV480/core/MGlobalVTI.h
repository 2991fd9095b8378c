#pragma once

// Lead names as the analyzer and the measurement keys use them (untranslated).

#include "PlugInExport.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace MGlobalVTI {

// 0 "ALL", 1 "RA", 2 "LL", 3 "LA", 4 "RL", 5 "V1" ... 10 "V6"; any other number "".
QUORIN_PLUGIN_EXPORT QString LeadName(int16_t lead);

// The names of the leads in order, leaving out every lead equal to exclude, joined by "," without
// blanks; "" for an empty list.
QUORIN_PLUGIN_EXPORT QString JoinLeadNames(const QList<int16_t>& leads, int16_t exclude);

} // namespace MGlobalVTI
