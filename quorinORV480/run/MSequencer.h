#pragma once

// The sequencer of a run: turns one single or multi test that a runner found due into the
// instances the analyzer measures (once, once per run, per lead of a module, per class) and
// writes the lead configuration of each instance into the run state before calling RunTest.
//
// The lead configuration text (MeasuredInstance::leads): applied parts "/" other applied parts "/"
// state. The state is "GND" or "OPEN"; for the 17 lead tests (TestIDs 910, 1310..1360, 1410,
// 1420, 1510..1560, 1910, 1920) the leads not in use take the place of "GND" and nothing that of
// "OPEN". A test whose group asks for both applied-part states runs floating first (state empty),
// then earthed.

#include "hostapi/HostTypes.h"

class CAutoRunSetup;
class IAutoTest;

namespace MModuleUtils {

// Clears the run's three once-per-run flags (the insulation tests of the applied parts); the
// runners call it when a walk starts.
void ClearOncePerRunFlags(const Ptr<CAutoRunSetup>& setup);

// Runs every instance of the test that its test code asks for.
void RunTestOnModules(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test);

// One instance per lead post of the module (a module of two leads once, first against second).
void RunEachLead(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t leadCount, int32_t moduleId, int32_t totalLeads);

// The class walks of the patient and applied-part leakage tests (codes 10, 12, 20, 22). Each
// collects the lead posts of the selected modules of one class and runs the class's instances:
// per lead (the owner group measures all leads), per module, all posts at once (total leakage),
// or each lead against the class's other leads. They write the instance's lead, other leads and
// whole class.
//
// Class B (classNumber 1), BF (2) or CF (3); under the AAMI nomenclature (1) NI, none, I.
void RunLeadsPerModule(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t nomenclature, int32_t classNumber);
// The BF walk (classCode 2).
void RunLeadGroups(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t classCode);
// The CF walk, or I under the AAMI nomenclature.
void RunLeadCombinations(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t nomenclature);

// Writes the instance's lead configuration and pass and calls RunTest (twice for both-ways tests,
// floating then earthed). mode 1: earthed only.
void RunTestInstance(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, const QString& appliedParts = {},
    const QString& otherParts = {}, int32_t mode = 0, const QString& stateList = {}, int32_t classCode = 0);

// Whether the TestID is one of the 17 lead tests that put the unused leads in the state field.
bool IsStateListTest(int32_t testId);

} // namespace MModuleUtils
