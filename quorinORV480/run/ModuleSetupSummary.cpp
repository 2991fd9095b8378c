/*
 * Fills a two-level tree with the modules of a setup. Initialize rebuilds the rows from scratch on
 * each call: rowOf turns a module into its cell texts, and a group's members become child rows
 * built the same way. setLocked keeps the flag and greys the tree out to match.
 */
#include "ModuleSetupSummary.h"

#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QStringList rowOf(const Ptr<CModule>& m)
{
    const int first = m->FirstLead();
    const int last = first + m->Leads() - 1;
    // Posts count up from the module's first lead: 3 leads from post 4 give "4-6" and a single
    // lead gives "4". Without leads the cell stays empty, as the range would run backwards
    // ("4-3").
    const QString posts = m->Leads() <= 0 ? QString() : m->Leads() == 1 ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
    return {QString::number(m->ID()), m->code(), m->ClassForReport(), QString::number(m->Leads()), posts};
}
} // namespace

ModuleSetupSummary::ModuleSetupSummary(QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("xmsModSetup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(QStringLiteral("Applied parts of the device (read-only)"), this);
    layout->addWidget(note);
    m_tree->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Module"), QStringLiteral("Class"), QStringLiteral("Leads"),
                             QStringLiteral("Posts")});
    m_tree->setRootIsDecorated(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_tree, 1);
}

void ModuleSetupSummary::Initialize(const Ptr<CModuleSetup>& setup)
{
    // Cleared before the null check, so a null setup leaves an empty pane and not the rows of the
    // previous one.
    m_tree->clear();
    if (!setup) return;
    for (const Ptr<CModule>& m : setup->NewEnum()) {
        auto* item = new QTreeWidgetItem(m_tree, rowOf(m));
        if (const Ptr<CModuleGroup> group = m->IsGroup() ? CModuleGroup::from(m) : Ptr<CModuleGroup>())
            for (const Ptr<CModule>& member : group->NewEnum()) new QTreeWidgetItem(item, rowOf(member));
    }
    m_tree->expandAll();
}

void ModuleSetupSummary::setLocked(bool locked)
{
    m_locked = locked;
    m_tree->setEnabled(!locked);
}
