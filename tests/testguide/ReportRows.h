#pragma once

// What a report says, row by row: the report of a saved document in its HTML form (the same
// content as its PDF, without the lines a font happens to wrap), its tables' rows as cell texts.

#include "HostProgram.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

namespace tgfix {

// The rows of the report `quorin-host report` writes for the document.
inline QList<QStringList> reportRows(testsupport::HostProgram& program, testsupport::TempDir& dir, const QString& document)
{
    const QString html = dir.file(QStringLiteral("rows.html"));
    const testsupport::HostRun r = program.run({QStringLiteral("report"), document, QStringLiteral("--html"), html});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return testsupport::htmlRows(testsupport::readText(html));
}

// The cells of a row that say something.
inline QStringList filled(QStringList row)
{
    row.removeAll(QString());
    return row;
}

// The first row whose first cell, or the name cell after an empty first cell, is the name.
inline QStringList rowNamed(const QList<QStringList>& rows, const QString& name)
{
    for (const QStringList& row : rows)
        if (row.value(0) == name || (row.value(0).isEmpty() && row.value(1) == name)) return row;
    return {};
}

// The heading row of a test or group: its first cell is the name, alone or before the
// description.
inline QStringList headingOf(const QList<QStringList>& rows, const QString& name)
{
    for (const QStringList& row : rows)
        if (row.value(0) == name || row.value(0).startsWith(name + QLatin1Char(' '))) return row;
    return {};
}

} // namespace tgfix
