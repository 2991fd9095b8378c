// preferences: the plug-in's preferences page in a host window.
#include "DialogWindow.h"
#include "HostCommand.h"
#include "HostPlugIns.h"

#include "hostapi/IDialog.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/ISetup.h"
#include "platform/ClassRegistry.h"

namespace {

int runPreferences(const QStringList& args, QTextStream& out, QTextStream& err)
{
    bool autoAnswer = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--answer") && i + 1 < args.size() && args[i + 1] == QLatin1String("auto")) {
            autoAnswer = true;
            ++i;
        } else {
            err << "quorin-host: unknown option '" << args[i] << "'\n";
            return 2;
        }
    }
    struct Release {
        ~Release() { com::skip([] { hostplugins::release(); }); }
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

const HostCommandRegistrar preferencesRegistrar({
    QStringLiteral("preferences"),
    QStringLiteral("edit the ORV480 plug-in's preferences"),
    QStringLiteral("Usage: quorin-host preferences [--answer auto]\n\n"
                   "Opens the preferences page of the ORV480 plug-in (default nomenclature of applied-part\n"
                   "classes, polarity switching delay) in a window. OK stores the settings in the registry,\n"
                   "Cancel leaves them as they were. The plug-in library must be registered\n"
                   "(quorin-host register lib/QuorinORV480.so). With --answer auto the page opens and is\n"
                   "confirmed at once (for tests).\n"),
    runPreferences,
});

} // namespace
