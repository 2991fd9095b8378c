/*
 * Keeps a test group's buttons, module options, run options and value filter together as one
 * configuration. Clone, Load and Save pass the work to the three option objects and treat the
 * filter as a number in memory and a word in XML. The owner is not part of the copied or stored
 * data, yet its test ID matters twice: setOwner uses it to turn optimization off, and PrintReport
 * uses it to choose the rows.
 */
#include "CConfigTestGroup.h"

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
const QString kTestGroupClass = QStringLiteral("CConfigTestGroup");
}

CConfigTestGroup::CConfigTestGroup() :
    m_buttons(com::make<CCfgButtonOptions>()), m_modules(com::make<CCfgModuleOptions>()), m_test(com::make<CCfgTestOptions>())
{
}

void CConfigTestGroup::setOwner(const Ptr<ITestElement>& ite)
{
    m_owner = ite;
    // Applied only at this call, to the option set held now. Load and CopyFrom put in another set
    // with its own Optimized value, so a call after them is what applies the rule to it. A null
    // owner changes nothing.
    if (m_owner && m_owner->TestID() != 100) m_test->Optimized = false;
}

void CConfigTestGroup::CopyFrom(const Ptr<CConfigTestGroup>& source)
{
    // The filter is a plain number and is copied directly; the option sets are cloned so that the
    // two configurations share none of them.
    m_valueFilter = source->ValueFilter();
    m_buttons = source->Buttons()->Clone();
    m_modules = source->Modules()->Clone();
    m_test = source->Test()->Clone();
}

// The comparison is exact and case-sensitive: "Max" gives 1, while "max", "None" and an empty text
// give 0.
int32_t CConfigTestGroup::readValueFilter(const QString& text)
{
    if (text == QLatin1String("Max")) return 1;
    if (text == QLatin1String("Min")) return 2;
    return 0;
}

// Counterpart of readValueFilter. setValueFilter checks nothing, so a value such as 5 is written
// as "None" and comes back as 0.
QString CConfigTestGroup::valueFilterText(int32_t value)
{
    if (value == 1) return QStringLiteral("Max");
    if (value == 2) return QStringLiteral("Min");
    return QStringLiteral("None");
}

Ptr<IConfigData> CConfigTestGroup::Clone()
{
    return host::hostCall(kTestGroupClass, std::initializer_list<int32_t> {}, [&] {
        auto c = com::make<CConfigTestGroup>();
        c->CopyFrom(self<CConfigTestGroup>());
        return Ptr<IConfigData>(c);
    });
}

Ptr<IDialog> CConfigTestGroup::CreateDialog()
{
    Ptr<IDialog> dialog;
    com::skip("CConfigTestGroup::CreateDialog", [&] {
        const Ptr<IDialog> form = com::createObject<IDialog>(QStringLiteral("QuorinORV480.FConfigTestGroup"));
        form->Initialize(com::toVariant(self<IConfigData>()));
        // Assigned last, so an error in creating or initializing the form leaves the result null.
        dialog = form;
    });
    return dialog;
}

void CConfigTestGroup::Load(const Ptr<IXmlElement>& element, const HostObject& iprLog)
{
    host::hostCall(kTestGroupClass, {cfgerr::WrongElement}, [&] {
        m_buttons = com::make<CCfgButtonOptions>();
        m_modules = com::make<CCfgModuleOptions>();
        // CCfgTestOptions::Load does not reset, so a new object provides the defaults. Its
        // constructor also fetches the polarity delay, which therefore applies when the document
        // has no TestOptions child.
        m_test = com::make<CCfgTestOptions>();
        m_valueFilter = 0;
        configxml::forEachChild(element, [&](const QString& tag, const Ptr<IXmlElement>& child) {
            // The filter is the element's text, unlike the other children, which read themselves.
            if (tag == QLatin1String("ValueFilter")) m_valueFilter = readValueFilter(child->Text());
            else if (tag == QLatin1String("EnableBtn")) m_buttons->Load(child);
            else if (tag == QLatin1String("ModuleOptions")) m_modules->Load(child, iprLog);
            else if (tag == QLatin1String("TestOptions")) m_test->Load(child);
        });
    });
}

Ptr<IXmlElement> CConfigTestGroup::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kTestGroupClass, {cfgerr::ElementNotCreated}, [&] {
        Ptr<IXmlElement> wrapper = configxml::newPlugInData(document, kTestGroupClass);
        // Children are appended in the documented order. The filter is written even when it is 0,
        // as "None".
        wrapper->AppendTextElement(QStringLiteral("ValueFilter"), valueFilterText(m_valueFilter));
        wrapper->AppendChild(m_buttons->Save(document));
        wrapper->AppendChild(m_modules->Save(document));
        wrapper->AppendChild(m_test->Save(document));
        return wrapper;
    });
}

void CConfigTestGroup::PrintReport(const Ptr<IReport>& report, const HostObject&)
{
    if (!report) return;
    int32_t testId = 0;
    // A failed read leaves 0, which matches no case below, so no rows are built.
    com::skip("CConfigTestGroup::PrintReport/TestID", [&] { testId = m_owner->TestID(); });

    const auto tr = [&](const char* text) { return report->Translate(host::plugInId(), QString::fromUtf8(text), {}); };
    QString rows;
    const auto addRow = [&](const char* label, const char* value) {
        // Both translations finish before anything is appended, so a failure drops this row whole
        // and keeps the earlier ones.
        com::skip("CConfigTestGroup::PrintReport/tr",
            [&] { rows += QStringLiteral("|      ") + tr(label) + QStringLiteral(":  ") + tr(value) + QStringLiteral(";"); });
    };
    const auto totalLeakageRow = [&] {
        bool total = false;
        // If the options cannot be read, the row is still added and says No.
        com::skip("CConfigTestGroup::PrintReport/Test.TotalLeakage", [&] { total = Test()->TotalLeakage; });
        addRow("20717::Total Leakage", total ? "20002::Yes" : "20003::No");
    };
    const auto appliedPartsRow = [&](bool withBoth) {
        int32_t parts = 0;
        com::skip("CConfigTestGroup::PrintReport/Test.AppliedParts", [&] { parts = Test()->AppliedParts; });
        // The code 2 counts only when withBoth is set: for test 1300 it prints "Floating &
        // Earthed", for test 1100 "open". Other codes besides 1 print "open" as well.
        const char* value = parts == 1 ? "20769::To ground" : parts == 2 && withBoth ? "20798::Floating & Earthed" : "20768::open";
        addRow("20767::Applied Parts", value);
    };

    switch (testId) {
    case 400: totalLeakageRow(); break;
    case 1000: {
        int32_t voltage = 0;
        com::skip("CConfigTestGroup::PrintReport/Test.TestVoltage", [&] { voltage = Test()->TestVoltage; });
        // Code 1 is 250V; every other code, including the 0 left by a failed read, prints as 500V.
        addRow("20718::Test Voltage", voltage == 1 ? "20756::250V" : "20755::500V");
        break;
    }
    case 1100:
    case 1200: appliedPartsRow(false); break;
    case 1300:
    case 1400:
        // The order of the calls is the order of the rows in the table.
        totalLeakageRow();
        appliedPartsRow(true);
        break;
    case 1500: appliedPartsRow(true); break;
    default: break;
    }

    QString format, header;
    MMiscTools::ConfigReportHeader(report, format, header);
    // Tests without rows, such as 700, end here, so no empty table is printed.
    if (rows.isEmpty()) return;
    // Styling is optional: each call may fail alone without stopping the table.
    com::skip("CConfigTestGroup::PrintReport/SetStyle", [&] { report->SetStyle(REPORT_STYLE_CONFIGURATION); });
    com::skip("CConfigTestGroup::PrintReport/SetIndent", [&] { report->SetIndent(0); });
    com::skip("CConfigTestGroup::PrintReport/SetKeepTogether", [&] { report->SetKeepTogether(1); });
    com::skip("CConfigTestGroup::PrintReport/PrintTable", [&] { report->PrintTable(format, header, rows, 0, 0, 0); });
}
