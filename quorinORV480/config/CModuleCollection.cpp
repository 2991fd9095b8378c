/*
 * Keeps modules in a list, which gives the order and the positions, and in a hash from folded key
 * to module, which answers lookups by key. Both containers are changed only in insertAt and
 * removeAt, always together, so they hold the same entries; add and removeKey come down to these
 * two. Positions are 1-based at the interface and become list indexes by subtracting 1 after the
 * range check.
 */
#include "CModuleCollection.h"

#include "CModule.h"

namespace {
const QString kCollectionSource = QStringLiteral("Collection");

[[noreturn]] void collectionOutOfRange()
{
    com::raise(com::vberr::SubscriptOutOfRange, kCollectionSource, QStringLiteral("Subscript out of range"));
}
[[noreturn]] void collectionNoSuchKey()
{
    com::raise(com::vberr::InvalidProcedureCall, kCollectionSource, QStringLiteral("Invalid procedure call or argument"));
}
} // namespace

com::Ptr<CModule> CModuleCollection::item(int32_t position) const
{
    if (position < 1 || position > m_entries.size()) collectionOutOfRange();
    return m_entries.at(position - 1).module;
}

com::Ptr<CModule> CModuleCollection::itemByKey(const QString& key) const
{
    const auto it = m_byKey.constFind(folded(key));
    if (it == m_byKey.cend()) collectionNoSuchKey();
    return *it;
}

com::Ptr<CModule> CModuleCollection::find(const QString& key) const { return m_byKey.value(folded(key)); }

int32_t CModuleCollection::indexOfKey(const QString& key) const
{
    const QString k = folded(key);
    // The hash settles an absent key at once. It holds no positions, so a key that is present
    // still costs a walk through the list.
    if (!m_byKey.contains(k)) return 0;
    for (int i = 0; i < m_entries.size(); ++i)
        if (folded(m_entries.at(i).key) == k) return i + 1;
    return 0;
}

int32_t CModuleCollection::indexOf(const com::Ptr<CModule>& module) const
{
    if (!module) return 0;
    // Compares object pointers, so a different module object with the same ID does not match.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).module.get() == module.get()) return i + 1;
    return 0;
}

QString CModuleCollection::keyAt(int32_t position) const
{
    if (position < 1 || position > m_entries.size()) collectionOutOfRange();
    return m_entries.at(position - 1).key;
}

void CModuleCollection::add(const com::Ptr<CModule>& module, const QString& key) { insertAt(module, key, count() + 1); }

void CModuleCollection::insertAt(const com::Ptr<CModule>& module, const QString& key, int32_t position)
{
    // One past the end is allowed: with 3 entries, position 4 appends and 5 raises. This check and
    // the key check come before the first change, so a refused insert leaves both containers
    // untouched.
    if (position < 1 || position > m_entries.size() + 1) collectionOutOfRange();
    const QString k = folded(key);
    if (m_byKey.contains(k)) com::raise(ErrKeyTaken, kCollectionSource, PlugInErrors::text(ErrKeyTaken));
    m_entries.insert(position - 1, Entry {key, module});
    m_byKey.insert(k, module);
}

void CModuleCollection::removeAt(int32_t position)
{
    if (position < 1 || position > m_entries.size()) collectionOutOfRange();
    // The hash key is taken from the list entry, so this must run before that entry is removed.
    m_byKey.remove(folded(m_entries.at(position - 1).key));
    m_entries.removeAt(position - 1);
}

void CModuleCollection::removeKey(const QString& key)
{
    const int32_t i = indexOfKey(key);
    if (i == 0) collectionNoSuchKey();
    removeAt(i);
}

QList<com::Ptr<CModule>> CModuleCollection::items() const
{
    QList<com::Ptr<CModule>> out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries) out.append(e.module);
    return out;
}
