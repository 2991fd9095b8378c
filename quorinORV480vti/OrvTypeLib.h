#pragma once

// Identifiers of the instrument library's type library: the library, its published classes and
// their default interfaces. A class's ProgID is "QuorinORV480vti." followed by the class name.

#include "platform/Guid.h"

// Classes that the plug-in library uses directly are exported from the instrument library.
#define QUORIN_VTI_EXPORT __attribute__((visibility("default")))

namespace orv {

inline constexpr com::Guid LIBID_QuorinORV480vti = com::guid("{BF4AB302-30EB-4428-9374-29CA536DF307}");

inline constexpr com::Guid CLSID_COrvVti = com::guid("{3407950B-0137-4F81-B129-E0CF619FF7E3}");
inline constexpr com::Guid CLSID_COrvSafetyTest = com::guid("{DFFB18BA-AA95-4FF8-848E-7EDE3DAFF81B}");
inline constexpr com::Guid CLSID_COrvTestOptions = com::guid("{017717E8-6433-4926-8F48-7CC79D94E5A5}");
inline constexpr com::Guid CLSID_COrvTestResult = com::guid("{A1420244-86C1-4C8C-B154-BEB0FBA5DDF4}");
inline constexpr com::Guid CLSID_COrvMlcQuery = com::guid("{A90E5F20-2091-47A9-BD61-582DC8284429}");
inline constexpr com::Guid CLSID_GDeclares = com::guid("{A3778CB4-11DB-47DC-BEB3-DE0945EE0773}");

// Default interfaces declared elsewhere (with their classes): _COrvVti and _COrvMlcQuery.
inline constexpr com::Guid IID__COrvVti = com::guid("{3FC9EF91-1A7B-4B46-9430-CFB21AACA97A}");
inline constexpr com::Guid IID__COrvMlcQuery = com::guid("{2F64EEA1-7540-43C4-84B4-A58A51197901}");

inline const char* const kLibraryName = "QuorinORV480vti";

// The answers to the library's operator prompts (the power-change and no-resistance windows):
// their result codes, and what an operator hook returns to answer them. Any other code, 0
// included, counts as Stop Test.
enum PromptAnswer : int { AnswerContinue = 1, AnswerStop = 2, AnswerSkip = 3 };

} // namespace orv
