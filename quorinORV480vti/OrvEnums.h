#pragma once

// The enums of the instrument library's type library, shared by the instrument library and the
// plug-in library. All are 32-bit; values outside a list are legal where callers pass them on.

#include <cstdint>

// Error numbers of the instrument library (object-error range); texts in MError.cpp's table.
enum EOrvVtiErrors__ : int32_t {
    errVTI_Error = int32_t(0x8004A462u),
    errVTI_NotOpen = int32_t(0x8004A463u),
    errVTI_Busy = int32_t(0x8004A464u),
    errVTI_AlreadyOpen = int32_t(0x8004A465u),
    errVTI_OrvError = int32_t(0x8004A466u),
    errVTI_InvalidMuSeq = int32_t(0x8004A467u),
    errVTI_InvalidTest = int32_t(0x8004A468u),
    errVTI_NoReply = int32_t(0x8004A469u),
    errVTI_InvalidReply = int32_t(0x8004A46Au),
    errVTI_UserAbort = int32_t(0x8004A46Bu),
    errVTI_InvalidPort = int32_t(0x8004A46Cu),
    errVTI_WrongFWVer = int32_t(0x8004A46Du),
};

// The analyzer's tests. Template, number format and unit resources are 8000, 8100 and 8200 plus the code.
enum EOrvTestCode : int32_t {
    etcMains = 1,
    etcProtEarth = 2,
    etcIRMains = 3,
    etcIRAppl = 4,
    etcIRMap = 5,
    etcIRM2N = 6,
    etcIRAppl2N = 7,
    etcEarthLeak = 8,
    etcEnclLeak = 9,
    etcPatLeak = 10,
    etcPatAux = 11,
    etcMAP = 12,
    etcPPVolt = 13,
    etcPPRes = 14,
    etcPPLeak = 15,
    etcEquipCurr = 16,
    etcAltEquip = 17,
    etcDiffLeak = 18,
    etcDELeak = 19,
    etcDAPLeak = 20,
    etcAccLeak = 21,
    etcAltAppl = 22,
    etcAccVoltage = 23,
    etcECGTest = 24,
};

// Power configuration of the device under test. Off: outlet off; NC: normal condition; ON: neutral
// open; OE: earth open; RM: reversed mains; Mains: the mains voltage between the named conductors.
enum EOrvPowerConfiguration : int32_t {
    epcOffOE = 0,
    epcOff = 1,
    epcON = 2,
    epcNC = 3,
    epcOE = 4,
    epcONRM = 5,
    epcNCRM = 6,
    epcOERM = 7,
    epcMainsL1L2 = 8,
    epcMainsL1Gnd = 9,
    epcMainsL2Gnd = 10,
    epcAccessNC = 11,
    epcAccessON = 12,
    epcAccessOE = 13,
    epcAccessNCRM = 14,
    epcAccessONRM = 15,
    epcAccessOERM = 16,
};

enum EOrvVtiState : int32_t {
    evsClosed = 0,
    evsConnecting = 1,
    evsIdle = 2,
    evsBusy = 3,
};

enum EOrvPowerPhase : int32_t {
    eppMin = 1,
    eppPowerOff = 1,
    eppNormal = 2,
    eppOpenNeutral = 3,
    eppOpenNeutralRev = 4,
    eppReversed = 5,
    eppMax = 5,
};

enum EOrvAppliedParts : int32_t {
    ORV_LEAD_NONE = -1,
    ORV_LEAD_ALL = 0,
    ORV_LEAD_FIRST = 1,
    ORV_LEAD_LAST = 10,
};

enum EOrvTestLoad : int32_t {
    etlAAMI = 0,
    etlIEC = 1,
};

enum EOrvTestStd : int32_t {
    etsUserDefined = -1,
    etsNONE = 0,
    etsAAMI = 1,
    ets601 = 2,
    ets1010 = 3,
    ets353 = 4,
    etsASNZ = 5,
};

enum EWaveformType : int32_t {
    ewt_Complex30BPM = 0,
    ewt_Complex60BPM = 1,
    ewt_Complex120BPM = 2,
    ewt_Complex180BPM = 3,
    ewt_Complex240BPM = 4,
    ewt_Pulse30BPM = 5,
    ewt_Pulse60BPM = 6,
    ewt_Square0125 = 7,
    ewt_Square2 = 8,
    ewt_Sine10 = 9,
    ewt_Sine40 = 10,
    ewt_Sine50 = 11,
    ewt_Sine60 = 12,
    ewt_Sine100 = 13,
    ewt_Triangle2 = 14,
    ewt_Vfib = 15,
};

enum ETestVoltage : int32_t {
    etv_500 = 0,
    etv_250 = 1,
};

enum EAppliedParts : int32_t {
    eap_open = 0,
    eap_ground = 1,
    eap_both = 2,
};

enum EMeasType : int32_t {
    emt_ACDC = 0,
    emt_AC = 1,
    emt_DC = 2,
};

enum EResWires : int32_t {
    erw_2wire = 0,
    erw_4wire = 1,
};

enum EPECurrent : int32_t {
    epec_200mA = 0,
    epec_25A = 1,
};

enum EOrvMAPVoltage : int32_t {
    eomv_100 = 0,
    eomv_110 = 1,
};

enum EOrvMAPPolarity : int32_t {
    eomp_Normal = 0,
    eomp_Reverse = 1,
};

enum EOrvPLConfiguration : int32_t {
    eopl_Worst = 0,
    eopl_All = 1,
};

enum EOrvPowerOFFScreen : int32_t {
    eopo_After = 0,
    eopo_before = 1,
};

enum EOrvMAPCurrent : int32_t {
    eomc_1mA = 0,
    eomc_3_5mA = 1,
    eomc_7_5mA = 2,
};

enum EOrvStopOptions : int32_t {
    ORV_STOP_BEFORE_NEWPC = 1,
    ORV_STOP_AFTER_NEWPC = 2,
};

enum EOrvTestState : int32_t {
    etsNotPerformed = 0,
    etsCompleted = 1,
    etsAborted = 2,
    etsOverflow = 3,
};
