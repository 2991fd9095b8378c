#pragma once

#include "CReportFont.h"
#include "IReportOutline.h"
#include "ReportModel.h"
#include "hostapi/IReport.h"
#include "platform/PlatformExport.h"

inline constexpr com::Guid CLSID_CReport = com::guid("{6F1C2D3A-8B4E-4C5F-9A7D-2E31B0C4D5A6}");

// The report writer: collects what the elements print and writes it as a PDF or an HTML file.
// The host program creates it (com::make<CReport>() or the ProgID "Quorin.Report"), hands it to
// ITestElement::PrintReport and then calls savePdf / saveHtml.
//
// Styles (SetStyle, REPORT_STYLE_*) choose the font; the font object changes it until the next
// SetStyle: the title 16 pt bold, the heading 14 pt bold, the subheading 12 pt bold underlined,
// the minor heading 11 pt bold, the results and configuration tables 9 pt, any other 10 pt; every
// style in the report's typeface (report::fontFamily()).
// Indent levels are 284 twips (half a centimetre) each. Spacing, indent and keep-together stay
// until they are set again. Table markup and layout: ReportMarkup.h and ReportRenderer.h.
//
// As IReportOutline it hears from the host's element bases whose heading and result it prints
// (the plug-ins' own printing is unchanged): each heading gets its element's verdict, the result's
// table of readings a verdict column ("Verdict": PASS, FAIL, NOT JUDGED, OVER RANGE, NOT
// MEASURED), an over-range value reads "OL" in place of the number the plug-in stores, the rows
// of a result's readings follow the order of the modules (module ID, then member ID; rows of no
// module keep their places), and the result's comment and what became of its run are printed
// under it. A table whose rows do not match the result's measurements in order is left as it is.
class PLATFORM_EXPORT CReport : public com::Object<IReport, IReportOutline> {
public:
    static inline const QString Source = QStringLiteral("Quorin.Report");

    CReport();

    QString Translate(const QString& plugInId, const QString& text, const QVariantList& params = {}) override;
    // Mode 0: the paper's width; any other mode: the width between the margins of an A4 page.
    int32_t PageWidth(int32_t mode) override;
    void SetStyle(int32_t style) override;
    Ptr<IReportFont> Font() override;
    // headerColor is an OLE colour; 0 means no colour. border: grid line width in points (0 none);
    // options: REPORT_TABLE_HEADER_ONCE prints the header rows only once.
    void PrintTable(const QString& format, const QString& header, const QString& rows, int32_t headerColor, int32_t border = 0,
        int32_t options = 0) override;
    void SetSpaceBefore(int32_t twips) override;
    void SetIndent(int32_t level) override;
    void SetKeepTogether(int32_t on) override;
    // A character of from without a counterpart in to is removed.
    QString ReplaceChars(const QString& text, const QString& from, const QString& to) override;
    void PrintText(const QString& text) override;
    void SetSpaceAfter(int32_t twips) override;
    int32_t DetailLevel() override { return m_detailLevel; }
    int32_t Options() override { return m_options; }

    void BeginElement(const QString& name, const QString& description, const Ptr<ITestElement>& element, bool childrenAreTests) override;
    void EndElement() override;
    void BeginResult() override;
    void EndResult(const Ptr<IResultData>& result) override;

    // The host program's side.
    void setDetailLevel(int32_t level) { m_detailLevel = level; }
    void setOptions(int32_t options) { m_options = options; }
    void setTitle(const QString& title) { m_document.title = title; }
    // The standards the run was to judge by: a result that keeps no figures of its own (an
    // earlier version's) is judged by its element's limits of these; without them, by every
    // standard of its element.
    void setChosenStandards(const Ptr<IStandards>& standards);
    const report::Document& document() const { return m_document; }
    // The verdict of the elements printed at the top level, together.
    report::Verdict elementsVerdict() const;
    // A test whose own result says that the run stopped there, that the analyzer failed, or that
    // it was never reached (verdict NotPerformed: the session did not open).
    struct RunEvent {
        report::Verdict verdict = report::Verdict::None;
        QString test;
        QString text;
    };
    // In the order printed; an element's event that one of its tests also holds is the test's.
    QList<RunEvent> runEvents() const;
    // The run's verdict on every page's foot.
    void setOverall(report::Verdict verdict) { m_document.overall = verdict; }
    // The device under test on every page's foot, beside the verdict.
    void setFootDevice(const QString& text) { m_document.device = text; }
    // Blocks made elsewhere (the head of the report), before the block at `at`.
    void insertBlocks(int at, const QList<report::Block>& blocks);
    QString toHtml() const;
    QByteArray toPdf(int* pages = nullptr) const;
    // Both write atomically and raise the file errors (52 to 76) on failure.
    void saveHtml(const QString& path) const;
    // Returns the number of pages.
    int savePdf(const QString& path) const;

    static report::FontSpec styleFont(int32_t style);

    // The width of the verdict column added to a result's table, in twips: "NOT MEASURED" and "ANALYZER ERROR" on one line.
    static constexpr int32_t VerdictWidth = 1800;

private:
    // An element between BeginElement and EndElement.
    struct OpenElement {
        int heading = 0; // its heading block
        int unit = 0;
        int childFamily = 0; // the family of its children's headings, 0 when they are not gathered
        Ptr<ITestElement> element;
        Ptr<IResultData> result;
        int resultFrom = -1; // the first block its result printed
        bool marked = false; // its readings are marked: what follows is no longer kept with its heading
        int event = -1; // its entry in m_events
    };

    report::Block newBlock(report::Block::Kind kind) const;
    void printNote(const QString& text);
    // Whether a test below the element ended its run as the element's result says.
    static bool heldBelow(const Ptr<ITestElement>& element, int32_t outcome);
    bool markReadings(report::Block& table, const Ptr<ITestElement>& element, const Ptr<IResultData>& result) const;

    report::Document m_document;
    Ptr<CReportFont> m_font;
    int32_t m_style = 0;
    int32_t m_indent = 0;
    int32_t m_spaceBefore = 0;
    int32_t m_spaceAfter = 0;
    bool m_keepTogether = false;
    int32_t m_detailLevel = REPORT_DETAIL_RESULTS;
    int32_t m_options = REPORT_OPTION_LIMITS;
    QList<OpenElement> m_open;
    Ptr<IStandards> m_chosen;
    QList<report::Verdict> m_topVerdicts;
    QList<RunEvent> m_events;
    int m_units = 0;
    int m_families = 0;
};
