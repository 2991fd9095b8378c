#include "StandardsSnapshot.h"

#include "CLimit.h"
#include "CLimitList.h"
#include "CStandard.h"
#include "CStandards.h"

// Every standard is a CStandard (watch() checked), every limit of its list a CLimit (the list
// makes or takes no other).
template <class F> void StandardsSnapshot::forEachWatcher(const QList<Ptr<IStandard>>& standards, F&& visit)
{
    for (const Ptr<IStandard>& s : standards) {
        auto* standard = static_cast<CStandard*>(s.get());
        visit(standard->m_snapshot);
        CLimitList* list = standard->m_limits.get();
        visit(list->m_snapshot);
        for (const Ptr<ILimit>& l : std::as_const(list->m_limits)) visit(static_cast<CLimit*>(l.get())->m_snapshot);
    }
}

StandardsSnapshot::StandardsSnapshot(QList<Ptr<IStandard>> standards) : m_standards(std::move(standards)) { }

StandardsSnapshot::~StandardsSnapshot()
{
    if (!m_released) unwatch();
}

bool StandardsSnapshot::watch()
{
    for (const Ptr<IStandard>& s : std::as_const(m_standards))
        if (!dynamic_cast<CStandard*>(s.get())) return false;
    // An object watched by another snapshot lets that one go first: its clones get their copies.
    forEachWatcher(m_standards, [this](StandardsSnapshot*& watcher) {
        if (watcher && watcher != this) watcher->release();
    });
    forEachWatcher(m_standards, [this](StandardsSnapshot*& watcher) { watcher = this; });
    return true;
}

void StandardsSnapshot::unwatch()
{
    for (const Ptr<IStandard>& s : std::as_const(m_standards))
        if (!dynamic_cast<CStandard*>(s.get())) return; // never watched
    forEachWatcher(m_standards, [this](StandardsSnapshot*& watcher) {
        if (watcher == this) watcher = nullptr;
    });
}

QList<Ptr<IStandard>> StandardsSnapshot::copies() const
{
    QList<Ptr<IStandard>> out;
    out.reserve(m_standards.size());
    for (const Ptr<IStandard>& s : m_standards) out.append(CStandard::copyOf(s));
    return out;
}

void StandardsSnapshot::release()
{
    if (m_released) return;
    m_released = true;
    // The clones let go of this object as they take their copies.
    const std::shared_ptr<StandardsSnapshot> keep = shared_from_this();
    const QSet<CStandards*> waiting = std::exchange(m_copies, {});
    for (CStandards* copy : waiting) copy->takeCopies(copies());
    unwatch();
}
