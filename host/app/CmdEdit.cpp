// edit: one dialog of one element of a saved element file, in a host window.
#include "DialogWindow.h"
#include "HostCommand.h"
#include "HostPlugIns.h"

#include "host/data/CSequenceDocument.h"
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

    // A sequence document (its elements made through the plug-in), or a single saved element.
    CSequenceDocument sequence([](const QString& plugInId) { return hostplugins::plugIn(plugInId); });
    Ptr<ITestElement> top;
    struct Release {
        CSequenceDocument& sequence;
        Ptr<ITestElement>& top;
        ~Release()
        {
            if (top) com::skip([&] { top->Terminate(); });
            com::skip([&] { sequence.clear(); });
            com::skip([] { hostplugins::release(); });
        }
    } release{sequence, top};
    try {
        const QString path = QFileInfo(file).absoluteFilePath();
        const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
        doc.as<IXmlFile>()->Load(path);
        const Ptr<IXmlElement> root = doc->DocumentElement();
        const bool isSequence = root->TagName() == QLatin1String("QuorinSequence");
        Ptr<ITestElement> element;
        if (isSequence) {
            sequence.load(path);
            for (const Ptr<ITestElement>& e : sequence.elements())
                if ((element = findElement(e, *id))) break;
        } else {
            const QString plugInId = root->GetAttribute(QStringLiteral("PlugIn"));
            const int32_t testId = root->GetAttribute(QStringLiteral("TestID")).toInt();
            top = hostplugins::plugIn(plugInId)->CreateTest(testId);
            top->Load(root, host::xmlService()->NewLoadContext());
            element = findElement(top, *id);
        }
        if (!element) {
            err << "quorin-host: no element with ID " << *id << " in " << file << "\n";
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
            return 1;
        }
        const QString title = QStringLiteral("%1 of element %2 (test %3)").arg(what).arg(*id).arg(element->TestID());
        const bool confirmed = DialogWindow::run(dialog, title, QSize(16815, 6255), autoAnswer, out);
        dialog = nullptr;
        if (!confirmed) {
            out << "not saved\n";
            return 0;
        }
        if (isSequence) {
            sequence.save(path, true);
        } else {
            const Ptr<IXmlDocument> saved = host::xmlService()->NewDocument();
            saved->setDocumentElement(top->Save(saved, HOST_SAVE_RESULTS));
            saved.as<IXmlFile>()->Save(path);
        }
        out << "saved " << file << "\n";
        return 0;
    } catch (const com::Error& e) {
        err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
        return 1;
    }
}

const HostCommandRegistrar cmd({
    QStringLiteral("edit"),
    QStringLiteral("edit the configuration, limits or result of an element of a sequence document or element file"),
    QStringLiteral("Usage: quorin-host edit FILE --element ID (--configuration | --limits | --result) [--answer auto]\n\n"
                   "Reads a sequence document (as quorin-host new writes it) or a saved test element (a\n"
                   "<TestElement> file, with its children), has the plug-in make the elements, and opens the chosen dialog of the element with that ID in a window. OK saves\n"
                   "the whole file again, Cancel leaves it as it was. Every \"Change\" the dialog reports is\n"
                   "printed. The plug-in library must be registered. With --answer auto the dialog opens and is\n"
                   "confirmed at once (for tests).\n"),
    run,
});

} // namespace
