#pragma once

// Small stand-ins for what a plug-in gives the host's data objects: the shared test element (a test
// or a group over the host's base), and a configuration, limit data and result that keep one value
// each and save and load it.

#include "FakeTestElement.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IDialog.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"

namespace fixtures {

inline const QString kPlugIn = QStringLiteral("FAKE");

// Live objects of each fixture class, to see what a Terminate frees.
struct Counts {
    static inline int elements = 0;
    static inline int configs = 0;
};

class FakeConfig : public com::Object<IConfigData> {
public:
    FakeConfig() { ++Counts::configs; }
    ~FakeConfig() override { --Counts::configs; }
    QString value;
    // The element the configuration belongs to (a strong reference, as the plug-in's have).
    Ptr<ITestElement> owner;
    int loads = 0;
    // Make Save or Load raise (error 0x80040001).
    bool failSave = false;
    bool failLoad = false;

    bool HasDialog() override { return false; }
    Ptr<IConfigData> Clone() override;
    Ptr<IDialog> CreateDialog() override { return {}; }
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;
};

class FakeLimits : public com::Object<ILimitData> {
public:
    FakeLimits();
    Ptr<IStandards> standards;
    Ptr<ITestElement> owner;

    QString Description() override { return {}; }
    void setDescription(const QString&) override { }
    bool HasDialog() override { return false; }
    Ptr<IStandards> Standards() override { return standards; }
    Ptr<ITestElement> Owner() override { return owner; }
    Ptr<ILimitData> Clone() override;
    Ptr<IDialog> CreateDialog() override { return {}; }
    Ptr<IStandard> CreateStandard(const QString&, const QString&) override { return {}; }
    // "ExpectedResult" holding the standards in the host's form.
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void PrintReport(const HostObject& report, const HostObject& option) override;
    void UpdateLimits(const HostObject&) override { }
    Ptr<IStandards> FindFailedStandards(const Ptr<IMeasurement>&, const Ptr<IStandards>&) override { return {}; }
};

class FakeResult : public com::Object<IResultData> {
public:
    int32_t status = 0;
    QString comment;

    QString Comment() override { return comment; }
    void setComment(const QString& c) override { comment = c; }
    bool HasDialog() override { return false; }
    int32_t Status() override { return status; }
    Ptr<IMeasurement> Measurement(const QVariant&) override { return {}; }
    int32_t MeasurementCount() override { return 0; }
    QVariant ServiceRecord() override { return {}; }
    int32_t MTIID() override { return 0; }
    Ptr<IDialog> CreateDialog() override { return {}; }
    // "ResultItem" with a "Status" attribute and the comment as text.
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;
};

// The shared test element as a plug-in ("FAKE") gives it to the host's data objects: made with a
// configuration and limit data that hold it (the cycle Terminate breaks, as the plug-in's own
// hold their element), a "ResultItem" loaded into a FakeResult, counted while it lives.
class FakeElement : public testelement::FakeTestElement {
public:
    explicit FakeElement(bool group = false);
    ~FakeElement() override;

    // A new element of the test, initialised, with a configuration and limit data.
    static Ptr<FakeElement> create(int32_t testId, int32_t id, bool group = false, const QString& config = {});

    Ptr<FakeConfig> config() const;

protected:
    Ptr<FakeTestElement> makeLike() override { return com::make<FakeElement>(bool(container())); }
    void copyFrom(FakeTestElement& source) override;

private:
    void bind();
};

// The host program's factory: a new fake element of the test (a group for tests ending in 00).
Ptr<ITestElement> makeElement(const QString& plugInId, int32_t testId);

// The IDs of elements, in their order.
inline QList<int32_t> idsOf(const QList<Ptr<ITestElement>>& elements)
{
    QList<int32_t> ids;
    for (const Ptr<ITestElement>& e : elements) ids << e->ID();
    return ids;
}

} // namespace fixtures
