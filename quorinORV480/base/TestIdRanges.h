#pragma once

#include <cstdint>

// What a catalogue test ID says by its range. A family is a group NN00 with its sub-tests NN01 to
// NN99; the predicates name the ranges the plug-in branches on, bounds included.
namespace testid {

constexpr bool inRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// 400 to 899: the single tests (protective earth, equipment current, point to point).
constexpr bool isSingleTest(int32_t id) { return inRange(id, 400, 899); }

// The catalogue's groups: 100 to 300, and each family's NN00 from 900 to 2000.
constexpr bool isGroupTestId(int32_t id) { return id == 100 || id == 200 || id == 300 || (inRange(id, 900, 2000) && id % 100 == 0); }

// The catalogue's single tests, which measure no applied parts: 400 to 800 and the ECG test 2100.
constexpr bool isCatalogueSingle(int32_t id) { return id == 400 || id == 500 || id == 600 || id == 700 || id == 800 || id == 2100; }

// The single tests that carry the resistance configuration: protective-earth resistance (400),
// point-to-point resistance (700) and point-to-point leakage (800).
constexpr bool isProtectiveEarthTest(int32_t id) { return id == 400; }
constexpr bool isPointToPointLeakageTest(int32_t id) { return id == 800; }
// The two that measure a resistance through the test lead (two or four wires, lead calibration).
constexpr bool measuresLeadResistance(int32_t id) { return id == 400 || id == 700; }
constexpr bool hasResistanceOptions(int32_t id) { return measuresLeadResistance(id) || isPointToPointLeakageTest(id); }

// Alternative applied-part leakage: the group 900 and its sub-tests.
constexpr bool isAltAppliedPartFamily(int32_t id) { return inRange(id, 900, 999); }
constexpr bool isAltAppliedPartTest(int32_t id) { return inRange(id, 901, 999); }

// Insulation resistance: the group 1000 and its sub-tests.
constexpr bool isInsulationFamily(int32_t id) { return inRange(id, 1000, 1099); }
// The insulation tests that measure the applied parts (to PE, to mains, to non-earthed parts):
// one reading per module, no lead walk.
constexpr bool isModuleInsulationTest(int32_t id) { return id == 1020 || id == 1030 || id == 1050; }
// The two of them that measure the applied parts against earthed or non-earthed parts, lead by
// lead at 250 V and class by class at 500 V.
constexpr bool isVoltageRuledInsulationTest(int32_t id) { return id == 1020 || id == 1050; }

// Patient leakage: the group 1300 and its sub-tests.
constexpr bool isPatientLeakageFamily(int32_t id) { return inRange(id, 1300, 1399); }
constexpr bool isPatientLeakageTest(int32_t id) { return inRange(id, 1301, 1399); }

// Mains on applied part: the group 1400 and its sub-tests.
constexpr bool isMainsOnAppliedPartFamily(int32_t id) { return inRange(id, 1400, 1499); }
constexpr bool isMainsOnAppliedPartTest(int32_t id) { return inRange(id, 1401, 1499); }

// Patient auxiliary current: the group 1500 and its sub-tests.
constexpr bool isPatientAuxFamily(int32_t id) { return inRange(id, 1500, 1599); }
constexpr bool isPatientAuxTest(int32_t id) { return inRange(id, 1501, 1599); }

// The patient leakage, mains-on-applied-part and patient auxiliary families (1300 to 1599).
constexpr bool isPatientCurrentFamily(int32_t id) { return inRange(id, 1300, 1599); }

// The sub-tests that measure class-B applied parts as well as BF and CF: patient leakage and
// patient auxiliary current (mains on applied part leaves class B out).
constexpr bool measuresClassB(int32_t id) { return isPatientLeakageTest(id) || isPatientAuxTest(id); }

// Direct applied-part leakage: the group 1900 and its sub-tests.
constexpr bool isDirectAppliedPartFamily(int32_t id) { return inRange(id, 1900, 1999); }
constexpr bool isDirectAppliedPartTest(int32_t id) { return inRange(id, 1901, 1999); }

// Accessible leakage: the group 2000 and its sub-tests.
constexpr bool isAccessibleLeakageFamily(int32_t id) { return inRange(id, 2000, 2099); }

// The groups whose result keeps the module setup of its run: the general group and the families
// that measure applied parts.
constexpr bool keepsRunModuleSetup(int32_t groupId)
{
    return groupId == 100 || groupId == 900 || groupId == 1000 || groupId == 1300 || groupId == 1400 || groupId == 1500 || groupId == 1900;
}

// The groups whose settings offer the measurement type (AC+DC, AC, DC).
constexpr bool groupHasMeasType(int32_t groupId)
{
    return groupId == 900 || groupId == 1100 || groupId == 1200 || groupId == 1300 || groupId == 1500 || groupId == 1600 || groupId == 1800
        || groupId == 1900 || groupId == 2000;
}
// The groups whose settings say how unused applied parts are connected; the patient-current
// families also offer both ways.
constexpr bool groupHasUnusedParts(int32_t groupId)
{
    return groupId == 1100 || groupId == 1200 || groupId == 1300 || groupId == 1400 || groupId == 1500;
}
constexpr bool groupHasBothUnusedParts(int32_t groupId) { return groupId == 1300 || groupId == 1400 || groupId == 1500; }
// The groups that can measure total leakage.
constexpr bool groupHasTotalLeakage(int32_t groupId) { return groupId == 1300 || groupId == 1400; }

// Above 1400 (from the mains-on-applied-part sub-tests on) the total rows leave out classes B and NI.
constexpr bool totalsLeaveOutClassB(int32_t id) { return id > 1400; }

// The sub-tests of the two applied-part leakage families of the maintenance standards (900, 1900).
constexpr bool isApplicationTest(int32_t id) { return isAltAppliedPartTest(id) || isDirectAppliedPartTest(id); }

// The IDs whose tests measure applied-part modules lead by lead or class by class: the
// applied-part leakage sub-tests, 1301 to 1599 (the groups 1400 and 1500 included) and the module
// insulation tests.
constexpr bool isModuleTest(int32_t id)
{
    return isAltAppliedPartTest(id) || (isPatientCurrentFamily(id) && id != 1300) || isDirectAppliedPartTest(id)
        || isModuleInsulationTest(id);
}

} // namespace testid
