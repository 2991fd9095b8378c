// edit: one dialog of one element of a sequence document or a saved element file, in a host window.
#include "DeviceArguments.h"
#include "DialogWindow.h"
#include "DocumentLock.h"
#include "HostCommand.h"
#include "HostPlugIns.h"

#include "host/data/CHostTestContainer.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/SequenceReport.h"
#include "host/services/RunVerdict.h"
#include "hostapi/Host.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IDialog.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/IPlugInElements.h"
#include "hostapi/IResultData.h"
#include "hostapi/IResultFigures.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlService.h"
#include "platform/ClassRegistry.h"

#include <QFileInfo>

namespace {

enum class Part { None, Configuration, Limits, Modules, Result, Device };

Ptr<ITestElement> findElement(const Ptr<ITestElement>& element, int32_t id)
{
    if (element->ID() == id) return element;
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum())
            if (const Ptr<ITestElement> found = findElement(child, id)) return found;
    return {};
}

// What the element's plug-in tells of its elements; Nothing for an element no plug-in of ours
// made (the host's own).
Ptr<IPlugInElements> plugInElementsOf(const Ptr<ITestElement>& element)
{
    try {
        return hostplugins::plugIn(element->PlugInID()).query<IPlugInElements>();
    } catch (const com::Error&) {
        return {}; // no plug-in of ours: nothing to tell
    }
}

// The module setup a test group carries for its own tests (the one its dialog's patient-lead
// panel edits), as the element's plug-in tells it; Nothing for any other element.
Ptr<IConfigData> moduleSetupOf(const Ptr<ITestElement>& element)
{
    const Ptr<IPlugInElements> elements = plugInElementsOf(element);
    return elements ? elements->OwnModuleSetupOf(element) : Ptr<IConfigData>();
}

// Whether the result holds a reading: only readings were judged by figures (a group's result
// without a summary of its tests' readings takes its verdict from its tests).
bool holdsReading(const Ptr<IResultData>& result)
{
    const int32_t count = result->MeasurementCount();
    for (int32_t i = 1; i <= count; ++i)
        if (result->Measurement(QVariant(i))) return true;
    return false;
}

// Before the limits of an element that holds the results of a run change: the results keep the
// figures they were judged by (a result of an earlier version's document, which keeps none, is
// given those it was judged by, the element's limits of the chosen standards), and the user is
// told so. Nothing for an element without results.
void keepJudgedFigures(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen, const RunRecord& run, QTextStream& out)
{
    const Ptr<IResultData> result = element->Result();
    if (!RunVerdict::ran(result)) return;
    if (const Ptr<IResultFigures> figures = result.query<IResultFigures>(); figures && !figures->JudgedBy() && holdsReading(result))
        figures->setJudgedBy(RunVerdict::figuresOf(element, chosen));
    const QString when = run.started.isValid()
        ? QStringLiteral("the run of %1").arg(run.started.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        : QStringLiteral("an earlier run");
    out << "element " << element->ID() << " holds the results of " << when
        << ": they keep the limits they were judged by; the limits changed here judge the next run\n";
}

// A saved element file on its own: the element made by its plug-in, its children (at any depth)
// made by theirs while it loads, as a sequence document makes them.
Ptr<ITestElement> loadElementFile(CSequenceDocument& sequence, const Ptr<IXmlElement>& root)
{
    const QString plugInId = root->GetAttribute(QStringLiteral("PlugIn"));
    const int32_t testId = root->GetAttribute(QStringLiteral("TestID")).toInt();
    const Ptr<ITestElement> top = sequence.createElement(plugInId, testId);
    struct Factory {
        hostdata::ElementFactory previous = CHostTestContainer::defaultElementFactory();
        ~Factory() { CHostTestContainer::setDefaultElementFactory(previous); }
    } factory;
    CHostTestContainer::setDefaultElementFactory([&sequence](const QString& id, int32_t test) { return sequence.createElement(id, test); });
    try {
        top->Load(root, host::xmlService()->NewLoadContext());
    } catch (...) {
        com::skip("CmdEdit::loadElementFile", [&] { top->Terminate(); });
        throw;
    }
    return top;
}

// The document held for the command's whole life, so that no run or other edit writes it in
// between; false (the refusal printed) when another command holds it.
bool holdDocument(DocumentLock& lock, QTextStream& err)
{
    QString why, tookOver;
    if (!lock.tryLock(&why, &tookOver)) {
        err << "quorin-host: " << why << "\n";
        return false;
    }
    if (!tookOver.isEmpty()) err << "quorin-host: " << tookOver << "\n";
    lock.noteRead();
    return true;
}

// Before saving: a document something else wrote since it was read keeps that, and the edit is
// not saved.
bool stillAsRead(const DocumentLock& lock, QTextStream& out, QTextStream& err)
{
    const QString changed = lock.changedSinceRead();
    if (changed.isEmpty()) return true;
    err << "quorin-host: " << changed << "; not saved, so that what it holds now is kept. Open it again to make the change.\n";
    out << "not saved\n";
    return false;
}

// --device: shows the device under test of a sequence document, and with KEY=VALUE changes those
// fields (an empty VALUE clears one) and saves the document, its results kept.
int editDevice(const QString& file, const QStringList& values, QTextStream& out, QTextStream& err)
{
    QList<DeviceArguments::Change> edits;
    if (QString refusal; !DeviceArguments::changes(values, DeviceArguments::Use::ChangeOrShow, &edits, &refusal)) {
        err << "quorin-host: " << refusal << "\n";
        return 2;
    }
    const QString path = QFileInfo(file).absoluteFilePath();
    // Only a change writes the document.
    DocumentLock lock(path);
    if (!edits.isEmpty() && !holdDocument(lock, err)) return 2;
    CSequenceDocument sequence([](const QString& plugInId) { return hostplugins::plugIn(plugInId); });
    struct Release {
        CSequenceDocument& sequence;
        ~Release()
        {
            com::skip("CmdEdit::editDevice", [&] { sequence.clear(); });
            com::skip("CmdEdit::editDevice/release", [] { hostplugins::release(); });
        }
    } release {sequence};
    try {
        sequence.load(path);
        DeviceRecord device = sequence.device();
        DeviceArguments::apply(device, edits);
        out << "device of " << file << ":\n";
        for (const DeviceRecord::Field& f : DeviceRecord::fields()) {
            const QString value = device.value(f.attribute);
            out << "  " << f.key.leftJustified(14) << (value.isEmpty() ? SequenceReport::NotRecorded : value) << "\n";
        }
        if (edits.isEmpty()) return 0;
        if (!stillAsRead(lock, out, err)) return 1;
        sequence.setDevice(device);
        sequence.save(path, true);
        out << "saved " << file << "\n";
        return 0;
    } catch (const com::Error& e) {
        err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
        return 1;
    }
}

} // namespace

int commands::edit(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QString file = line.arguments().value(0);
    std::optional<int32_t> id;
    if (line.isSet(QStringLiteral("element"))) {
        bool ok = false;
        id = line.value(QStringLiteral("element")).toInt(&ok);
        if (!ok) {
            err << "quorin-host: --element takes the element's ID, a number\n";
            return 2;
        }
    }
    Part part = Part::None;
    qsizetype parts = 0;
    for (const auto& [name, which] :
        {std::pair {QStringLiteral("configuration"), Part::Configuration}, std::pair {QStringLiteral("limits"), Part::Limits},
            std::pair {QStringLiteral("modules"), Part::Modules}, std::pair {QStringLiteral("result"), Part::Result}}) {
        if (!line.isSet(name)) continue;
        part = which;
        parts += line.count(name);
    }
    if (parts > 1 || (parts == 1 && line.isSet(QStringLiteral("device")))) {
        err << "quorin-host: choose one of --configuration, --limits, --modules, --result and --device\n";
        return 2;
    }
    if (line.isSet(QStringLiteral("device"))) part = Part::Device;
    if (line.isSet(QStringLiteral("answer")) && line.value(QStringLiteral("answer")) != QLatin1String("auto")) {
        err << "quorin-host: --answer takes only auto\n";
        return 2;
    }
    const bool autoAnswer = line.isSet(QStringLiteral("answer"));
    if (part == Part::Device) {
        if (file.isEmpty() || id || autoAnswer) {
            err << "quorin-host: usage: quorin-host edit FILE --device [KEY=VALUE ...]\n";
            return 2;
        }
        return editDevice(file, line.values(QStringLiteral("device")), out, err);
    }
    if (file.isEmpty() || !id || part == Part::None) {
        err << "quorin-host: usage: quorin-host edit FILE --element ID (--configuration | --limits | --modules | --result)\n";
        return 2;
    }
    if (!autoAnswer && !DialogWindow::canAsk()) {
        err << "quorin-host: edit needs a display for its dialog (set DISPLAY, or use --answer auto)\n";
        return 2;
    }

    const QString path = QFileInfo(file).absoluteFilePath();
    DocumentLock lock(path);
    if (!holdDocument(lock, err)) return 2;
    // A sequence document (its elements made through the plug-in), or a single saved element.
    CSequenceDocument sequence([](const QString& plugInId) { return hostplugins::plugIn(plugInId); });
    Ptr<ITestElement> top;
    struct Release {
        CSequenceDocument& sequence;
        Ptr<ITestElement>& top;
        ~Release()
        {
            if (top) com::skip("CmdEdit::run/Terminate", [&] { top->Terminate(); });
            com::skip("CmdEdit::run", [&] { sequence.clear(); });
            com::skip("CmdEdit::run/release", [] { hostplugins::release(); });
        }
    } release {sequence, top};
    try {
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
            top = loadElementFile(sequence, root);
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
            if (const Ptr<ILimitData> limits = element->Limits()) {
                keepJudgedFigures(element, isSequence ? sequence.standards() : Ptr<IStandards>(), sequence.runRecord(), out);
                dialog = limits->CreateDialog();
            }
        } else if (part == Part::Modules) {
            what = QStringLiteral("module setup");
            if (const Ptr<IConfigData> setup = moduleSetupOf(element)) dialog = setup->CreateDialog();
        } else {
            what = QStringLiteral("result");
            if (const Ptr<IResultData> result = element->Result()) dialog = result->CreateDialog();
        }
        if (!dialog) {
            err << "quorin-host: element " << *id << " (test " << element->TestID() << ") has no " << what << " dialog\n";
            return 1;
        }
        const QString title = QStringLiteral("%1 of element %2 (test %3)").arg(what).arg(*id).arg(element->TestID());
        out << "opened the " << what << " of element " << *id << "\n";
        out.flush();
        // The configuration dialogs fill the host's wide pane; the module setup editor and the
        // result view get a window of their own, wide enough for the ten lead posts.
        const QSize room = part == Part::Modules ? QSize(9000, 5400) : part == Part::Result ? QSize(9000, 8100) : QSize(16815, 6255);
        const QString grabName = QStringLiteral("edit-%1-%2").arg(QString(what).replace(QLatin1Char(' '), QLatin1Char('-'))).arg(*id);
        const bool confirmed = DialogWindow::run(dialog, title, room, autoAnswer, out, grabName);
        dialog = nullptr;
        if (!confirmed) {
            out << "not saved\n";
            return 0;
        }
        // Applied parts the analyzer cannot test are not written (a stored record with them still
        // opens and prints).
        if (part == Part::Configuration || part == Part::Modules) {
            if (const Ptr<IConfigData> setup = moduleSetupOf(element)) {
                try {
                    plugInElementsOf(element)->CheckModules(setup.query<com::IUnknown>());
                } catch (const com::Error& e) {
                    out << "not saved\n";
                    err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
                    return 1;
                }
            }
        }
        if (!stillAsRead(lock, out, err)) return 1;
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
