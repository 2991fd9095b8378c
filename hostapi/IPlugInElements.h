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
    // Raises the plug-in's error 0x80047742, naming each module and what is wrong, when module data
    // describes applied parts the analyzer cannot test (a class outside 1 to 5, no leads, lead posts
    // outside 1 to 10, two applied parts on one lead post). data is a module setup of the plug-in
    // (its device data, a test group's own), or an element with the module setups it holds (a test
    // group's own, the one kept with a result) and those of its children. Loading takes such data as stored, so that a record keeps
    // printing: a host asks this before it writes module data or runs it.
    virtual void CheckModules(const HostObject& data) = 0;
    // The first test at or below the element (in document order) that measures applied parts,
    // while the module setup it would take them from (its test group's own, else the device's)
    // holds none; Nothing when there is none.
    virtual Ptr<ITestElement> TestWithoutAppliedParts(const Ptr<ITestElement>& element) = 0;
};
