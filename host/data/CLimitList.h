#pragma once

#include "HostDataExport.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"

#include <QHash>

class CLimit;

// The limits of a standard in their order, one per key (keys compared exactly). A limit's key
// never changes, so keys are found by hash.
class HOSTDATA_EXPORT CLimitList : public com::Object<ILimitList> {
public:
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
    int indexOfKey(const QString& key) const;
    void reindex();

    QList<Ptr<ILimit>> m_limits;
    QHash<QString, int> m_positions;   // key -> index in m_limits
};
