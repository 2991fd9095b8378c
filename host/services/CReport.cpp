#include "CReport.h"

#include "FileAccess.h"
#include "ReportMarkup.h"
#include "ReportRenderer.h"
#include "hostapi/Host.h"
#include "platform/WinCalls.h"

#include <algorithm>

namespace {

// Indent levels and spacing are kept within a page.
constexpr int32_t MaxIndentLevel = 20;
constexpr int32_t MaxSpace = report::BodyHeight / 2;
} // namespace

CReport::CReport() : m_font(com::make<CReportFont>())
{
    m_font->setFontSpec(styleFont(0));
}

report::FontSpec CReport::styleFont(int32_t style)
{
    report::FontSpec f;
    switch (style) {
    case 1: f.size = 16; f.bold = true; break;
    case 2: f.size = 14; f.bold = true; break;
    case 3: f.size = 12; f.bold = true; f.underline = true; break;
    case 4: f.size = 11; f.bold = true; break;
    case 7:
    case 10: f.size = 9; break;
    default: break;
    }
    return f;
}

QString CReport::Translate(const QString& plugInId, const QString& text, const QVariantList& params)
{
    return host::languageService()->Translate(plugInId, text, params);
}

int32_t CReport::PageWidth(int32_t mode)
{
    return mode == 0 ? report::PaperWidth : report::BodyWidth;
}

void CReport::SetStyle(int32_t style)
{
    m_style = style;
    m_font->setFontSpec(styleFont(style));
}

Ptr<IReportFont> CReport::Font()
{
    return m_font;
}

report::Block CReport::newBlock(report::Block::Kind kind) const
{
    report::Block b;
    b.kind = kind;
    b.font = m_font->fontSpec();
    b.style = m_style;
    b.indent = m_indent * report::IndentStep;
    b.spaceBefore = m_spaceBefore;
    b.spaceAfter = m_spaceAfter;
    b.keepTogether = m_keepTogether;
    return b;
}

void CReport::PrintTable(const QString& format, const QString& header, const QString& rows, int32_t headerColor,
                         int32_t border, int32_t options)
{
    report::Block b = newBlock(report::Block::Kind::Table);
    b.columns = ReportMarkup::parseFormat(format, Source);
    b.header = ReportMarkup::parseRows(header);
    b.rows = ReportMarkup::parseRows(rows);
    if (headerColor != 0) b.headerColor = platform::WinCalls::translateColor(uint32_t(headerColor));
    b.border = std::clamp(border, 0, 6);
    b.options = options;
    if (b.header.isEmpty() && b.rows.isEmpty()) return;
    m_document.blocks << b;
}

void CReport::SetSpaceBefore(int32_t twips)
{
    m_spaceBefore = std::clamp(twips, 0, MaxSpace);
}

void CReport::SetSpaceAfter(int32_t twips)
{
    m_spaceAfter = std::clamp(twips, 0, MaxSpace);
}

void CReport::SetIndent(int32_t level)
{
    m_indent = std::clamp(level, 0, MaxIndentLevel);
}

void CReport::SetKeepTogether(int32_t on)
{
    m_keepTogether = on != 0;
}

QString CReport::ReplaceChars(const QString& text, const QString& from, const QString& to)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const qsizetype i = from.indexOf(c);
        if (i < 0)
            out += c;
        else if (i < to.size())
            out += to.at(i);
    }
    return out;
}

void CReport::PrintText(const QString& text)
{
    report::Block b = newBlock(report::Block::Kind::Text);
    b.text = text;
    m_document.blocks << b;
}

QString CReport::toHtml() const
{
    return ReportRenderer::toHtml(m_document);
}

QByteArray CReport::toPdf(int* pages) const
{
    return ReportRenderer::toPdf(m_document, pages);
}

void CReport::saveHtml(const QString& path) const
{
    FileAccess::writeAtomic(path, toHtml().toUtf8(), Source);
}

int CReport::savePdf(const QString& path) const
{
    int pages = 0;
    const QByteArray bytes = toPdf(&pages);
    FileAccess::writeAtomic(path, bytes, Source);
    return pages;
}
