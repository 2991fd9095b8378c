#pragma once

#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"

#include <QHash>
#include <QTextStream>

// The result lines `run` prints on the terminal, test by test as each one ends: a line with the
// test's name, then one line per reading and standard in columns (verdict first, so that it
// stands in one place: the reading's name, its value with the analyzer's digits and its unit, the
// limit with its sense and unit, the standard), readings of modules in module order under the
// module's name, and a line for a test whose run did not complete.
class ResultLines {
public:
    ResultLines(Ptr<IStandards> standards, QTextStream& out);

    // The run refreshed the element. A test ends when the run goes on to another element: its
    // lines are printed then.
    void updated(const Ptr<ITestElement>& element);
    // The run has ended: the lines of the test in progress, and of every test whose lines were not
    // printed as they stand now (a test that did not run, one whose result changed at the end).
    void finish(const QList<Ptr<ITestElement>>& elements);

    // The lines of one test's result; empty for a result that holds nothing to say.
    static QString of(const Ptr<ITestElement>& test, const Ptr<IResultData>& result, const Ptr<IStandards>& standards);

private:
    void print(const Ptr<ITestElement>& test);

    Ptr<IStandards> m_standards;
    QTextStream& m_out;
    Ptr<ITestElement> m_pending;
    // What was printed for each test, by the test's identity.
    QHash<com::IUnknown*, QString> m_printed;
    QList<com::Unknown> m_keep; // keeps the identities of m_printed alive
};
