/*
 * Prints three configurations, two test groups and one resistance configuration, into a single
 * real CReport, saves it as HTML and PDF and checks both files. The HTML is searched for the
 * translated labels and values, while the PDF is only checked for its signature and a plausible
 * size. Which rows a configuration prints depends on the test ID of its owner, so each one gets an
 * owner element for the time of its printing.
 */
#include "ConfigFixtures.h"

#include "TestSupport.h"
#include "host/services/CReport.h"
#include "hostapi/IReport.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

// Files go to QUORIN_SCREENSHOT_DIR when it is set (to look at them), else into a temporary folder.
QString outputPath(const testsupport::TempDir& tmp, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUORIN_SCREENSHOT_DIR");
    return dir.isEmpty() ? tmp.file(name) : QDir(dir).filePath(name);
}

TEST(ConfigReport, ConfigurationRowsAppearInTheHtmlAndPdfReport)
{
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;
    auto report = com::make<CReport>();
    report->setTitle(QStringLiteral("Configuration report"));

    // The owner must be set before PrintReport, because a configuration without one prints
    // nothing. It is detached again at the end, since the element is local to this call and the
    // configuration lives on. The setter comes in as a callable, so that each caller can use its
    // own concrete class.
    const auto print = [&](int32_t owner, const Ptr<IConfigData>& config, const auto& setOwner) {
        const Ptr<TestElement> element = TestElement::make(owner, config);
        setOwner(element);
        report->SetStyle(REPORT_STYLE_SUBHEADING);
        report->PrintText(QStringLiteral("Test %1").arg(owner));
        config->PrintReport(report, {});
        setOwner(nullptr);
    };

    auto leakage = com::make<CConfigTestGroup>();
    leakage->Test()->TotalLeakage = true;
    leakage->Test()->AppliedParts = EAppliedParts(2);
    print(1300, leakage, [&](const Ptr<ITestElement>& e) { leakage->setOwner(e); });
    auto insulation = com::make<CConfigTestGroup>();
    insulation->Test()->TestVoltage = ETestVoltage(1);
    print(1000, insulation, [&](const Ptr<ITestElement>& e) { insulation->setOwner(e); });
    auto earth = com::make<CConfigResistance>();
    earth->Test()->PECurrent = EPECurrent(1);
    print(400, earth, [&](const Ptr<ITestElement>& e) { earth->setOwner(e); });

    testsupport::TempDir tmp;
    const QString html = outputPath(tmp, QStringLiteral("config-report.html"));
    const QString pdf = outputPath(tmp, QStringLiteral("config-report.pdf"));
    report->saveHtml(html);
    EXPECT_GE(report->savePdf(pdf), 1);

    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The raw file is searched, so the ampersand of "Floating & Earthed" has to appear in its
    // escaped form.
    for (const char* expected : {"Configuration", "Total Leakage:", "Yes", "Applied Parts:", "Floating &amp; Earthed",
             "Test Voltage:", "250V", "Test Current:", "25 A"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("20717::"))) << "labels are translated";

    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF-"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

} // namespace
