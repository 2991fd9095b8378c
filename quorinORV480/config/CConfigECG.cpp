/*
 * Holds the ECG test's two parts, the plug-in's own options and a settings object created through
 * the class registry, and passes cloning, loading and saving on to them. Load replaces both parts
 * before it reads, and Save puts both under one wrapper element. The work runs inside
 * host::hostCall, except in CreateDialog, which reports its own failure.
 */
#include "CConfigECG.h"

#include "ConfigErrors.h"
#include "ConfigXml.h"
#include "hostapi/Host.h"
#include "hostapi/IDialog.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestGuideSettings.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"

namespace {
const QString kEcgClass = QStringLiteral("CConfigECG");

Ptr<ITestGuideSettings> newTestGuideSettings() { return com::createObject<ITestGuideSettings>(CLSID_CTestGuideSettings); }
} // namespace

CConfigECG::CConfigECG() : m_testGuide(newTestGuideSettings()), m_options(com::make<CCfgECGOptions>()) { }

CConfigECG::~CConfigECG()
{
    // Destructors also run at shutdown, when the trace may already be gone: these stay quiet.
    com::skip([&] { m_testGuide = nullptr; });
    // Released in a step of its own, so that a failure with the first member does not keep this
    // one from being released.
    com::skip([&] { m_options = nullptr; });
}

void CConfigECG::CopyFrom(const Ptr<CConfigECG>& source)
{
    // Clones, so that later edits to the copy's options do not reach the source.
    m_options = source->Options()->Clone();
    m_testGuide = source->TestGuideConfig()->Clone();
}

Ptr<IConfigData> CConfigECG::Clone()
{
    return host::hostCall(kEcgClass, std::initializer_list<int32_t> {}, [&] {
        auto c = com::make<CConfigECG>();
        c->CopyFrom(self<CConfigECG>());
        return Ptr<IConfigData>(c);
    });
}

Ptr<IDialog> CConfigECG::CreateDialog()
{
    try {
        const Ptr<IDialog> form = com::createObject<IDialog>(QStringLiteral("QuorinORV480.FConfigECG"));
        form->Initialize(com::toVariant(self<IConfigData>()));
        return form;
    } catch (...) {
        // Recorded inside the handler, while the exception is still current; the report below
        // reads it through Err::last().
        com::recordCurrentException();
    }
    // The host hears why through its error service, and gets no dialog.
    com::skip("CConfigECG::CreateDialog", [&] { host::errorService()->RaiseErrObject(com::Err::last(), kEcgClass); });
    return {};
}

void CConfigECG::Load(const Ptr<IXmlElement>& element, const HostObject& iprLog)
{
    host::hostCall(kEcgClass, {cfgerr::WrongElement}, [&] {
        // CCfgECGOptions::Load does not reset, so a new object supplies the defaults: without an
        // ECGOptions child the duration is 10 seconds again.
        m_options = com::make<CCfgECGOptions>();
        m_testGuide = newTestGuideSettings();
        configxml::forEachChild(element, [&](const QString& tag, const Ptr<IXmlElement>& child) {
            // Children are matched by name, so their order does not matter and other tags are
            // passed over.
            if (tag == QLatin1String("ECGOptions")) m_options->Load(child);
            else if (tag == QLatin1String("TestGuideSettings")) m_testGuide->Load(child, iprLog);
        });
    });
}

Ptr<IXmlElement> CConfigECG::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kEcgClass, {cfgerr::ElementNotCreated}, [&] {
        Ptr<IXmlElement> wrapper = configxml::newPlugInData(document, kEcgClass);
        wrapper->AppendChild(m_options->Save(document));
        wrapper->AppendChild(m_testGuide->Save(document));
        return wrapper;
    });
}

void CConfigECG::PrintReport(const Ptr<IReport>&, const HostObject&) { }
