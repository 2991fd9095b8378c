/*
 * Answers which elements a run includes and collects what the run reports back. Choices are kept
 * by element identity, so a base and its owner share one entry, and IsSelected walks up the
 * parents until it meets an entry.
 */
#include "CTestSetup.h"

#include "CMtiDataList.h"
#include "CStandards.h"
#include "ElementIdentity.h"
#include "hostapi/ITestElement.h"

#include <QSet>

namespace {
// A parent chain longer than this is taken as broken (it cannot be a real sequence).
constexpr int kTestSetupMaxDepth = 10000;
} // namespace

CTestSetup::CTestSetup() : m_standards(com::make<CStandards>()), m_mtiList(com::make<CMtiDataList>()) { }

bool CTestSetup::IsSelected(const Ptr<ITestElement>& element)
{
    if (!element) return false;
    // Ends the walk when the parents form a loop; the default then decides.
    QSet<com::IUnknown*> visited;
    Ptr<ITestElement> current = element;
    for (int depth = 0; current && depth < kTestSetupMaxDepth; ++depth) {
        const com::Unknown id = hostdata::elementIdentity(current);
        if (visited.contains(id.get())) break;
        visited.insert(id.get());
        const auto it = m_choices.constFind(id.get());
        if (it != m_choices.constEnd()) return it->second;
        current = hostdata::parentOf(current);
    }
    return m_defaultSelected;
}

void CTestSetup::UpdateElement(const Ptr<ITestElement>& element)
{
    m_updated.append(element);
    if (m_updateHandler) m_updateHandler(element);
}

void CTestSetup::selectAll()
{
    // Earlier single choices have to go, or they would still override the new default.
    m_choices.clear();
    m_defaultSelected = true;
}

void CTestSetup::selectNone()
{
    m_choices.clear();
    m_defaultSelected = false;
}

void CTestSetup::select(const Ptr<ITestElement>& element)
{
    const com::Unknown id = hostdata::elementIdentity(element);
    // The entry also holds a reference to the element, so the address used as key cannot pass to
    // another object meanwhile. A later choice replaces the earlier one.
    if (id) m_choices.insert(id.get(), {id, true});
}

void CTestSetup::deselect(const Ptr<ITestElement>& element)
{
    const com::Unknown id = hostdata::elementIdentity(element);
    if (id) m_choices.insert(id.get(), {id, false});
}

void CTestSetup::setDUTData(const QString& plugInId, const HostObject& data)
{
    if (data) m_dutData.insert(plugInId, data);
    else m_dutData.remove(plugInId);
}
