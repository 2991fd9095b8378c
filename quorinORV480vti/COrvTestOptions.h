/*
 * Stores the options as independent values behind getter and setter pairs, so the setters can be
 * called in any order. Callers work through the _COrvTestOptions interface, which is also the type
 * that the micro-sequence code takes. Nothing here resets the values: an option written for one
 * test stays in force until it is overwritten. The waveform is the one option that is also offered
 * as a finished command.
 */
#pragma once

// The measurement options that go with every test. The session owns one for its lifetime and the
// plug-in library writes the running group's and test's options into it; the values are plain and
// unchecked, and the micro-sequence builder maps values it does not know to its defaults.

#include "OrvTypeLib.h"
#include "_COrvTestOptions.h"

class QUORIN_VTI_EXPORT COrvTestOptions : public com::Object<_COrvTestOptions> {
public:
    // Sets nothing itself; the start values come from the initializers at the fields, so a new
    // field needs one too or it starts undefined.
    COrvTestOptions() = default;

    bool StopBeforeNewPC() override { return m_StopBeforeNewPC; }
    void setStopBeforeNewPC(bool value) override { m_StopBeforeNewPC = value; }
    bool StopAfterNewPC() override { return m_StopAfterNewPC; }
    void setStopAfterNewPC(bool value) override { m_StopAfterNewPC = value; }
    int16_t DelayTimePowerOn() override { return m_DelayTimePowerOn; }
    void setDelayTimePowerOn(int16_t value) override { m_DelayTimePowerOn = value; }
    int16_t DelayTimePowerOff() override { return m_DelayTimePowerOff; }
    void setDelayTimePowerOff(int16_t value) override { m_DelayTimePowerOff = value; }
    EOrvTestStd TestStandard() override { return m_TestStandard; }
    // Stored as given, even if the number is no known standard; CMicroSequence::StdCommand answers
    // codes without a standard with "std=none".
    void setTestStandard(EOrvTestStd value) override { m_TestStandard = value; }
    EPECurrent PECurrent() override { return m_PECurrent; }
    void setPECurrent(EPECurrent value) override { m_PECurrent = value; }
    EResWires ResWires() override { return m_ResWires; }
    void setResWires(EResWires value) override { m_ResWires = value; }
    ETestVoltage TestVoltage() override { return m_TestVoltage; }
    void setTestVoltage(ETestVoltage value) override { m_TestVoltage = value; }
    EMeasType measType() override { return m_measType; }
    void setMeasType(EMeasType value) override { m_measType = value; }
    EAppliedParts AppliedParts() override { return m_AppliedParts; }
    void setAppliedParts(EAppliedParts value) override { m_AppliedParts = value; }
    int16_t MapLevel() override { return m_MapLevel; }
    void setMapLevel(int16_t value) override { m_MapLevel = value; }
    int16_t MapLimit() override { return m_MapLimit; }
    void setMapLimit(int16_t value) override { m_MapLimit = value; }
    EWaveformType WaveformType() override { return m_WaveformType; }
    // A number outside the waveform table is accepted here and shows up later, when SetWaveformCmd
    // finds no command for it.
    void setWaveformType(EWaveformType value) override { m_WaveformType = value; }
    int16_t ECGDuration() override { return m_ECGDuration; }
    void setECGDuration(int16_t value) override { m_ECGDuration = value; }
    bool TotalLeakage() override { return m_TotalLeakage; }
    void setTotalLeakage(bool value) override { m_TotalLeakage = value; }
    int32_t Duration() override { return m_Duration; }
    void setDuration(int32_t value) override { m_Duration = value; }
    int16_t PolaritySwitchingDelay() override { return m_PolaritySwitchingDelay; }
    void setPolaritySwitchingDelay(int16_t value) override { m_PolaritySwitchingDelay = value; }
    EOrvMAPVoltage MAPVoltage() override { return m_MAPVoltage; }
    void setMAPVoltage(EOrvMAPVoltage value) override { m_MAPVoltage = value; }
    EOrvMAPPolarity MAPPolarity() override { return m_MAPPolarity; }
    void setMAPPolarity(EOrvMAPPolarity value) override { m_MAPPolarity = value; }
    EOrvMAPCurrent MAPCurrent() override { return m_MAPCurrent; }
    void setMAPCurrent(EOrvMAPCurrent value) override { m_MAPCurrent = value; }
    EOrvPowerOFFScreen PowerOFFScreen() override { return m_PowerOFFScreen; }
    void setPowerOFFScreen(EOrvPowerOFFScreen value) override { m_PowerOFFScreen = value; }

    // Built from the current waveform on each call, so it follows a later setWaveformType; an
    // invalid QVariant means that there is no command.
    QVariant SetWaveformCmd() override;
    // The waveform command of a waveform value, empty outside 0 to 15.
    static QString WaveformCommand(int32_t waveformType);

private:
    // These start values apply until the owner writes its own, so a fresh object already describes
    // a complete set of options. Changing one changes every test whose caller leaves that option
    // alone.
    bool m_StopBeforeNewPC = false;
    bool m_StopAfterNewPC = false;
    int16_t m_DelayTimePowerOn = 2;
    int16_t m_DelayTimePowerOff = 0;
    EOrvTestStd m_TestStandard = etsNONE;
    EPECurrent m_PECurrent = epec_200mA;
    EResWires m_ResWires = erw_2wire;
    ETestVoltage m_TestVoltage = etv_500;
    EMeasType m_measType = emt_ACDC;
    EAppliedParts m_AppliedParts = eap_open;
    int16_t m_MapLevel = 0;
    int16_t m_MapLimit = 0;
    // The first entry of the waveform table, so an untouched object gives "CPL30".
    EWaveformType m_WaveformType = ewt_Complex30BPM;
    // Separate from m_Duration, which has its own start value and a wider type; setting one does
    // not change the other.
    int16_t m_ECGDuration = 0;
    bool m_TotalLeakage = false;
    int32_t m_Duration = 2;
    int16_t m_PolaritySwitchingDelay = 2;
    EOrvMAPVoltage m_MAPVoltage = eomv_100;
    EOrvMAPPolarity m_MAPPolarity = eomp_Normal;
    EOrvMAPCurrent m_MAPCurrent = eomc_1mA;
    // Bears on the stop after a power change for the commands that
    // CMicroSequence::IsPowerOffScreenCommand accepts, so it has to be considered together with
    // m_StopAfterNewPC.
    EOrvPowerOFFScreen m_PowerOFFScreen = eopo_After;
};
