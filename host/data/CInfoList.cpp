/*
 * Keeps the information fields in order and moves them between memory, XML and the registry. Load,
 * RegLoad and Assign build a new list aside and swap it in at the end, so an error on the way
 * leaves the old fields in place. Clone and Assign make new items, so lists filled that way share
 * no item with their source.
 */
#include "CInfoList.h"

#include "CInfoItem.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "platform/Registry.h"
#include "platform/Vb.h"

#include <algorithm>

namespace {
const QString kInfoListSource = QStringLiteral("CInfoList");
const QString kFieldTag = QStringLiteral("Field");

Ptr<IInfoItem> newItem(const QString& name, const QString& value, bool isKey) { return com::make<CInfoItem>(name, value, isKey); }
} // namespace

int32_t CInfoList::Count() { return int32_t(m_items.size()); }

// An index from 1 up selects by position and ignores the name; index 0 selects the first field
// with exactly that name. A negative index, a position past the end or an unknown name gives null.
Ptr<IInfoItem> CInfoList::Item(int32_t index, const QString& name)
{
    if (index >= 1) return index <= m_items.size() ? m_items.at(index - 1) : Ptr<IInfoItem>();
    if (index < 0) return {};
    for (const Ptr<IInfoItem>& item : m_items)
        if (item->Name() == name) return item;
    return {};
}

Ptr<IInfoList> CInfoList::Clone()
{
    Ptr<CInfoList> copy = com::make<CInfoList>();
    for (const Ptr<IInfoItem>& item : m_items) copy->m_items.append(newItem(item->Name(), item->Value(), item->IsKey()));
    return copy;
}

void CInfoList::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    if (!element) com::raise(com::vberr::ObjectNotSet, kInfoListSource, QStringLiteral("No element to load the information list from"));
    // Read everything first, so that a failing element leaves the list as it was.
    QList<Ptr<IInfoItem>> items;
    const Ptr<IXmlNodeList> children = element->ChildNodes();
    const int32_t n = children ? children->Count() : 0;
    // XML child nodes count from 0, unlike the positions of this list. Nodes that are no "Field"
    // element are skipped, so other content does no harm to the load.
    for (int32_t i = 0; i < n; ++i) {
        const Ptr<IXmlElement> child = children->Item(i);
        if (!child || child->TagName() != kFieldTag) continue;
        items.append(newItem(
            child->GetAttribute(QStringLiteral("Name")), child->Text(), vb::isTrueText(child->GetAttribute(QStringLiteral("Key")))));
    }
    m_items = items;
}

// Returns null if the document makes no list element, but raises an error if it fails on a field,
// so a list with missing fields is not returned.
Ptr<IXmlElement> CInfoList::Save(const Ptr<IXmlDocument>& document)
{
    const Ptr<IXmlElement> list = document->CreateElement(QStringLiteral("InfoList"));
    if (!list) return {};
    for (const Ptr<IInfoItem>& item : m_items) {
        const Ptr<IXmlElement> field = document->CreateElement(kFieldTag);
        if (!field) com::raise(com::E_FAIL, kInfoListSource, QStringLiteral("The document gave no element for an information field"));
        field->SetAttribute(QStringLiteral("Name"), item->Name());
        if (item->IsKey()) field->SetAttribute(QStringLiteral("Key"), vb::boolText(true));
        field->setText(item->Value());
        list->AppendChild(field);
    }
    return list;
}

void CInfoList::RegLoad(const QString&, int32_t root, const QString& key)
{
    QList<std::pair<int, QString>> positions;
    for (const QString& sub : platform::Registry::subKeys(root, key)) {
        bool ok = false;
        // Subkeys whose names are not whole numbers from 1 up are passed over. The original name
        // is kept beside the number because it is needed for the path: "02" sorts as 2 but must be
        // opened as "02".
        const int pos = sub.toInt(&ok);
        if (ok && pos >= 1) positions.append({pos, sub});
    }
    // Sorts by number, not by text: "1", "10", "2" become 1, 2, 10. Gaps are closed, so subkeys 1,
    // 2 and 10 give the list positions 1, 2 and 3.
    std::sort(positions.begin(), positions.end());
    QList<Ptr<IInfoItem>> items;
    for (const auto& [pos, sub] : positions) {
        const QString fieldKey = key + QLatin1Char('\\') + sub;
        // A missing name or value reads as empty text and a missing key flag as 0, so an
        // incomplete subkey still gives a field.
        const QString name = platform::Registry::value(root, fieldKey, QStringLiteral("Name")).value_or(QVariant()).toString();
        const QVariant keyFlag = platform::Registry::value(root, fieldKey, QStringLiteral("Key")).value_or(QVariant(0));
        const QString value = platform::Registry::value(root, fieldKey, QStringLiteral("Value")).value_or(QVariant()).toString();
        items.append(newItem(name, value, keyFlag.toInt() != 0));
    }
    m_items = items;
}

// The returned item is the one in the list, so the caller can go on editing it. Names may repeat;
// Item by name then finds the first.
Ptr<IInfoItem> CInfoList::Add(const QString& name, const QString& value, bool isKey)
{
    Ptr<IInfoItem> item = newItem(name, value, isKey);
    m_items.append(item);
    return item;
}

// Unlike Item, which gives null, a position outside 1 to Count raises an error here.
void CInfoList::Remove(int32_t index)
{
    if (index < 1 || index > m_items.size())
        com::raise(com::vberr::SubscriptOutOfRange, kInfoListSource, QStringLiteral("Subscript out of range"));
    m_items.removeAt(index - 1);
}

void CInfoList::Clear() { m_items.clear(); }

void CInfoList::Assign(const Ptr<IInfoList>& source)
{
    // The source is read completely before the swap, so assigning a list to itself works. A null
    // source empties the list.
    QList<Ptr<IInfoItem>> items;
    const int32_t n = source ? source->Count() : 0;
    for (int32_t i = 1; i <= n; ++i) {
        const Ptr<IInfoItem> item = source->Item(i);
        if (item) items.append(newItem(item->Name(), item->Value(), item->IsKey()));
    }
    m_items = items;
}
