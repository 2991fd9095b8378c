// edit: one dialog of one element of a saved element file, in a host window.
#include "DialogWindow.h"
#include "HostCommand.h"
#include "PlugInObject.h"

#include "hostapi/Host.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IDialog.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlService.h"
#include "platform/ClassRegistry.h"

#include <QFileInfo>

namespace {

enum class Part { None, Configuration, Limits, Result };

Ptr<ITestElement> findElement(const Ptr<ITestElement>& element, int32_t id)
{
    if (element->ID() == id) return element;
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum())
            if (const Ptr<ITestElement> found = findElement(child, id)) return found;
    return {};
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString file;
    std::optional<int32_t> id;
    Part part = Part::None;
    bool autoAnswer = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--element") && i + 1 < args.size()) {
            bool ok = false;
            id = args[++i].toInt(&ok);
            if (!ok) {
                err << "quorin-host: --element takes the element's ID, a number\n";
                return 2;
            }
        } else if (a == QLatin1String("--configuration") || a == QLatin1String("--limits") || a == QLatin1String("--result")) {
            if (part != Part::None) {
                err << "quorin-host: choose one of --configuration, --limits and --result\n";
                return 2;
            }
            part = a == QLatin1String("--configuration") ? Part::Configuration : a == QLatin1String("--limits") ? Part::Limits : Part::Result;
        } else if (a == QLatin1String("--answer") && i + 1 < args.size() && args[i + 1] == QLatin1String("auto")) {
            autoAnswer = true;
            ++i;
        } else if (!a.startsWith(QLatin1String("--")) && file.isEmpty()) {
            file = a;
        } else {
            err << "quorin-host: unknown option '" << a << "'\n";
            return 2;
        }
    }
    if (file.isEmpty() || !id || part == Part::None) {
        err << "quorin-host: usage: quorin-host edit FILE --element ID (--configuration | --limits | --result)\n";
        return 2;
    }

    try {
        const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
        doc.as<IXmlFile>()->Load(QFileInfo(file).absoluteFilePath());
        const Ptr<IXmlElement> root = doc->DocumentElement();
        const QString plugInId = root->GetAttribute(QStringLiteral("PlugIn"));
        const int32_t testId = root->GetAttribute(QStringLiteral("TestID")).toInt();
        const Ptr<ITestElement> top = plugInObject(plugInId)->CreateTest(testId);
        top->Load(root, host::xmlService()->NewLoadContext());
        const Ptr<ITestElement> element = findElement(top, *id);
        if (!element) {
            err << "quorin-host: no element with ID " << *id << " in " << file << "\n";
            top->Terminate();
            return 1;
        }
        Ptr<IDialog> dialog;
        QString what;
        if (part == Part::Configuration) {
            what = QStringLiteral("configuration");
            if (const Ptr<IConfigData> config = element->Configuration()) dialog = config->CreateDialog();
        } else if (part == Part::Limits) {
            what = QStringLiteral("limits");
            if (const Ptr<ILimitData> limits = element->Limits()) dialog = limits->CreateDialog();
        } else {
            what = QStringLiteral("result");
            if (const Ptr<IResultData> result = element->Result()) dialog = result->CreateDialog();
        }
        if (!dialog) {
            err << "quorin-host: element " << *id << " (test " << element->TestID() << ") has no " << what << " dialog\n";
            top->Terminate();
            return 1;
        }
        const QString title = QStringLiteral("%1 of element %2 (test %3)").arg(what).arg(*id).arg(element->TestID());
        if (!DialogWindow::run(dialog, title, QSize(16815, 6255), autoAnswer, out)) {
            out << "not saved\n";
            top->Terminate();
            return 0;
        }
        const Ptr<IXmlDocument> saved = host::xmlService()->NewDocument();
        saved->setDocumentElement(top->Save(saved, HOST_SAVE_RESULTS));
        saved.as<IXmlFile>()->Save(QFileInfo(file).absoluteFilePath());
        out << "saved " << file << "\n";
        top->Terminate();
        return 0;
    } catch (const com::Error& e) {
        err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
        return 1;
    }
}

const HostCommandRegistrar cmd({
    QStringLiteral("edit"),
    QStringLiteral("edit the configuration, limits or result of an element in an element file"),
    QStringLiteral("Usage: quorin-host edit FILE --element ID (--configuration | --limits | --result) [--answer auto]\n\n"
                   "Reads a saved test element (a <TestElement> file, with its children), has its plug-in make\n"
                   "the elements, and opens the chosen dialog of the element with that ID in a window. OK saves\n"
                   "the whole file again, Cancel leaves it as it was. Every \"Change\" the dialog reports is\n"
                   "printed. The plug-in library must be registered. With --answer auto the dialog opens and is\n"
                   "confirmed at once (for tests).\n"),
    run,
});

} // namespace
