#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

class CModuleFilterItem;

// The module filter of a test group: an ordered list of criteria in slots 1 to Count. A slot may
// be empty after Remove without compaction until the next ReArrange; readers skip empty slots.
// A module passes when one criterion matches its information (CModule::ApplyFilter).
class CModuleFilter : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{E9A93913-765F-4B64-961F-5854D5CDD85C}")
public:
    CModuleFilter();
    ~CModuleFilter() override;

    // The number of slots, empty ones included.
    int32_t Count() const;
    // A new criterion at position index (the slots from there move up), or at the end for 0.
    // An index past the new end raises 9 and leaves the filter unchanged.
    void Add(const QString& name, const QString& value, int32_t index = 0);
    // A new filter with the criteria of the non-empty slots, in order (new item objects).
    Ptr<CModuleFilter> Clone() const;
    // Drops the empty slots, keeping the order.
    void ReArrange();
    // Empties the slot (index <= 0 does nothing; past Count raises 9); with reArrange the slots
    // after it move down and the count shrinks.
    void Remove(int32_t index, bool reArrange);
    // The item in the slot (the stored object itself), Nothing for an empty slot or a position
    // outside 1 to Count.
    Ptr<CModuleFilterItem> Item(int32_t index) const;

private:
    QList<Ptr<CModuleFilterItem>> m_slots;
};
