#include "platform/ClassRegistry.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/dialogs/FConfigECG.h"
#include "quorinORV480/dialogs/FConfigResistance.h"
#include "quorinORV480/dialogs/FConfigTestGroup.h"
#include "quorinORV480/dialogs/XPlugInPreferences.h"
#include "quorinORV480/modsetup/XModuleSetup.h"
#include "quorinORV480/modsetup/XResultModuleSetup.h"
#include "quorinORV480/results/XDetailedResult.h"
#include "quorinORV480/run/RunPrompts.h"

namespace {
com::ClassEntry preferencesPage()
{
    return com::classEntry<XPlugInPreferences>(
        CLSID_XPlugInPreferences, QStringLiteral("QuorinORV480.XPlugInPreferences"), QStringLiteral("Plug-in preferences page"));
}
com::ClassEntry moduleSetupEditor()
{
    return com::classEntry<XModuleSetup>(
        XModuleSetup::clsid, QStringLiteral("QuorinORV480.XModuleSetup"), QStringLiteral("Module setup editor"));
}
com::ClassEntry resultModuleSetupView()
{
    return com::classEntry<XResultModuleSetup>(
        XResultModuleSetup::clsid, QStringLiteral("QuorinORV480.XResultModuleSetup"), QStringLiteral("Result module setup view"));
}

// The configurations' dialogs, which the configurations create by ProgID: the model does not know
// its dialogs' classes.
com::ClassEntry ecgDialog()
{
    return com::classEntry<FConfigECG>(com::guid("{72D091AC-8AF9-4BCD-AC88-79195160C75B}"), QStringLiteral("QuorinORV480.FConfigECG"),
        QStringLiteral("ECG test configuration dialog"));
}
com::ClassEntry resistanceDialog()
{
    return com::classEntry<FConfigResistance>(com::guid("{23B1A15C-C7B1-4E24-A25D-15BFE0CA4657}"),
        QStringLiteral("QuorinORV480.FConfigResistance"), QStringLiteral("Resistance test configuration dialog"));
}
com::ClassEntry testGroupDialog()
{
    return com::classEntry<FConfigTestGroup>(com::guid("{48A5C5CE-BDB5-4C3E-90DB-73DD11EBA35F}"),
        QStringLiteral("QuorinORV480.FConfigTestGroup"), QStringLiteral("Test group configuration dialog"));
}

// The plug-in object, which a host finds by its category.
com::ClassEntry plugInClass()
{
    com::ClassEntry e = com::classEntry<CPlugInORV480>(CLSID_CPlugInORV480, CPlugInORV480::ProgID(), QStringLiteral("ORV480 plug-in"));
    e.categories = {CATID_QuorinPlugIn};
    return e;
}

// The classes the plug-in library publishes; each creatable class adds its entry here.
const com::ServerDescription& serverDescription()
{
    static const com::ServerDescription d {
        QStringLiteral("QuorinORV480"),
        com::guid("{5B6EA68B-8EEF-44BE-B2D6-01EB577E180B}"),
        {
            preferencesPage(),
            plugInClass(),
            com::classEntry<XDetailedResult>(
                XDetailedResult::clsid, QStringLiteral("QuorinORV480.XDetailedResult"), QStringLiteral("Result comment pane")),
            moduleSetupEditor(),
            resultModuleSetupView(),
        },
        // The plug-in's settings key: its settings object reads it on the first start.
        {QStringLiteral("Software\\Kelvra\\quorin\\ORV480")},
    };
    return d;
}

// The seams of the lower layers, filled by the higher ones when the library loads: the run state's
// prompts, as the run's forms show them, and the test-guide window the elements open.
struct LowerLayerSeams {
    LowerLayerSeams()
    {
        IRunPrompts::setCurrent(&prompts);
        RunPrompts::registerTestGuideWindow();
    }
    ~LowerLayerSeams() { IRunPrompts::setCurrent(nullptr); }
    RunPrompts prompts;
} lowerLayerSeams;

// The pages and editors the host creates by class id in the process that loaded the library,
// registered or not.
const com::LocalRegistrar localClasses(
    {preferencesPage(), moduleSetupEditor(), resultModuleSetupView(), ecgDialog(), resistanceDialog(), testGroupDialog()});
} // namespace

QUORIN_COM_SERVER(serverDescription)
