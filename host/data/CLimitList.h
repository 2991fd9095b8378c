#pragma once

#include "HostDataExport.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"

#include <QHash>

class CLimit;
class StandardsSnapshot;

// The limits of a standard in their order, one per key (keys compared exactly). A limit's key
// never changes. A standard has a handful of limits, searched one by one; a long list (a standard
// of a user with hundreds of keys) finds its keys by hash, through an index made at its first
// search and dropped when the list changes.
class HOSTDATA_EXPORT CLimitList : public com::Object<ILimitList> {
public:
    // Lists up to this long are searched one by one.
    static constexpr int kLinearSearchUpTo = 16;

    int32_t Count() override { return int32_t(m_limits.size()); }
    Ptr<ILimit> Item(int32_t index) override;
    Ptr<ILimit> ItemByKey(const QString& key) override;
    // Raises 9 for a position that does not exist.
    void Remove(int32_t index) override;
    QList<Ptr<ILimit>> NewEnum() override;
    // A limit with the key already present is replaced in its place by the new, empty one.
    Ptr<ILimit> Add(const QString& key, const QString& caption, const QString& unit) override;
    void Clear() override;

    // Puts a limit object in (replacing one with its key); used by copies and loading.
    void put(const Ptr<CLimit>& limit);
    // A deep copy of any limit list.
    static Ptr<CLimitList> copyOf(const Ptr<ILimitList>& source);

private:
    friend class StandardsSnapshot;
    int indexOfKey(const QString& key);
    // Lets the clones that still share this list take their copies (StandardsSnapshot.h).
    void beforeEdit();

    StandardsSnapshot* m_snapshot = nullptr;
    // Every one a CLimit: the list makes or takes no other.
    QList<Ptr<ILimit>> m_limits;
    QHash<QString, int> m_positions; // key -> index in m_limits, for a long list once searched
};
