#pragma once

// What the four runners share: the run state of the walk, the stop check, the group
// configuration of an element and the children of a group.

#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/IRunner.h"

#include <QList>

class CAutoRunSetup;
class CConfigTestGroup;
class CModuleSetup;
class IAutoTest;

class CRunBase : public com::Object<IRunner> {
protected:
    explicit CRunBase(QString className) : m_className(std::move(className)) { }

    // Raises the plug-in's abort error (source: the runner's class, no text) once the run state
    // says stop.
    void CheckStop();
    // The element's test-group configuration, or Nothing.
    static Ptr<CConfigTestGroup> groupConfig(const Ptr<IAutoTest>& element);
    // The children of a group in container order (elements of other plug-ins included).
    static QList<Ptr<ITestElement>> children(const Ptr<IAutoTest>& group);
    // The power phase of a single test.
    static int32_t phaseOf(const Ptr<IAutoTest>& test);
    // A new module setup holding the same module objects under their own IDs.
    static Ptr<CModuleSetup> copyOf(const Ptr<CModuleSetup>& modules);

    Ptr<CAutoRunSetup> RunSetup;

private:
    QString m_className;
};
