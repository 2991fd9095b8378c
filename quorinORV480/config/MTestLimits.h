#pragma once

// Which limits a test has: the limit items of a test in a standard, the limit editor's rows of a
// test, and the key suffix that the instrument session's options select. The keys themselves are
// in LimitKeyTables.h.
//
// The options a test's keys follow:
//   single-value path (a CTestSingle, or a test that does not require modules): a test ID ending
//     in 00 takes its own configuration, as resistance options for 400 to 999 (group 900 keeps
//     its group options) and as group options otherwise; any other test ID the group options of a parent of this plug-in;
//   module path: the same without resistance options.
// No options count as AC+DC. None of these operations handles errors.

#include "hostapi/HostTypes.h"

class IAutoTest;
class ILimitView;

namespace MTestLimits {

// Adds one empty limit item per limit key of the test to the standard, in key order. Nothing for
// the ECG test (2100), without a test, or without an element.
void AddStandardLimitItems(const Ptr<IStandard>& standard, const Ptr<IAutoTest>& test, const Ptr<ITestElement>& element);

// Adds a new limit with that key and unit (no values) to the standard.
void AddLimitItem(const Ptr<IStandard>& standard, const QString& key, const QString& unit);

// "", "_AC", "_DC", "_TOT", "_ACTOT" or "_DCTOT" from the open instrument session's measurement
// type and total-leakage option; the test code is not read. Without a session: error 91.
QString GetLimitKeySuffix(int32_t testCode);

// Appends the limit editor's rows of the test (key, translated caption, the test's unit, ""): the
// same keys in the same order as AddStandardLimitItems. Never removes rows. The test's unit is
// read first, so a missing test raises 91.
void SetupLimitView(const Ptr<ILimitView>& view, const Ptr<IAutoTest>& test, const Ptr<ITestElement>& element);

} // namespace MTestLimits
