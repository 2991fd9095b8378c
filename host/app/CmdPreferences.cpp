// preferences: the plug-in's preferences page in a host window.
#include "DialogWindow.h"
#include "HostCommand.h"
#include "HostPlugIns.h"

#include "hostapi/IDialog.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/ISetup.h"
#include "platform/ClassRegistry.h"

// Loads the plug-in's settings, shows their page in a window and writes them back only when the
// dialog run returns true. A false result leaves the saved settings alone and still counts as
// success (0). Bad arguments or a missing display end with 2 before the plug-in is touched; a
// missing page or a com::Error ends with 1.
int commands::preferences(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    if (line.isSet(QStringLiteral("answer")) && line.value(QStringLiteral("answer")) != QLatin1String("auto")) {
        err << "quorin-host: --answer takes only auto\n";
        return 2;
    }
    const bool autoAnswer = line.isSet(QStringLiteral("answer"));
    if (!autoAnswer && !DialogWindow::canAsk()) {
        err << "quorin-host: preferences needs a display (set DISPLAY, or use --answer auto)\n";
        return 2;
    }
    // Declared outside the try block so that its destructor runs after setup and dialog have
    // dropped their references, whichever return is taken.
    struct Release {
        ~Release()
        {
            com::skip("CmdPreferences::run", [] { hostplugins::release(); });
        }
    } release;
    try {
        const Ptr<ISetup> setup = hostplugins::plugIn(QStringLiteral("ORV480"))->Setup();
        setup->RegLoad();
        const Ptr<IDialog> dialog = setup->CreateDialog();
        if (!dialog) {
            err << "quorin-host: the plug-in's settings have no preferences page\n";
            return 1;
        }
        if (!DialogWindow::run(dialog, QStringLiteral("ORV480 preferences"), QSize(7215, 4755), autoAnswer, out)) {
            out << "preferences left unchanged\n";
            return 0;
        }
        setup->RegSave();
        out << "preferences saved\n";
        return 0;
    } catch (const com::Error& e) {
        err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
        return 1;
    }
}
