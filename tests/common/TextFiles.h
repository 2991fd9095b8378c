#pragma once

// Files of text that tests write and read back: documents, registries, module setups.

#include <QString>
#include <QStringList>

namespace testsupport {

// The whole file as UTF-8 text; empty when it cannot be read.
QString readText(const QString& file);
// Writes the text as UTF-8, replacing the file; false when it cannot be written.
bool writeText(const QString& file, const QString& text);
// The text of a PDF file page by page, in its layout (pdftotext -layout); empty when pdftotext
// cannot read it.
QStringList pdfPages(const QString& file);
// The fonts a PDF file uses (pdffonts), each with whether the file embeds it; the name without a
// subset's tag ("ABCDEF+"). Empty when pdffonts cannot read the file.
struct PdfFont {
    QString name;
    bool embedded = false;
};
QList<PdfFont> pdfFonts(const QString& file);
// The rows of every table of an HTML report, in order, each as the texts of its cells (markup
// removed, entities read, blanks folded): what a report says, wherever its lines would wrap.
QList<QStringList> htmlRows(const QString& html);

} // namespace testsupport
