#pragma once

#include "HostTypes.h"

// The kinds of test element a plug-in tells apart.
enum ElementKind : int32_t { ELEMENT_OTHER = 0, ELEMENT_GROUP = 1, ELEMENT_SINGLE = 2, ELEMENT_MULTI = 3 };

// What an analyzer test element runs: the analyzer's test code and power configuration.
struct ElementInstrumentTest {
    int32_t testCode = 0;
    int32_t powerConfig = 0;
};

// What the host shows of a plug-in's test elements beyond ITestElement, asked of the plug-in object
// (beside IPlugIn), so that the host needs none of the plug-in's own classes. Every member answers
// for an element of another plug-in as for one it does not know: other, empty, none, Nothing.
class QUORIN_INTERFACE_VISIBILITY IPlugInElements : public com::IUnknown {
public:
    COM_INTERFACE_ID("{B690F194-DD2C-44E2-B644-24B1EE02A08E}")
    virtual ElementKind KindOf(const Ptr<ITestElement>& element) = 0;
    // The unit text of the element's readings (a group's: its tests'), trimmed; empty when it has none.
    virtual QString UnitOf(const Ptr<ITestElement>& element) = 0;
    // The analyzer test the element runs; none for a group.
    virtual std::optional<ElementInstrumentTest> InstrumentTestOf(const Ptr<ITestElement>& element) = 0;
    // The module setup a test group carries for its own tests (the one its dialog's patient-lead
    // panel edits); Nothing for any other element.
    virtual Ptr<IConfigData> OwnModuleSetupOf(const Ptr<ITestElement>& element) = 0;
};
