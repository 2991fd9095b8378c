#pragma once

// Hand edits of a sequence document that quorin-host new wrote: options the command line does
// not set, changed in the file as a person would change them.

#include "TextFiles.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace seqedit {

// Sets the n-th (0-based) occurrence of the attribute NAME="..." in the document.
inline void setAttribute(const QString& file, const QString& name, const QString& value, int nth = 0)
{
    QString text = testsupport::readText(file);
    auto it = QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\"")).globalMatch(text);
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i != nth) continue;
        text.replace(m.capturedStart(1), m.capturedLength(1), value);
        ASSERT_TRUE(testsupport::writeText(file, text)) << file.toStdString();
        return;
    }
    ADD_FAILURE() << "no attribute " << name.toStdString() << " #" << nth;
}

inline void setFlag(const QString& file, const QString& name, bool on, int nth = 0)
{
    setAttribute(file, name, on ? QStringLiteral("True") : QStringLiteral("False"), nth);
}

} // namespace seqedit
