#pragma once

// Every error number the plug-in library raises, hands to the host's error service or looks for
// in an error of the instrument library, in one table (PlugInErrors.cpp; the host's element and
// container errors keep their names from hostapi/HostErrors.h). Numbers in the host's range (0x8004A2xx to
// 0x8004A4xx) get their text from the host's error service; the plug-in's own numbers carry their
// text here; errors of the runtime (vberr, E_...) keep the platform's standard texts.

#include <QString>
#include <cstdint>
#include <vector>

namespace plugerr {
// Ends a run after a stop or abort; carries no text and is never shown.
inline constexpr int32_t Abort = int32_t(0x80047349);
// A key given twice in one collection.
inline constexpr int32_t KeyTaken = 457;

// Start-up and the test catalogue (host numbers).
inline constexpr int32_t NotInitialized = int32_t(0x8004A229);
inline constexpr int32_t CatalogueMissing = int32_t(0x8004A22A);
inline constexpr int32_t CatalogueInvalid = int32_t(0x8004A22C);
inline constexpr int32_t TestsState = int32_t(0x8004A233);
inline constexpr int32_t CatalogueUnreadable = int32_t(0x8004A28F);
// The plug-in's registry key is not open.
inline constexpr int32_t KeyNotOpen = int32_t(0x8004A28E);

// The configuration model's load and save (host numbers).
// A wrapper element of the wrong name or plug-in id (module setup).
inline constexpr int32_t WrongElement = int32_t(0x8004A3C2);
// The document gave no element.
inline constexpr int32_t ElementNotCreated = int32_t(0x8004A3C3);
// A module without its ID.
inline constexpr int32_t ModuleIdMissing = int32_t(0x8004A3C4);
// Limit data given an element that is not "ExpectedResult".
inline constexpr int32_t WrongLimitTag = int32_t(0x8004A4EE);

// Results and measurements (host numbers).
inline constexpr int32_t ResultLoad = int32_t(0x8004A3EB);
inline constexpr int32_t ResultSave = int32_t(0x8004A3EC);
inline constexpr int32_t MeasurementLoad = int32_t(0x8004A3FF);
inline constexpr int32_t MeasurementSave = int32_t(0x8004A400);

// Errors of the instrument library that the run tells apart: its generic error (it has shown its
// own message), the operator's abort and the refused firmware.
inline constexpr int32_t VtiError = int32_t(0x8004A462);
inline constexpr int32_t VtiUserAbort = int32_t(0x8004A46B);
inline constexpr int32_t VtiWrongFirmware = int32_t(0x8004A46D);
// Errors of a run's set-up whose description the test guide shows as it comes.
inline constexpr int32_t SetupError1 = int32_t(0x80047730);
inline constexpr int32_t SetupError2 = int32_t(0x80047737);
// Option combinations of a test's groups that the run refuses before the test measures anything
// (the readings could not be filed each in its own row); the text names the test.
inline constexpr int32_t BothWaysWithAllLeads = int32_t(0x80047740);
inline constexpr int32_t AuxiliaryTotalLeakage = int32_t(0x80047741);
// Module data the analyzer cannot test (no class, no leads, lead posts outside 1 to 10, two
// applied parts on one lead post, a number that is no whole number); the text names the setup,
// each module and what is wrong with it.
inline constexpr int32_t ModuleOutOfRange = int32_t(0x80047742);
} // namespace plugerr

class PlugInErrors {
public:
    enum class TextFrom {
        Table, // the text below
        Host, // the host's error service
        Instrument, // the instrument library's table
        Raiser, // the description its raiser gives, shown as it comes
        None, // never shown
    };
    struct Entry {
        int32_t number;
        const char* name;
        TextFrom from;
        const char* text; // for TextFrom::Table, else nullptr
    };

    static const std::vector<Entry>& entries();
    static const Entry* find(int32_t number);
    static const Entry* find(const QString& name);
    // The plug-in's own text of a number; empty for numbers whose text comes from elsewhere.
    static QString text(int32_t number);
};
