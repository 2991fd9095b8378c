/*
 * Pins the binary contract of the instrument library, so that a reordered member, a changed
 * identifier or a renumbered constant fails here rather than in a client built against the old
 * layout. The member-order tests call nothing: slotOf turns a member pointer into its vtable
 * index, which is compared with kFirst plus an offset. Identifiers and constants are compared with
 * literals written out in the tests. The last two tests work on real objects, one through the
 * class registry and one built directly with com::make. The tests share no state of their own, and
 * the registry test withdraws its registration before it ends.
 */
#include "platform/ClassRegistry.h"
#include "quorinORV480vti/COrvSafetyTest.h"
#include "quorinORV480vti/COrvTestOptions.h"
#include "quorinORV480vti/COrvTestResult.h"
#include "quorinORV480vti/GDeclares.h"
#include "quorinORV480vti/MError.h"
#include "quorinORV480vti/OrvTypeLib.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The vtable slot of a virtual member function (Itanium C++ ABI: a pointer to a virtual member
// holds 1 + the slot's byte offset). The three IUnknown members take slots 0 to 2.
template <class F> int slotOf(F member)
{
    // The copy below is valid only if a member pointer is exactly two words, the function word and
    // the this-adjustment. On an ABI with another layout this stops the build instead of yielding
    // wrong slots.
    static_assert(sizeof(F) == 2 * sizeof(void*));
    // Mirrors the ABI's member pointer field by field. The order matters, because ptr must land on
    // the first word; adj is there only to make the sizes agree.
    struct Raw {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    // A member pointer cannot be cast to an integer, so its bytes are copied. With 8-byte
    // pointers, slot 3 lies at byte offset 24 and is held as 25; (25 - 1) / 8 gives 3 again.
    std::memcpy(&raw, &member, sizeof raw);
    // A non-virtual member holds a plain function address, whose low bit is clear here. The result
    // -1 matches no expected slot, so a member that loses its virtual fails its check.
    if ((raw.ptr & 1) == 0) return -1; // not virtual
    return int((raw.ptr - 1) / sizeof(void*));
}

// The first slot after IUnknown. The expectations below add a member's zero-based position to it,
// so the numbers read as positions within the interface itself.
constexpr int kFirst = 3;

// The plug-in library binds to these positions: Initialize and Load stay after Unit,
// ValueFormat and IsLeadTest even though the plug-in calls none of those three.
TEST(VtiTypeLibTest, SafetyTestMemberOrder)
{
    using I = _COrvSafetyTest;
    // AddRef in slot 0 and QueryInterface in slot 2 mark both ends of the IUnknown block, which is
    // what justifies starting the interface's own members at 3.
    EXPECT_EQ(slotOf(&I::AddRef), 0);
    EXPECT_EQ(slotOf(&I::QueryInterface), 2);
    // TestCode, PowerConfig and Phase follow each other without a gap, so no setter may be slipped
    // in between them: it would push every later member down by one.
    EXPECT_EQ(slotOf(&I::TestCode), kFirst + 0);
    EXPECT_EQ(slotOf(&I::PowerConfig), kFirst + 1);
    EXPECT_EQ(slotOf(&I::Phase), kFirst + 2);
    // LeadNo, AP and NAP take two slots each, getter before setter. Swapping a pair keeps the
    // total the same but still breaks callers, hence the separate check of both halves.
    EXPECT_EQ(slotOf(&I::LeadNo), kFirst + 3);
    EXPECT_EQ(slotOf(&I::setLeadNo), kFirst + 4);
    EXPECT_EQ(slotOf(&I::AP), kFirst + 5);
    EXPECT_EQ(slotOf(&I::setAP), kFirst + 6);
    EXPECT_EQ(slotOf(&I::NAP), kFirst + 7);
    EXPECT_EQ(slotOf(&I::setNAP), kFirst + 8);
    EXPECT_EQ(slotOf(&I::Unit), kFirst + 9);
    EXPECT_EQ(slotOf(&I::ValueFormat), kFirst + 10);
    EXPECT_EQ(slotOf(&I::IsLeadTest), kFirst + 11);
    EXPECT_EQ(slotOf(&I::Initialize), kFirst + 12);
    EXPECT_EQ(slotOf(&I::Load), kFirst + 13);
    EXPECT_EQ(slotOf(&I::Save), kFirst + 14);
}

// Checks the layout by rule instead of by a number for each member: field i has its getter at 3 +
// 2i and its setter one slot later. For measType, field 8, that is slots 19 and 20. A new field
// inserted in the middle shifts all those after it and shows up as a run of failures from that
// index on.
TEST(VtiTypeLibTest, TestOptionsMemberOrder)
{
    using I = _COrvTestOptions;
    // Each field is a getter then a setter, in the order of the fields.
    const std::pair<int, int> fields[] = {
        {slotOf(&I::StopBeforeNewPC), slotOf(&I::setStopBeforeNewPC)},
        {slotOf(&I::StopAfterNewPC), slotOf(&I::setStopAfterNewPC)},
        {slotOf(&I::DelayTimePowerOn), slotOf(&I::setDelayTimePowerOn)},
        {slotOf(&I::DelayTimePowerOff), slotOf(&I::setDelayTimePowerOff)},
        {slotOf(&I::TestStandard), slotOf(&I::setTestStandard)},
        {slotOf(&I::PECurrent), slotOf(&I::setPECurrent)},
        {slotOf(&I::ResWires), slotOf(&I::setResWires)},
        {slotOf(&I::TestVoltage), slotOf(&I::setTestVoltage)},
        {slotOf(&I::measType), slotOf(&I::setMeasType)},
        {slotOf(&I::AppliedParts), slotOf(&I::setAppliedParts)},
        {slotOf(&I::MapLevel), slotOf(&I::setMapLevel)},
        {slotOf(&I::MapLimit), slotOf(&I::setMapLimit)},
        {slotOf(&I::WaveformType), slotOf(&I::setWaveformType)},
        {slotOf(&I::ECGDuration), slotOf(&I::setECGDuration)},
        {slotOf(&I::TotalLeakage), slotOf(&I::setTotalLeakage)},
        {slotOf(&I::Duration), slotOf(&I::setDuration)},
        {slotOf(&I::PolaritySwitchingDelay), slotOf(&I::setPolaritySwitchingDelay)},
        {slotOf(&I::MAPVoltage), slotOf(&I::setMAPVoltage)},
        {slotOf(&I::MAPPolarity), slotOf(&I::setMAPPolarity)},
        {slotOf(&I::MAPCurrent), slotOf(&I::setMAPCurrent)},
        {slotOf(&I::PowerOFFScreen), slotOf(&I::setPowerOFFScreen)},
    };
    // Stops the test if a row is added or dropped, because the fixed offset 42 after the loop is
    // twice this count.
    ASSERT_EQ(std::size(fields), 21u);
    for (size_t i = 0; i < std::size(fields); ++i) {
        EXPECT_EQ(fields[i].first, kFirst + int(2 * i)) << "field " << i;
        EXPECT_EQ(fields[i].second, kFirst + int(2 * i) + 1) << "field " << i;
    }
    // The 21 pairs fill slots 3 to 44, so the method that follows them sits in slot 45.
    EXPECT_EQ(slotOf(&I::SetWaveformCmd), kFirst + 42);
}

// The result interface has getters only at these positions, in slots 3 to 7. A setter added beside
// its getter would move the members behind it.
TEST(VtiTypeLibTest, TestResultMemberOrder)
{
    using I = _COrvTestResult;
    EXPECT_EQ(slotOf(&I::Value), kFirst + 0);
    EXPECT_EQ(slotOf(&I::ValueUnknown), kFirst + 1);
    EXPECT_EQ(slotOf(&I::State), kFirst + 2);
    EXPECT_EQ(slotOf(&I::UnitSuffix), kFirst + 3);
    EXPECT_EQ(slotOf(&I::Decimals), kFirst + 4);
}

// Clients store these identifiers outside the library, so a changed one cannot be found by
// compiling; it would only show when a class or interface is looked up at run time.
TEST(VtiTypeLibTest, IdentifiersOfTheTypeLibrary)
{
    // Interface ids are taken from the interface type's own iid where one is used here, and
    // otherwise from the orv constants. A class id and its interface id are separate values and
    // must not be swapped.
    const std::pair<com::Guid, const char*> ids[] = {
        {orv::LIBID_QuorinORV480vti, "{BF4AB302-30EB-4428-9374-29CA536DF307}"},
        {orv::CLSID_COrvVti, "{3407950B-0137-4F81-B129-E0CF619FF7E3}"},
        {orv::IID__COrvVti, "{3FC9EF91-1A7B-4B46-9430-CFB21AACA97A}"},
        {orv::CLSID_COrvSafetyTest, "{DFFB18BA-AA95-4FF8-848E-7EDE3DAFF81B}"},
        {_COrvSafetyTest::iid, "{2D1CFBEB-2F1B-4FB4-ADBB-73460AE3E1BA}"},
        {orv::CLSID_COrvTestOptions, "{017717E8-6433-4926-8F48-7CC79D94E5A5}"},
        {_COrvTestOptions::iid, "{942E8536-3AAE-4275-A3C1-686181E6BFB3}"},
        {orv::CLSID_COrvTestResult, "{A1420244-86C1-4C8C-B154-BEB0FBA5DDF4}"},
        {_COrvTestResult::iid, "{A2AC4269-C466-4F29-A44E-576EF013FBCC}"},
        {orv::CLSID_COrvMlcQuery, "{A90E5F20-2091-47A9-BD61-582DC8284429}"},
        {orv::IID__COrvMlcQuery, "{2F64EEA1-7540-43C4-84B4-A58A51197901}"},
        {orv::CLSID_GDeclares, "{A3778CB4-11DB-47DC-BEB3-DE0945EE0773}"},
        {_GDeclares::iid, "{6F294006-11C8-45BD-9146-682D8B6C5327}"},
    };
    // Compares text, so the braces and the upper-case digits of toString are checked along with
    // the value.
    for (const auto& [id, text] : ids) EXPECT_EQ(id.toString(), QString::fromLatin1(text));
}

// Values the stored files and the plug-in library rely on.
TEST(VtiTypeLibTest, EnumValues)
{
    // Both sides are widened to 64 bits so that constants of different enums, some of them
    // negative, fit one table. Range bounds share a value with a real member on purpose: eppMin
    // equals eppPowerOff and eppMax equals eppReversed, so a new power position at either end must
    // move its bound too.
    const std::pair<int64_t, int64_t> values[] = {
        {errVTI_Error, -2147179422},
        {errVTI_NotOpen, -2147179421},
        {errVTI_Busy, -2147179420},
        {errVTI_AlreadyOpen, -2147179419},
        {errVTI_OrvError, -2147179418},
        {errVTI_InvalidMuSeq, -2147179417},
        {errVTI_InvalidTest, -2147179416},
        {errVTI_NoReply, -2147179415},
        {errVTI_InvalidReply, -2147179414},
        {errVTI_UserAbort, -2147179413},
        {errVTI_InvalidPort, -2147179412},
        {errVTI_WrongFWVer, -2147179411},
        {etcMains, 1},
        {etcIRAppl2N, 7},
        {etcEarthLeak, 8},
        {etcMAP, 12},
        {etcEquipCurr, 16},
        {etcAltAppl, 22},
        {etcAccVoltage, 23},
        {etcECGTest, 24},
        {epcOffOE, 0},
        {epcOff, 1},
        {epcON, 2},
        {epcNC, 3},
        {epcOE, 4},
        {epcONRM, 5},
        {epcNCRM, 6},
        {epcOERM, 7},
        {epcMainsL1L2, 8},
        {epcMainsL1Gnd, 9},
        {epcMainsL2Gnd, 10},
        {epcAccessNC, 11},
        {epcAccessON, 12},
        {epcAccessOE, 13},
        {epcAccessNCRM, 14},
        {epcAccessONRM, 15},
        {epcAccessOERM, 16},
        {evsClosed, 0},
        {evsConnecting, 1},
        {evsIdle, 2},
        {evsBusy, 3},
        {eppMin, 1},
        {eppPowerOff, 1},
        {eppNormal, 2},
        {eppOpenNeutral, 3},
        {eppOpenNeutralRev, 4},
        {eppReversed, 5},
        {eppMax, 5},
        {ORV_LEAD_NONE, -1},
        {ORV_LEAD_ALL, 0},
        {ORV_LEAD_FIRST, 1},
        {ORV_LEAD_LAST, 10},
        {etlAAMI, 0},
        {etlIEC, 1},
        {etsUserDefined, -1},
        {etsNONE, 0},
        {etsAAMI, 1},
        {ets601, 2},
        {ets1010, 3},
        {ets353, 4},
        {etsASNZ, 5},
        {ewt_Complex30BPM, 0},
        {ewt_Pulse30BPM, 5},
        {ewt_Square0125, 7},
        {ewt_Sine10, 9},
        {ewt_Sine100, 13},
        {ewt_Vfib, 15},
        {etv_500, 0},
        {etv_250, 1},
        {eap_open, 0},
        {eap_ground, 1},
        {eap_both, 2},
        {emt_ACDC, 0},
        {emt_AC, 1},
        {emt_DC, 2},
        {erw_2wire, 0},
        {erw_4wire, 1},
        {epec_200mA, 0},
        {epec_25A, 1},
        {eomv_100, 0},
        {eomv_110, 1},
        {eomp_Normal, 0},
        {eomp_Reverse, 1},
        {eopl_Worst, 0},
        {eopl_All, 1},
        {eopo_After, 0},
        {eopo_before, 1},
        {eomc_1mA, 0},
        {eomc_3_5mA, 1},
        {eomc_7_5mA, 2},
        {ORV_STOP_BEFORE_NEWPC, 1},
        {ORV_STOP_AFTER_NEWPC, 2},
        {etsNotPerformed, 0},
        {etsCompleted, 1},
        {etsAborted, 2},
        {etsOverflow, 3},
    };
    // The row index, counted from 0, is the way to find a failing constant, since only numbers are
    // printed. Row 12, for example, is etcMains, after the twelve error codes.
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i].first, values[i].second) << "row " << i;
    // These types must stay 32 bits wide wherever they cross the interface. A changed underlying
    // type already fails at compile time.
    static_assert(sizeof(EOrvTestCode) == 4 && sizeof(EOrvVtiErrors__) == 4 && sizeof(EOrvTestState) == 4);
}

// The library's registration serves the creatable classes by ProgID; the others are reached
// through the session only.
TEST(VtiTypeLibTest, TheServerCreatesTheCreatableClasses)
{
    // The address of a function from the library leads to the file that holds it, so the test
    // registers the very binary it runs against and needs no configured path.
    const QString library = com::server::libraryPathOf(reinterpret_cast<const void*>(&MError::CheckPortStatus));
    ASSERT_FALSE(library.isEmpty());
    com::ClassRegistry::registerServer(library);

    // Creation by ProgID comes first and is asserted, because the object is used on the next line.
    // The class id route is tried separately below.
    const Ptr<_COrvSafetyTest> test = com::createObject<_COrvSafetyTest>(QStringLiteral("QuorinORV480vti.COrvSafetyTest"));
    ASSERT_TRUE(test);
    EXPECT_EQ(test->TestCode(), 0);
    EXPECT_TRUE(com::createObject<_COrvSafetyTest>(orv::CLSID_COrvSafetyTest));
    EXPECT_TRUE(com::createObject<_GDeclares>(QStringLiteral("QuorinORV480vti.GDeclares")));
    EXPECT_EQ(com::ClassRegistry::serverPath(orv::CLSID_COrvSafetyTest), library);
    // Options and results have class ids too, as the table above shows, yet creating them by id
    // must throw: having an identifier does not make a class creatable.
    EXPECT_THROW(com::ClassRegistry::create(orv::CLSID_COrvTestOptions), com::Error);
    EXPECT_THROW(com::ClassRegistry::create(orv::CLSID_COrvTestResult), com::Error);

    // Registration outlives the test body unless it is withdrawn. The lookup after it proves that
    // the ProgID is really gone and was not answered from something kept earlier.
    com::ClassRegistry::unregisterServer(library);
    EXPECT_THROW(com::ClassRegistry::create(QStringLiteral("QuorinORV480vti.COrvSafetyTest")), com::Error);
}

// Builds the objects directly, so the two classes that the registry refuses are covered as well.
TEST(VtiTypeLibTest, ObjectsAnswerForTheirDefaultInterface)
{
    EXPECT_TRUE(com::make<COrvSafetyTest>().query<_COrvSafetyTest>());
    EXPECT_TRUE(com::make<COrvTestOptions>().query<_COrvTestOptions>());
    EXPECT_TRUE(com::make<COrvTestResult>().query<_COrvTestResult>());
    EXPECT_TRUE(com::make<GDeclares>().query<_GDeclares>());
    // The negative case: without it, a query that answered yes to every interface would pass the
    // four checks above.
    EXPECT_FALSE(com::make<COrvTestResult>().query<_COrvTestOptions>());
}

} // namespace
