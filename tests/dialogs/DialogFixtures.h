#pragma once

// Stand-ins of the dialogs' tests: test elements that answer ITestElement, IAutoTest and, for
// groups, ITestContainer, a host window to dock into, and a picture of a window on disk.

#include "ConfigFixtures.h"
#include "hostapi/ITestContainer.h"
#include "host/data/CCallBack.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandards.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace dlgfix {

using cfgfix::ScopedConfigPlugIn;

// A test element of this plug-in: a group (IsGroup) with children, or a single test.
class Element : public com::Object<ITestElement, IAutoTest, ITestContainer> {
public:
    QString plugInId = QStringLiteral("ORV480");
    int32_t testId = 0;
    bool group = false;
    bool requireModules = false;
    Ptr<ITestElement> parent;
    Ptr<IConfigData> configuration;
    Ptr<ILimitData> limits;
    QList<Ptr<ITestElement>> children;

    // A group with a configuration of its own under parent (none for a root).
    static Ptr<Element> makeGroup(int32_t testId, const Ptr<Element>& parent = {})
    {
        auto e = com::make<Element>();
        e->testId = testId;
        e->group = true;
        auto config = com::make<CConfigTestGroup>();
        e->configuration = config;
        if (parent) parent->adopt(e);
        config->setOwner(e);
        return e;
    }
    static Ptr<Element> makeTest(int32_t testId, const Ptr<Element>& parent = {})
    {
        auto e = com::make<Element>();
        e->testId = testId;
        if (parent) parent->adopt(e);
        return e;
    }
    void adopt(const Ptr<Element>& child)
    {
        child->parent = self<ITestElement>();
        children << child.query<ITestElement>();
    }
    Ptr<CConfigTestGroup> groupConfig() const { return core::asClass<CConfigTestGroup>(configuration); }
    // Breaks the parent links so that the tree can go.
    void release()
    {
        for (const auto& c : children)
            if (auto* e = dynamic_cast<Element*>(c.get())) e->release();
        children.clear();
        parent = nullptr;
        if (const auto config = groupConfig()) config->setOwner(nullptr);
        configuration = nullptr;
        limits = nullptr;
    }

    // ITestElement
    QString PlugInID() override { return plugInId; }
    int32_t TestID() override { return testId; }
    int32_t ID() override { return 1; }
    void setID(int32_t) override {}
    Ptr<ITestElement> Parent() override { return parent; }
    void setParent(const Ptr<ITestElement>& p) override { parent = p; }
    Ptr<IElementInfo> Info() override { return {}; }
    Ptr<IElementFilter> Filter() override { return {}; }
    Ptr<IResultData> Result() override { return {}; }
    Ptr<ILimitData> Limits() override { return limits; }
    Ptr<IConfigData> Configuration() override { return configuration; }
    void Initialize(const QString&, int32_t, int32_t) override {}
    Ptr<ITestElement> Clone() override { return {}; }
    void Perform(const Ptr<ITestSetup>&) override {}
    void Load(const Ptr<IXmlElement>&, const HostObject&) override {}
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&, int32_t) override { return {}; }
    void PrintReport(const Ptr<IReport>&, const HostObject&) override {}
    bool QuerySetParent(const Ptr<ITestElement>&) override { return true; }
    void Terminate() override {}
    void UpdateReferences() override {}
    QVariant GetMeasurementList() override { return {}; }

    // IAutoTest
    bool IsGroup() override { return group; }
    int32_t ChildCount() override { return int32_t(children.size()); }
    Ptr<_COrvSafetyTest> SafetyTest() override { return {}; }
    bool RequireModules() override { return requireModules; }
    void setRequireModules(bool v) override { requireModules = v; }
    bool HasDCLimits() override { return false; }
    void setHasDCLimits(bool) override {}
    bool HasTotalLimits() override { return false; }
    void setHasTotalLimits(bool) override {}
    QString Unit() override { return QStringLiteral("mA"); }
    void setUnit(const QString&) override {}
    void RunTest(const Ptr<CAutoRunSetup>&) override {}
    void ResetResult(int32_t) override {}
    void Initialize(int32_t, int32_t, const com::Unknown&) override {}
    void ResetLimits() override {}

    // ITestContainer
    int32_t Count() override { return int32_t(children.size()); }
    Ptr<ITestElement> Item(int32_t index) override { return index >= 1 && index <= Count() ? children[index - 1] : nullptr; }
    void Add(const Ptr<ITestElement>&, const Ptr<ITestElement>&, int32_t) override {}
    Ptr<ITestElement> FindElement(int32_t) override { return {}; }
    void Remove(const Ptr<ITestElement>&) override {}
    QList<Ptr<ITestElement>> NewEnum() override { return children; }

    // Only groups are containers.
    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        if (!group && iid == ITestContainer::iid) {
            if (out) *out = nullptr;
            return com::E_NOINTERFACE;
        }
        return Object::QueryInterface(iid, out);
    }
};

// The host's window that a dialog docks into.
class HostWindow {
public:
    HostWindow(int width, int height)
    {
        m_window.resize(width, height);
        m_window.show();
    }
    QWidget* widget() { return &m_window; }

private:
    QWidget m_window;
};

// Saves a picture of the widget under the build's pictures folder and returns its path.
inline QString grab(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QString dir = QStringLiteral(QUORIN_PICTURE_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

} // namespace dlgfix

namespace dlgfix {

// A new object of the configuration's class read back from what its own Save wrote.
template <class T>
Ptr<T> reloaded(const Ptr<T>& config)
{
    const Ptr<IXmlDocument> doc = cfgfix::newDocument();
    const Ptr<IXmlElement> saved = config->Save(doc);
    const QString xml = cfgfix::xmlOf(saved);
    auto copy = com::make<T>();
    copy->Load(cfgfix::parse(xml), {});
    return copy;
}

} // namespace dlgfix
