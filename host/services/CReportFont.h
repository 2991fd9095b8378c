#pragma once

#include "ReportModel.h"
#include "hostapi/IReport.h"

// The report writer's font: what the next paragraphs and tables are printed in.
class CReportFont : public com::Object<IReportFont> {
public:
    QString Name() override { return m_spec.name; }
    // An empty name keeps the current one.
    void setName(const QString& name) override;
    double Size() override { return m_spec.size; }
    // Sizes are kept between 1 and 400 points.
    void setSize(double points) override;
    bool Bold() override { return m_spec.bold; }
    void setBold(bool on) override { m_spec.bold = on; }
    bool Italic() override { return m_spec.italic; }
    void setItalic(bool on) override { m_spec.italic = on; }
    bool Underline() override { return m_spec.underline; }
    void setUnderline(bool on) override { m_spec.underline = on; }

    const report::FontSpec& fontSpec() const { return m_spec; }
    void setFontSpec(const report::FontSpec& value) { m_spec = value; }

private:
    report::FontSpec m_spec;
};
