#pragma once

#include "HostDataExport.h"
#include "hostapi/IMtiDataList.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"

#include <QHash>
#include <functional>

// The run object handed to ITestElement.Perform.
//
// Selection: an element is selected or deselected together with everything below it; the nearest
// choice on the way from an element up through its parents decides, and without any choice
// there the run's default holds (everything, unless selectNone was called).
// UpdateElement keeps every element the run asked to refresh, in order, and passes it to the
// handler where the host program sets one.
class HOSTDATA_EXPORT CTestSetup : public com::Object<ITestSetup> {
public:
    using UpdateHandler = std::function<void(const Ptr<ITestElement>& element)>;

    CTestSetup();

    int32_t RunState() override { return m_runState; }
    void setRunState(int32_t state) override { m_runState = state; }
    bool IsSelected(const Ptr<ITestElement>& element) override;
    // The standards selected for judging (an empty collection until set).
    Ptr<IStandards> Standards() override { return m_standards; }
    HostObject DUTData(const QString& plugInId) override { return m_dutData.value(plugInId); }
    Ptr<IMtiDataList> MtiList() override { return m_mtiList; }
    void UpdateElement(const Ptr<ITestElement>& element) override;

    void selectAll();
    void selectNone();
    void select(const Ptr<ITestElement>& element);
    void deselect(const Ptr<ITestElement>& element);

    void setStandards(const Ptr<IStandards>& standards) { m_standards = standards; }
    void setDUTData(const QString& plugInId, const HostObject& data);
    void setMtiList(const Ptr<IMtiDataList>& list) { m_mtiList = list; }

    void setUpdateHandler(UpdateHandler handler) { m_updateHandler = std::move(handler); }
    const QList<Ptr<ITestElement>>& updatedElements() const { return m_updated; }

private:
    int32_t m_runState = RUN_NEXT;
    bool m_defaultSelected = true;
    // Identity of the element (see ElementIdentity.h) and whether it is selected.
    QHash<com::IUnknown*, std::pair<com::Unknown, bool>> m_choices;
    Ptr<IStandards> m_standards;
    QHash<QString, HostObject> m_dutData;
    Ptr<IMtiDataList> m_mtiList;
    UpdateHandler m_updateHandler;
    QList<Ptr<ITestElement>> m_updated;
};
