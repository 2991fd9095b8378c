#pragma once

// Before the tests of an applied-part module: where on the analyzer's ten lead posts the module is
// to be plugged in (the lead block picture), with the module's name in a box joined to its block
// by a line when the name is too long for the block. Continue goes on, Stop Test stops the run;
// the close box goes on.

#include "FRunDialog.h"
#include "platform/Com.h"

#include <cstdint>

class CModuleSetup;
class XLineDraw;
class XModuleName;
class XPatLeadSetup;

class FConnectLeads : public FRunDialog {
    Q_OBJECT
public:
    enum Result { ResultContinue = 1, ResultStopTest = 2 };

    FConnectLeads();

    // Fills the prompt for the modules of the setup, the first at post startLead; startLead comes
    // back as the first post of the last module with leads. Errors pass to the caller.
    void Initialize(const com::Ptr<CModuleSetup>& moduleSetup, int16_t& startLead);
    // Shows the prompt modally, owned by the test-guide window.
    void Display();
    // The operator chose Stop Test.
    bool Cancel() const { return mfCancel; }

    QLabel* lblHelpTxt = nullptr;
    QLabel* lblStatus = nullptr;
    XModuleName* xmnName = nullptr;
    XLineDraw* xldLine = nullptr;
    XPatLeadSetup* xplLeads = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool mfCancel = false;
};
