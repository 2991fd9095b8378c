#pragma once

#include "quorinORV480/core/PlugInExport.h"
#include "hostapi/HostTypes.h"

#include <QWidget>

class CModuleSetup;
class QTreeWidget;

// The test guide's "Module Setup" pane until the module setup editor takes its place: the
// working module setup, read-only, one row per module (groups with their members below).
class QUORIN_PLUGIN_EXPORT ModuleSetupSummary : public QWidget {
public:
    explicit ModuleSetupSummary(QWidget* parent = nullptr);

    void Initialize(const Ptr<CModuleSetup>& setup);
    // The editor's lock; the summary never edits, so it only shows the state.
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);

    QTreeWidget* tree() const { return m_tree; }

private:
    QTreeWidget* m_tree;
    bool m_locked = false;
};
