#pragma once

#include "CRunBase.h"

// The optimized runner: walks the tree once per power phase (0 to 5) and runs each single test in
// the walk of its own phase. Elements of other plug-ins are skipped.
class CRunIecOptimized : public CRunBase {
public:
    CRunIecOptimized() : CRunBase(QStringLiteral("CRunIecOptimized")) { }
    void Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup) override;

private:
    void RunElement(const Ptr<IAutoTest>& element);

    int32_t lPhase = 0;
};
