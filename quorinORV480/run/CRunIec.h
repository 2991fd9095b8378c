#pragma once

#include "CRunBase.h"

// The plain runner: one depth-first walk in tree order. A nested group with its own run options
// gets a scheduler of its own; elements of other plug-ins are performed through their Perform
// while the test guide is hidden.
class CRunIec : public CRunBase {
public:
    CRunIec() : CRunBase(QStringLiteral("CRunIec")) { }
    void Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup) override;

private:
    void RunElement(const Ptr<IAutoTest>& element);
    void PerformElement(const Ptr<ITestElement>& child);
};
