// orv480-xmlbench: loads and saves module setups and limit data of 100, 1,000 and 10,000 entries
// through the host's XML objects and the configuration model, beside a bare DOM parse and write of
// the same text, and the plug-in's Initialize with the shipped catalogue beside a bare DOM parse
// of the same file, and prints the times and their ratios. A measurement, not a test: it prints
// figures and judges nothing.

#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "platform/Registry.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString moduleSetupText(int count)
{
    QString text = QStringLiteral("<PlugInData PlugIn=\"ORV480\">\n  <ModuleSetup>\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("    <Module ID=\"%1\" Class=\"%2\" Leads=\"1\" FirstLead=\"%3\">"
                               "<Field Name=\"Type\" Key=\"True\">ECG %1</Field><Field Name=\"Serial\">S-%1</Field></Module>\n")
                    .arg(i).arg(1 + i % 3).arg(1 + i % 10);
    return text + QStringLiteral("  </ModuleSetup>\n</PlugInData>\n");
}

QString limitDataText(int count)
{
    QString text = QStringLiteral("<ExpectedResult>\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("  <Standard Source=\"Quorin\" Name=\"Standard %1\" Type=\"1\">"
                               "<Limit Key=\"::B\" Caption=\"Class B\" Unit=\"mA\" Upper=\"0.5\" Lower=\"0\"/>"
                               "<Limit Key=\"::BF\" Caption=\"Class BF\" Unit=\"mA\" Upper=\"%1.25\"/></Standard>\n")
                    .arg(i);
    return text + QStringLiteral("</ExpectedResult>\n");
}

// The least time of a few runs, in milliseconds.
double best(const std::function<void()>& run, int runs = 3)
{
    double least = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        least = std::min(least, double(t.nsecsElapsed()) / 1e6);
    }
    return least;
}

struct Figures {
    double bareParse, modelLoad, bareWrite, modelSave;
};

// Load: the host parses the text and the model reads it. Save: the model writes a new document
// and the host writes its text. Bare: QDomDocument::setContent and toString of the same text.
Figures measure(const QString& text, const std::function<void(const Ptr<IXmlElement>&)>& load,
                const std::function<Ptr<IXmlElement>(const Ptr<IXmlDocument>&)>& save)
{
    Figures f{};
    QDomDocument bare;
    f.bareParse = best([&] { bare.setContent(text); });
    f.bareWrite = best([&] { (void)bare.toString(2); });
    f.modelLoad = best([&] {
        const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
        doc->LoadXml(text);
        load(doc->DocumentElement());
    });
    f.modelSave = best([&] {
        const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
        doc->setDocumentElement(save(doc));
        (void)doc->Xml();
    });
    return f;
}

void print(const char* what, int count, const Figures& f)
{
    std::printf("%-8s %6d   parse %9.2f ms  load %9.2f ms  x%5.2f   write %9.2f ms  save %9.2f ms  x%5.2f\n", what, count,
                f.bareParse, f.modelLoad, f.modelLoad / f.bareParse, f.bareWrite, f.modelSave, f.modelSave / f.bareWrite);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hostobjects::load();
    // A registry of its own, with the plug-in's key as its registration leaves it.
    QTemporaryDir dir;
    platform::Registry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\ORV480"));

    std::printf("Times are the least of three runs; x is the ratio to the bare DOM figure beside it.\n");
    for (int count : {100, 1000, 10000}) {
        const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
        print("modules", count, measure(moduleSetupText(count), [&](const Ptr<IXmlElement>& e) { setup->Load(e, nullptr); },
                                        [&](const Ptr<IXmlDocument>& d) { return setup->Save(d); }));
        if (setup->Count() != count) std::printf("  (loaded %d modules, not %d)\n", setup->Count(), count);

        const Ptr<CLimitData> limits = com::make<CLimitData>();
        print("limits", count, measure(limitDataText(count), [&](const Ptr<IXmlElement>& e) { limits->Load(e, nullptr); },
                                       [&](const Ptr<IXmlDocument>& d) { return limits->Save(d); }));
        if (limits->Standards()->Count() != count) std::printf("  (loaded %d standards, not %d)\n", limits->Standards()->Count(), count);
    }

    // The catalogue: Initialize reads the settings and builds every template element from the
    // file beside the library; the bare figure reads the same file and parses it into a DOM.
    const Ptr<CPlugInORV480> probe = com::make<CPlugInORV480>();
    probe->Initialize();
    const QString path = probe->PlugInSetup()->TemplatePath();
    int elements = 0;
    const double bareParse = best([&] {
        QFile file(path);
        QDomDocument bare;
        if (file.open(QIODevice::ReadOnly)) bare.setContent(&file);
        elements = bare.elementsByTagName(QStringLiteral("TestElement")).count();
    });
    const double initialize = best([&] {
        const Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
        plugIn->Initialize();
    });
    std::printf("catalogue %5d   parse %9.2f ms  Initialize %9.2f ms  x%5.2f   (%s)\n", elements, bareParse, initialize,
                initialize / bareParse, qPrintable(path));
    return 0;
}
