// new: writes a sequence document from catalogue test IDs.

#include "DeviceArguments.h"
#include "DocumentLock.h"
#include "HostCommand.h"
#include "HostPlugIns.h"
#include "KnownStandards.h"
#include "OutputFiles.h"

#include "host/data/CSequenceDocument.h"
#include "host/data/CStandard.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IPlugInElements.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlService.h"

#include <QRegularExpression>

namespace {

const QString kNewPlugIn = QStringLiteral("ORV480");
constexpr int32_t kGeneralGroup = 100;

struct NewUsage {
    QString text;
};

// "ID" or "ID:CHILD,CHILD...": a catalogue test, for a group only the children named.
struct TestChoice {
    int32_t id = 0;
    QList<int32_t> children;
};

TestChoice parseTest(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)(?::(\\d+(?:,\\d+)*))?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) throw NewUsage {QStringLiteral("--test takes ID or ID:CHILD,CHILD..., not \"%1\"").arg(text)};
    TestChoice choice;
    choice.id = m.captured(1).toInt();
    if (m.capturedLength(2) > 0)
        for (const QString& c : m.captured(2).split(QLatin1Char(','))) choice.children << c.toInt();
    return choice;
}

// Keeps only the named children of a group, in the catalogue's order.
void keepChildren(const Ptr<ITestElement>& group, const QList<int32_t>& keep)
{
    const Ptr<ITestContainer> container = group.query<ITestContainer>();
    if (!container) throw NewUsage {QStringLiteral("test %1 is not a group; it has no children to choose").arg(group->TestID())};
    QList<int32_t> found;
    for (const Ptr<ITestElement>& child : container->NewEnum()) {
        if (keep.contains(child->TestID())) {
            found << child->TestID();
            continue;
        }
        container->Remove(child);
        child->Terminate();
    }
    for (int32_t id : keep)
        if (!found.contains(id)) throw NewUsage {QStringLiteral("group %1 has no test %2").arg(group->TestID()).arg(id)};
}

// The host gives every element of a sequence the standards picked for it: each element's limit
// data makes its own, with the template's limits where the catalogue has them.
void addStandards(const Ptr<ITestElement>& e, const QStringList& names)
{
    if (const Ptr<ILimitData> limits = e->Limits())
        for (const QString& name : names) limits->CreateStandard(kNewPlugIn, name);
    if (const Ptr<ITestContainer> container = e.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum()) addStandards(child, names);
}

// A standard that no catalogue test has limits of (a misspelling) would judge nothing.
void checkStandards(const QStringList& names)
{
    if (names.isEmpty()) return;
    KnownStandards known(kNewPlugIn);
    known.addCatalogue(hostplugins::plugIn(kNewPlugIn));
    if (const QString refusal = known.refusal(names, QStringLiteral("the catalogue")); !refusal.isEmpty()) throw NewUsage {refusal};
}

Ptr<ITestElement> createTest(CSequenceDocument& doc, const TestChoice& choice)
{
    // A plug-in that does not load (not registered, its catalogue missing or broken) fails here
    // with its own error; an element a loaded plug-in does not make is a test its catalogue lacks.
    hostplugins::plugIn(kNewPlugIn);
    Ptr<ITestElement> e;
    try {
        e = doc.createElement(kNewPlugIn, choice.id);
    } catch (const com::Error& error) {
        if (error.number() != HOST_E_LOAD_CREATE) throw;
        throw NewUsage {QStringLiteral("the catalogue has no test %1").arg(choice.id)};
    }
    if (!choice.children.isEmpty()) {
        try {
            keepChildren(e, choice.children);
        } catch (...) {
            // Not in the document yet: nobody else would end it.
            e->Terminate();
            throw;
        }
    }
    return e;
}

} // namespace

int commands::newDocument(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QString file = line.arguments().value(0);
    const QString modules = line.value(QStringLiteral("modules"));
    const QStringList standards = line.values(QStringLiteral("standard"));
    QList<TestChoice> tests;
    DeviceRecord device;
    try {
        for (const QString& test : line.values(QStringLiteral("test"))) tests << parseTest(test);
        QList<DeviceArguments::Change> fields;
        if (QString refusal;
            !DeviceArguments::changes(line.values(QStringLiteral("device")), DeviceArguments::Use::Record, &fields, &refusal))
            throw NewUsage {refusal};
        DeviceArguments::apply(device, fields);
        if (file.isEmpty()) throw NewUsage {QStringLiteral("name the document FILE")};
        if (tests.isEmpty()) throw NewUsage {QStringLiteral("name at least one --test ID")};
        // The document must not replace the module setup file it is made from.
        if (const QString clash = OutputFiles::clash({{QStringLiteral("--modules"), modules}}, {{QStringLiteral("FILE"), file}});
            !clash.isEmpty())
            throw NewUsage {clash};
    } catch (const NewUsage& u) {
        err << "quorin-host new: " << u.text << "\n";
        return 2;
    }

    // The document is not written while another command (a run) holds it, nor over what another
    // program writes meanwhile.
    DocumentLock lock(file);
    QString why, tookOver;
    if (!lock.tryLock(&why, &tookOver)) {
        err << "quorin-host new: " << why << "\n";
        return 2;
    }
    if (!tookOver.isEmpty()) err << "quorin-host new: " << tookOver << "\n";
    lock.noteRead();
    try {
        CSequenceDocument doc([](const QString& id) { return hostplugins::plugIn(id); });
        // Whatever ends the command, the elements and the plug-in are let go.
        struct Release {
            CSequenceDocument& doc;
            ~Release()
            {
                com::skip("CmdNew::run", [&] { doc.clear(); });
                com::skip("CmdNew::run/release", [] { hostplugins::release(); });
            }
        } release {doc};
        // Several tests go into one general test group, so one Play runs them all.
        Ptr<ITestElement> holder;
        if (tests.size() > 1) {
            if (tests.first().id == kGeneralGroup && tests.first().children.isEmpty()) tests.removeFirst();
            holder = createTest(doc, {kGeneralGroup, {}});
            doc.addElement(holder);
        }
        for (const TestChoice& choice : std::as_const(tests)) {
            const Ptr<ITestElement> e = createTest(doc, choice);
            if (holder) holder.as<ITestContainer>()->Add(e, {}, 0);
            else doc.addElement(e);
        }
        checkStandards(standards);
        for (const Ptr<ITestElement>& e : doc.elements()) addStandards(e, standards);
        for (const QString& name : std::as_const(standards)) {
            Ptr<CStandard> s = com::make<CStandard>();
            s->Init(kNewPlugIn, name, 1);
            doc.standards()->Add(s);
        }
        // The device's applied parts, kept with the document when its sequence has a group that
        // takes its modules from the device.
        const Ptr<IConfigData> data = doc.deviceData(kNewPlugIn).query<IConfigData>();
        if (!modules.isEmpty()) {
            if (!data) throw NewUsage {QStringLiteral("--modules: no test group of this sequence takes the device's applied parts")};
            Ptr<IXmlDocument> xml = host::xmlService()->NewDocument();
            xml.as<IXmlFile>()->Load(modules);
            data->Load(xml->DocumentElement(), host::xmlService()->NewLoadContext());
        }
        // The applied parts must describe a device the analyzer can test, and a test that measures
        // applied parts needs some: it could only end not applicable.
        if (const Ptr<IPlugInElements> plugIn = hostplugins::plugIn(kNewPlugIn).query<IPlugInElements>()) {
            if (data) plugIn->CheckModules(data.query<com::IUnknown>());
            for (const Ptr<ITestElement>& e : doc.elements()) {
                const Ptr<ITestElement> test = plugIn->TestWithoutAppliedParts(e);
                if (!test) continue;
                const Ptr<IElementInfo> info = test->Info();
                throw NewUsage {
                    QStringLiteral("test %1 (%2) measures the device's applied parts, and the device has none%3: name them with "
                                   "--modules FILE, or leave the test out")
                        .arg(test->TestID())
                        .arg(info ? info->Name() : QString(),
                            modules.isEmpty() ? QString() : QStringLiteral(" (%1 holds no module)").arg(modules))};
            }
        }
        doc.setDevice(device);
        if (const QString changed = lock.changedSinceRead(); !changed.isEmpty()) {
            err << "quorin-host new: " << changed << "; it was not replaced\n";
            return 1;
        }
        doc.save(file, false);
        out << "wrote " << file << " (" << tests.size() << (tests.size() == 1 ? " test" : " tests") << ")\n";
        if (standards.isEmpty())
            err << "quorin-host new: " << file << " judges nothing: no --standard was given, so no reading of its tests will be judged\n";
        return 0;
    } catch (const NewUsage& u) {
        err << "quorin-host new: " << u.text << "\n";
        return 2;
    } catch (const com::Error& e) {
        err << "quorin-host new: " << e.description() << " (" << e.numberText() << ", " << e.source() << ")\n";
        return 1;
    }
}
