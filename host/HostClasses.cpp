// The classes of the stand-in host: every service object, data object and control the host
// library serves in the process, in one table that is added to the process's own class table when
// the library loads. A new class adds its entry here.

#include "host/controls/CPaneItem.h"
#include "host/controls/LimitViewWidget.h"
#include "host/controls/XDropDown.h"
#include "host/controls/XHelpText.h"
#include "host/controls/XItemCollEdit.h"
#include "host/controls/XLimitView.h"
#include "host/controls/XTestGuideSettings.h"
#include "host/controls/XTgContentPane.h"
#include "host/controls/XTgToolbar.h"
#include "host/data/CCallBack.h"
#include "host/data/CElementFilter.h"
#include "host/data/CElementInfo.h"
#include "host/data/CHostTestContainer.h"
#include "host/data/CHostTestElement.h"
#include "host/data/CInfoList.h"
#include "host/data/CLimitList.h"
#include "host/data/CMlcService.h"
#include "host/data/CMtiData.h"
#include "host/data/CMtiDataList.h"
#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "host/data/CTestGuideSettings.h"
#include "host/data/CTestSetup.h"
#include "host/services/CElementTitle.h"
#include "host/services/CErrorService.h"
#include "host/services/CHostServices.h"
#include "host/services/CRegistry.h"
#include "host/services/CReport.h"
#include "host/services/CRunVerdict.h"
#include "host/services/CUtility.h"
#include "host/services/CXmlService.h"
#include "hostapi/IInfoItem.h"
#include "platform/ClassRegistry.h"

// Members that the classes' headers only declare.
#include <QMenu>
#include <QTableWidget>

namespace {

// Turns a control's ProgID constant, a plain char string, into the QString that a class entry
// takes, reading each byte as one Latin-1 character. The entries for services and data objects
// spell their ProgID out as a literal in the table; the control entries pass a PROGID_ constant
// through here instead, so the string has one definition and other code that uses the constant
// can't drift from what is registered. A constant with characters outside Latin-1 would come out
// garbled, so these ProgIDs have to stay within that set. It runs once for each control entry
// while the table is being built.
QString control(const char* progId) { return QString::fromLatin1(progId); }

// Nothing refers to this object by name: constructing it is what does the work, during the
// library's static initialisation, before any other function here is called. The language fixes no
// order against such objects in other source files, so an entry should use only constants. Each
// entry ties a class to its CLSID and ProgID, some with a descriptive text as third argument. Both
// keys have to be unique and match what callers ask for letter by letter. Two ProgIDs depart from
// the usual "Quorin." plus the class name without its C: "Quorin.CInfoList" and
// "QuorinHost.CTestGuideSettings"; tidying them would change the lookup key.
const com::LocalRegistrar hostClasses({
    // services
    com::classEntry<CHostServices>(CLSID_CHostServices, QStringLiteral("Quorin.HostServices")),
    com::classEntry<CUtility>(CLSID_CUtility, QStringLiteral("Quorin.Utility")),
    com::classEntry<CXmlService>(CLSID_CXmlService, QStringLiteral("Quorin.XmlService")),
    com::classEntry<CRegistry>(CLSID_CRegistry, QStringLiteral("Quorin.Registry")),
    com::classEntry<CReport>(CLSID_CReport, QStringLiteral("Quorin.Report")),
    com::classEntry<CRunVerdict>(CLSID_CRunVerdict, QStringLiteral("Quorin.RunVerdict")),
    com::classEntry<CErrorService>(CLSID_CErrorService, QStringLiteral("Quorin.ErrorService")),
    com::classEntry<CElementTitle>(CLSID_CElementTitle, QStringLiteral("Quorin.ElementTitle")),
    // data objects
    com::classEntry<CMtiDataList>(CLSID_CMtiDataList, QStringLiteral("Quorin.MtiDataList")),
    com::classEntry<CCallBack>(CLSID_CCallBack, QStringLiteral("Quorin.CallBack")),
    com::classEntry<CStandards>(CLSID_CStandards, QStringLiteral("Quorin.Standards")),
    com::classEntry<CHostTestContainer>(CLSID_CHostTestContainer, QStringLiteral("Quorin.HostTestContainer")),
    com::classEntry<CInfoList>(CLSID_CInfoList, QStringLiteral("Quorin.CInfoList"), QStringLiteral("Module information list")),
    com::classEntry<CMlcService>(CLSID_CMlcService, QStringLiteral("Quorin.MlcService")),
    com::classEntry<CMtiData>(CLSID_CMtiData, QStringLiteral("Quorin.MtiData")),
    com::classEntry<CStandard>(CLSID_CStandard, QStringLiteral("Quorin.Standard")),
    com::classEntry<CHostTestElement>(CLSID_CHostTestElement, QStringLiteral("Quorin.HostTestElement")),
    com::classEntry<CElementInfo>(CLSID_CElementInfo, QStringLiteral("Quorin.ElementInfo")),
    com::classEntry<CLimitList>(CLSID_CLimitList, QStringLiteral("Quorin.LimitList")),
    com::classEntry<CTestSetup>(CLSID_CTestSetup, QStringLiteral("Quorin.TestSetup")),
    com::classEntry<CTestGuideSettings>(
        CLSID_CTestGuideSettings, QStringLiteral("QuorinHost.CTestGuideSettings"), QStringLiteral("Test-guide settings of a test element")),
    com::classEntry<CElementFilter>(CLSID_CElementFilter, QStringLiteral("Quorin.ElementFilter")),
    // controls
    com::classEntry<XHelpText>(CLSID_XHelpText, control(PROGID_XHelpText), QStringLiteral("Help text")),
    com::classEntry<CPaneItem>(CLSID_CPaneItem, control(PROGID_CPaneItem), QStringLiteral("Test guide pane item")),
    com::classEntry<XLimitView>(CLSID_XLimitView, control(PROGID_XLimitView), QStringLiteral("Limit editor")),
    com::classEntry<XDropDown>(CLSID_XDropDown, control(PROGID_XDropDown), QStringLiteral("Drop-down box")),
    com::classEntry<XTgToolbar>(CLSID_XTgToolbar, control(PROGID_XTgToolbar), QStringLiteral("Test guide toolbar")),
    com::classEntry<XTestGuideSettings>(
        CLSID_XTestGuideSettings, control(PROGID_XTestGuideSettings), QStringLiteral("Test guide settings")),
    com::classEntry<XTgContentPane>(CLSID_XTgContentPane, control(PROGID_XTgContentPane), QStringLiteral("Test guide content pane")),
    com::classEntry<XItemCollEdit>(CLSID_XItemCollEdit, control(PROGID_XItemCollEdit), QStringLiteral("Item collection editor")),
});

} // namespace
