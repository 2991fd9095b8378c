#include "CLimitList.h"

#include "CLimit.h"

int CLimitList::indexOfKey(const QString& key) const
{
    return m_positions.value(key, -1);
}

void CLimitList::reindex()
{
    m_positions.clear();
    m_positions.reserve(m_limits.size());
    for (int i = 0; i < m_limits.size(); ++i) m_positions.insert(m_limits[i]->Key(), i);
}

void CLimitList::Clear()
{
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
    m_limits.removeAt(index - 1);
    reindex();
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
    if (i < 0) {
        m_positions.insert(key, int(m_limits.size()));
        m_limits.append(limit);
    } else {
        m_limits[i] = limit;
    }
}

Ptr<CLimitList> CLimitList::copyOf(const Ptr<ILimitList>& source)
{
    Ptr<CLimitList> copy = com::make<CLimitList>();
    if (source)
        for (const Ptr<ILimit>& limit : source->NewEnum()) copy->put(CLimit::copyOf(limit));
    return copy;
}
