#include "CMtiDataList.h"

namespace {
// The language's "This key is already associated with an element of this collection".
constexpr int32_t kDuplicate = 457;
} // namespace

void CMtiDataList::Add(const Ptr<IMtiData>& mti)
{
    if (!mti) com::raise(com::vberr::ObjectNotSet, QStringLiteral("CMtiDataList"), QStringLiteral("No instrument record to add"));
    for (const Ptr<IMtiData>& item : m_items)
        if (com::sameObject(item, mti))
            com::raise(kDuplicate, QStringLiteral("CMtiDataList"), QStringLiteral("The instrument record is already in the list"));
    m_items.append(mti);
}
