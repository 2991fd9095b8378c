#pragma once

#include "hostapi/HostTypes.h"

class IPlugIn;

#include <QSet>
#include <QStringList>

// The standards that tests can be judged by: those of a source whose limits hold at least one
// figure, in the tests given (with their children) and in a plug-in's catalogue. A standard
// without a figure judges nothing: a misspelt name that a document took over is no known one.
class KnownStandards {
public:
    explicit KnownStandards(QString source);

    void addTests(const Ptr<ITestElement>& element);
    void addCatalogue(const Ptr<IPlugIn>& plugIn);

    bool contains(const QString& name) const { return m_names.contains(name); }
    // In alphabetical order.
    QStringList names() const;
    // The refusal of the first of the names that is not known, with the list of the known ones;
    // empty when all are known. where: what was searched ("no test of ... has limits of").
    QString refusal(const QStringList& names, const QString& where) const;

private:
    void addLimits(const Ptr<ILimitData>& limits);

    QString m_source;
    QSet<QString> m_names;
};
