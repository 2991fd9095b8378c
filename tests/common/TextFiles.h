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

} // namespace testsupport
