#pragma once

// The instrument session of the process (at most one, open for one automatic run or one lead
// calibration), the options each test hands to it, and the names of leads and ECG waveforms.

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/VtiSession.h"
#include "quorinORV480vti/OrvEnums.h"

#include <QList>
#include <QString>
#include <cstdint>

class _COrvVti;
class IAutoTest;

namespace MGlobalVTI {

// GetVti and SetVti: the session's slot (base/VtiSession.h).

// Opens the session when none is open: for an element other than the tests 400, 700, 800 and
// 2100 the analyzer standard of its first standard that is not the host's own and its group's
// power options go into the session's options first; then the analyzer is connected. Whether
// just opened or already open, the analyzer is entered in the run object's instrument list.
// A session that fails to open is never kept: the instrument library's own errors pass on as
// they are (it has shown its message), a session that is not idle afterwards ends in host error
// 0x8004A462, anything else goes to the host's error service.
Ptr<_COrvVti> OpenVti(const Ptr<ITestSetup>& testSetup, const Ptr<IAutoTest>& element);

// Gives the analyzer back to local operation (prompts owned by the test guide) and drops the
// session; errors are skipped.
void CloseVti();

// Copies the element's measurement options into the open session's options (raises 91 without
// a session): resistance tests their wiring, measuring type and current, the ECG test its
// waveform and duration, other elements their group's test options.
void ApplyTestOptions(const Ptr<IAutoTest>& element);

// The analyzer standard named by the first standard whose source is not "Quorin": -1 when there
// is none (no collection at all included), 0 when its name is none that the analyzer knows.
EOrvTestStd GetTestStandardCode(const Ptr<IStandards>& standards);

// Enters the analyzer in the run's instrument list: an entry of the same type and serial number
// keeps its id and is not added again, otherwise one more than the highest id. Errors skipped.
void RegisterMtiData(const Ptr<IMtiData>& mti, const Ptr<IMtiDataList>& list);

// 0 "ALL", 1 "RA", 2 "LL", 3 "LA", 4 "RL", 5 "V1" ... 10 "V6"; any other number "".
QString LeadName(int16_t lead);

// The names of the leads in order, leaving out every lead equal to exclude, joined by "," without
// blanks; "" for an empty list.
QString JoinLeadNames(const QList<int16_t>& leads, int16_t exclude);

// The names of the leads 1 to count that are not in used, ascending, joined by ",".
QString UnusedLeadNames(const QList<int16_t>& used, int32_t count);

// The names of the leads 1 to count joined by ",".
QString AllLeadNames(int32_t count);

// The translated name of ECG waveform 0 to 15; any other value translates an empty text.
QString WaveformName(int32_t waveform);

} // namespace MGlobalVTI
