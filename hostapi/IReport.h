#pragma once

#include "HostTypes.h"

// The font of the report writer (a standard font object).
class QUORIN_INTERFACE_VISIBILITY IReportFont : public com::IUnknown {
public:
    COM_INTERFACE_ID("{BEF6E003-A874-101A-8BBA-00AA00300CAB}")
    virtual QString Name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual double Size() = 0;
    virtual void setSize(double points) = 0;
    virtual bool Bold() = 0;
    virtual void setBold(bool on) = 0;
    virtual bool Italic() = 0;
    virtual void setItalic(bool on) = 0;
    virtual bool Underline() = 0;
    virtual void setUnderline(bool on) = 0;
};

// Report styles (IReport.SetStyle): the font of what follows.
inline constexpr int32_t REPORT_STYLE_TITLE = 1;
inline constexpr int32_t REPORT_STYLE_HEADING = 2;
// The title of a table of the plug-in's own (the module setup).
inline constexpr int32_t REPORT_STYLE_SUBHEADING = 3;
inline constexpr int32_t REPORT_STYLE_MINOR_HEADING = 4;
// The header row and the rows of a module table.
inline constexpr int32_t REPORT_STYLE_TABLE_HEADER = 5;
inline constexpr int32_t REPORT_STYLE_TABLE_ROWS = 6;
// A result's table of readings.
inline constexpr int32_t REPORT_STYLE_RESULTS = 7;
// A test's configuration table.
inline constexpr int32_t REPORT_STYLE_CONFIGURATION = 10;

// Report options (IReport.Options, bits).
// Result tables get the high and low limit and the standard of each reading.
inline constexpr int32_t REPORT_OPTION_LIMITS = 2;
// Only failed readings are printed.
inline constexpr int32_t REPORT_OPTION_FAILED_ONLY = 16;

// Page widths (IReport.PageWidth): the paper's, and the body's between the margins.
inline constexpr int32_t REPORT_WIDTH_PAPER = 0;
inline constexpr int32_t REPORT_WIDTH_BODY = 10;

// Table options (IReport.PrintTable, bits): the header rows only once, not again where a long
// table goes on on the next page.
inline constexpr int32_t REPORT_TABLE_HEADER_ONCE = 1;

// Report detail level (IReport.DetailLevel) at which the elements print their results.
inline constexpr int32_t REPORT_DETAIL_RESULTS = 3;

// The report writer, handed in by the host as the argument of PrintReport. Tables use the host's
// table markup: a format lists columns separated by "|" and ends with ";" (alignment "<" left,
// ">" right, "^" centre, optionally "+" and "!", and a width in twips); rows are cells separated by
// "|", each row ended by ";"; "{\i\b text}" is a bold italic caption; "\|", "\;", "\{", "\}" and
// "\\" stand for the characters themselves.
class QUORIN_INTERFACE_VISIBILITY IReport : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896D0-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString Translate(const QString& plugInId, const QString& text, const QVariantList& params = {}) = 0;
    // A page width in twips, by mode (REPORT_WIDTH_*).
    virtual int32_t PageWidth(int32_t mode) = 0;
    // One of the REPORT_STYLE_* values above.
    virtual void SetStyle(int32_t style) = 0;
    virtual Ptr<IReportFont> Font() = 0;
    // Prints a table: format, header row, body rows, header background colour (OLE colour) and
    // two further arguments (border and options, REPORT_TABLE_* bits).
    virtual void PrintTable(
        const QString& format, const QString& header, const QString& rows, int32_t headerColor, int32_t border = 0, int32_t options = 0)
        = 0;
    virtual void SetSpaceBefore(int32_t twips) = 0;
    virtual void SetIndent(int32_t level) = 0;
    virtual void SetKeepTogether(int32_t on) = 0;
    // Replaces each character of from by the character at the same place in to.
    virtual QString ReplaceChars(const QString& text, const QString& from, const QString& to) = 0;
    // A paragraph of plain text in the current style.
    virtual void PrintText(const QString& text) = 0;
    // The space after each following paragraph or table, in twips.
    virtual void SetSpaceAfter(int32_t twips) { (void)twips; }
    // How much the host asks to print: elements print their results only at
    // REPORT_DETAIL_RESULTS.
    virtual int32_t DetailLevel() { return REPORT_DETAIL_RESULTS; }
    // The host's report flags (REPORT_OPTION_* bits).
    virtual int32_t Options() { return 0; }
};
