#pragma once

#include "CRunModSep.h"

// The module-separate runner whose passes are walks by power phase.
class CRunModSepOptimized : public CRunModSep {
public:
    CRunModSepOptimized() : CRunModSep(QStringLiteral("CRunModSepOptimized"), true) { }
};
