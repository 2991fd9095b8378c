#pragma once

#include "CRunBase.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <optional>

class CModule;

// The module-separate runner: a first pass for the tests that need no applied-part module, then a
// pass per admitted module (that module alone selected) for the tests that need modules, then a
// last pass with all modules for the total-leakage groups and the single tests directly in them.
// Elements of other plug-ins are skipped.
//
// Every child of a group starts from the modules of the pass (saved when the pass begins), so a
// group's module filter narrows the selection for that group alone, not for its later siblings.
class CRunModSep : public CRunBase {
public:
    CRunModSep() : CRunModSep(QStringLiteral("CRunModSep"), false) { }
    void Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup) override;

    // The module-pass codes: patient, mains on applied part, patient auxiliary, direct and
    // alternative applied-part leakage, applied-part insulation.
    static const QList<int32_t>& modulePassCodes();

protected:
    // optimized: every pass is made of walks by power phase (the module passes without phase 0),
    // and the module passes are left out when every due test is held back to the last pass.
    CRunModSep(QString className, bool optimized) : CRunBase(std::move(className)), m_optimized(optimized) { }

private:
    void walk(const Ptr<IAutoTest>& test, bool requireModules, int32_t firstPhase);
    void RunElement(const Ptr<IAutoTest>& element, bool requireModules, bool inTotalLeakageGroup);
    void RunPerModule(const Ptr<IAutoTest>& test, const QList<Ptr<CModule>>& modules);
    bool hasTests(const Ptr<IAutoTest>& element, const Ptr<CModuleSetup>& modules, const QList<int32_t>& codes);
    void AllDeferred(const Ptr<IAutoTest>& element, const Ptr<CModuleSetup>& modules);

    const bool m_optimized;
    bool fExpandGroups = false;
    bool fStopAtNew = false;
    bool fFinalPass = false;
    bool fAllDeferred = false;
    int32_t lPhase = 0;
    Ptr<CModuleSetup> m_passModules;
};
