/*
 * Combines the button options and the measurement options of the resistance tests into one
 * configuration for the host. Clone, Load and Save hand the work to the two option objects, with
 * Load starting from new ones. PrintReport reads the owner's test ID to decide whether there is a
 * row to print, and tolerates failures step by step.
 */
#include "CConfigResistance.h"

#include "ConfigErrors.h"
#include "ConfigXml.h"
#include "hostapi/Host.h"
#include "hostapi/IDialog.h"
#include "hostapi/IReport.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/base/MMiscTools.h"

namespace {
const QString kResistanceClass = QStringLiteral("CConfigResistance");
}

CConfigResistance::CConfigResistance() : m_buttons(com::make<CCfgButtonOptions>()), m_test(com::make<CCfgResistOptions>()) { }

void CConfigResistance::CopyFrom(const Ptr<CConfigResistance>& source)
{
    // The copy gets its own option objects, so changing one configuration leaves the other alone.
    m_buttons = source->Buttons()->Clone();
    m_test = source->Test()->Clone();
}

Ptr<IConfigData> CConfigResistance::Clone()
{
    return host::hostCall(kResistanceClass, std::initializer_list<int32_t> {}, [&] {
        auto c = com::make<CConfigResistance>();
        c->CopyFrom(self<CConfigResistance>());
        return Ptr<IConfigData>(c);
    });
}

Ptr<IDialog> CConfigResistance::CreateDialog()
{
    Ptr<IDialog> dialog;
    com::skip("CConfigResistance::CreateDialog", [&] {
        const Ptr<IDialog> form = com::createObject<IDialog>(QStringLiteral("QuorinORV480.FConfigResistance"));
        form->Initialize(com::toVariant(self<IConfigData>()));
        // Set only once Initialize has succeeded; a form that could not be bound is not returned,
        // and the caller gets null.
        dialog = form;
    });
    return dialog;
}

void CConfigResistance::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    host::hostCall(kResistanceClass, {cfgerr::WrongElement}, [&] {
        // New objects are needed because CCfgResistOptions::Load keeps old values. A missing
        // ResOptions child therefore means the defaults, such as two-wire and 200 mA.
        m_buttons = com::make<CCfgButtonOptions>();
        m_test = com::make<CCfgResistOptions>();
        configxml::forEachChild(element, [&](const QString& tag, const Ptr<IXmlElement>& child) {
            if (tag == QLatin1String("EnableBtn")) m_buttons->Load(child);
            else if (tag == QLatin1String("ResOptions")) m_test->Load(child);
        });
    });
}

Ptr<IXmlElement> CConfigResistance::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kResistanceClass, {cfgerr::ElementNotCreated}, [&] {
        Ptr<IXmlElement> wrapper = configxml::newPlugInData(document, kResistanceClass);
        // The buttons go first to keep the stored order; Load itself finds the children by tag.
        wrapper->AppendChild(m_buttons->Save(document));
        wrapper->AppendChild(m_test->Save(document));
        return wrapper;
    });
}

void CConfigResistance::PrintReport(const Ptr<IReport>& report, const HostObject&)
{
    if (!report) return;
    int32_t testId = 0;
    // If the ID cannot be read, testId stays 0 and the next line ends the report.
    com::skip("CConfigResistance::PrintReport/TestID", [&] { testId = m_owner->TestID(); });
    if (testId != 400) return;

    QString label, value, format, header, row;
    // Label and value are translated in separate steps, so when one fails its text stays empty and
    // the row is still printed.
    com::skip("CConfigResistance::PrintReport/Translate.host",
        [&] { label = QStringLiteral("      ") + report->Translate(host::plugInId(), QStringLiteral("20719::Test Current"), {}); });
    com::skip("CConfigResistance::PrintReport/Translate.PECurrent", [&] {
        // Only the code 1 prints as 25 A; any other value prints as 200 mA.
        value = report->Translate(
            host::plugInId(), m_test->PECurrent == 1 ? QStringLiteral("20766::25 A") : QStringLiteral("20765::200 mA"), {});
    });
    MMiscTools::ConfigReportHeader(report, format, header);
    // A row starts with a bar and ends with a semicolon. With the texts "Test Current" and "25 A"
    // it reads "|      Test Current:  25 A;".
    row = QStringLiteral("|") + label + QStringLiteral(":  ") + value + QStringLiteral(";");
    // Each layout call is skipped on its own, so a failure in one still lets the table be printed.
    com::skip("CConfigResistance::PrintReport/SetStyle", [&] { report->SetStyle(REPORT_STYLE_CONFIGURATION); });
    com::skip("CConfigResistance::PrintReport/SetIndent", [&] { report->SetIndent(0); });
    com::skip("CConfigResistance::PrintReport/SetKeepTogether", [&] { report->SetKeepTogether(1); });
    com::skip("CConfigResistance::PrintReport/PrintTable", [&] { report->PrintTable(format, header, row, 0, 0, 0); });
}
