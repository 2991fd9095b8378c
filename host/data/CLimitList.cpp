/*
 * Keeps limits in order with at most one per key, as put replaces a limit whose key is already
 * there. Short lists are searched directly; longer ones use a map from key to position, built on
 * the first lookup that needs it. Every change to the list calls beforeEdit first, so that clones
 * sharing it can take their copies.
 */
#include "CLimitList.h"

#include "CLimit.h"
#include "StandardsSnapshot.h"

void CLimitList::beforeEdit()
{
    if (m_snapshot) m_snapshot->release();
}

int CLimitList::indexOfKey(const QString& key)
{
    if (m_limits.size() <= kLinearSearchUpTo) {
        // The cast relies on the list holding CLimit objects, the type that put accepts.
        for (int i = 0; i < m_limits.size(); ++i)
            if (static_cast<CLimit*>(m_limits[i].get())->Key() == key) return i;
        return -1;
    }
    // An empty map means "not built", so it must be either empty or complete.
    if (m_positions.isEmpty()) {
        m_positions.reserve(m_limits.size());
        for (int i = 0; i < m_limits.size(); ++i) m_positions.insert(m_limits[i]->Key(), i);
    }
    return m_positions.value(key, -1);
}

void CLimitList::Clear()
{
    beforeEdit();
    m_limits.clear();
    m_positions.clear();
}

Ptr<ILimit> CLimitList::Item(int32_t index)
{
    if (index < 1 || index > m_limits.size()) return {};
    return m_limits[index - 1];
}

Ptr<ILimit> CLimitList::ItemByKey(const QString& key)
{
    const int i = indexOfKey(key);
    return i < 0 ? Ptr<ILimit>() : m_limits[i];
}

void CLimitList::Remove(int32_t index)
{
    if (index < 1 || index > m_limits.size())
        com::raise(com::vberr::SubscriptOutOfRange, QStringLiteral("CLimitList"),
            QStringLiteral("There is no limit at position %1 (the list holds %2)").arg(index).arg(m_limits.size()));
    beforeEdit();
    m_limits.removeAt(index - 1);
    // The limits behind the removed one move down by one, so the stored positions are wrong; the
    // next lookup on a long list rebuilds them.
    m_positions.clear();
}

QList<Ptr<ILimit>> CLimitList::NewEnum() { return m_limits; }

Ptr<ILimit> CLimitList::Add(const QString& key, const QString& caption, const QString& unit)
{
    Ptr<CLimit> limit = com::make<CLimit>(key, caption, unit);
    put(limit);
    return limit;
}

void CLimitList::put(const Ptr<CLimit>& limit)
{
    const QString key = limit->Key();
    const int i = indexOfKey(key);
    beforeEdit();
    if (i >= 0) {
        // The new limit takes the old one's place, so the order and the key's stored position stay
        // right.
        m_limits[i] = limit;
        return;
    }
    // A built map gets the new key at the end: with 20 limits the next has position 20. An empty
    // map stays empty, since a single entry would pass for a complete map.
    if (!m_positions.isEmpty()) m_positions.insert(key, int(m_limits.size()));
    m_limits.append(limit);
}

Ptr<CLimitList> CLimitList::copyOf(const Ptr<ILimitList>& source)
{
    Ptr<CLimitList> copy = com::make<CLimitList>();
    if (!source) return copy;
    const QList<Ptr<ILimit>> limits = source->NewEnum();
    copy->m_limits.reserve(limits.size());
    // Going through put means that if a source repeats a key, the later limit wins, at the
    // position of the first.
    for (const Ptr<ILimit>& limit : limits) copy->put(CLimit::copyOf(limit));
    return copy;
}
