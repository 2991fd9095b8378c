/*
 * Keeps the criteria of a filter in a list of 1-based slots, some of which may hold a null
 * pointer. Remove either leaves such a gap, so that later slots keep their numbers, or closes it;
 * ReArrange closes the gaps left behind. Code that walks the slots has to test each item for null,
 * as Clone does.
 */
#include "CModuleFilter.h"

#include "CModuleFilterItem.h"

namespace {
const QString kFilterSource = QStringLiteral("CModuleFilter");
[[noreturn]] void filterOutOfRange()
{
    com::raise(com::vberr::SubscriptOutOfRange, kFilterSource, QStringLiteral("Subscript out of range"));
}
} // namespace

CModuleFilter::CModuleFilter() = default;
CModuleFilter::~CModuleFilter() = default;

int32_t CModuleFilter::Count() const { return int32_t(m_slots.size()); }

void CModuleFilter::Add(const QString& name, const QString& value, int32_t index)
{
    // With 2 slots this is 3: index 3 still inserts at the end, while index 4 raises.
    const int32_t newCount = Count() + 1;
    // Checked before the list grows: a failed Add must not leave an empty slot behind, which
    // would break saving the filter later.
    if (index > newCount) filterOutOfRange();
    Ptr<CModuleFilterItem> item = com::make<CModuleFilterItem>();
    item->setName(name);
    item->setValue(value);
    if (index > 0) m_slots.insert(index - 1, item);
    else m_slots.append(item);
}

Ptr<CModuleFilter> CModuleFilter::Clone() const
{
    Ptr<CModuleFilter> copy = com::make<CModuleFilter>();
    // The copy has no gaps: slots A, empty, B become A, B, so B moves from slot 3 to slot 2.
    for (const Ptr<CModuleFilterItem>& item : m_slots)
        if (item) copy->Add(item->Name(), item->Value());
    return copy;
}

void CModuleFilter::ReArrange() { m_slots.removeAll(Ptr<CModuleFilterItem>()); }

void CModuleFilter::Remove(int32_t index, bool reArrange)
{
    if (index <= 0) return;
    if (index > Count()) filterOutOfRange();
    if (reArrange) m_slots.removeAt(index - 1);
    else m_slots[index - 1] = nullptr;
}

Ptr<CModuleFilterItem> CModuleFilter::Item(int32_t index) const
{
    if (index < 1 || index > Count()) return {};
    return m_slots.at(index - 1);
}
