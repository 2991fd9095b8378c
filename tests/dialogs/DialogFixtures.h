#pragma once

// Stand-ins of the dialogs' tests: test elements that answer ITestElement, IAutoTest and, for
// groups, ITestContainer, a host window to dock into, and a picture of a window on disk.

#include "ConfigFixtures.h"
#include "FakeTestElement.h"
#include "host/data/CCallBack.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace dlgfix {

using cfgfix::ScopedConfigPlugIn;

// The shared test element as the dialogs see one of this plug-in: a group (IsGroup, a container)
// with a configuration of its own and children, or a test.
class Element : public testelement::FakeTestElement {
public:
    // A group with a configuration of its own under parent (none for a root).
    static Ptr<Element> makeGroup(int32_t testId, const Ptr<Element>& parent = {})
    {
        auto e = make(testId, true);
        auto config = com::make<CConfigTestGroup>();
        e->setConfiguration(config);
        if (parent) parent->adopt(e);
        config->setOwner(e);
        return e;
    }
    static Ptr<Element> makeTest(int32_t testId, const Ptr<Element>& parent = {})
    {
        auto e = make(testId, false);
        if (parent) parent->adopt(e);
        return e;
    }
    // An element that is no group (IsGroup false, no ITestContainer) yet holds children, as an
    // element between a group and its ancestors may.
    static Ptr<Element> makeHolder(int32_t testId, const Ptr<Element>& parent = {})
    {
        auto e = make(testId, true);
        e->group = false;
        if (parent) parent->adopt(e);
        return e;
    }
    explicit Element(bool isGroup = false) : FakeTestElement(isGroup) { }
    void adopt(const Ptr<Element>& child) { FakeTestElement::adopt(child.query<ITestElement>()); }
    static Ptr<Element> make(int32_t testId, bool isGroup)
    {
        auto e = com::make<Element>(isGroup);
        e->Initialize(QStringLiteral("ORV480"), testId, 1);
        return e;
    }
    Ptr<CConfigTestGroup> groupConfig() { return core::asClass<CConfigTestGroup>(Configuration()); }
    // Breaks the links of the tree so that it can go.
    void release()
    {
        for (const Ptr<ITestElement>& c : NewEnum())
            if (auto* e = dynamic_cast<Element*>(c.get())) e->release();
        if (const auto config = groupConfig()) config->setOwner(nullptr);
        Terminate();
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
template <class T> Ptr<T> reloaded(const Ptr<T>& config)
{
    const Ptr<IXmlDocument> doc = cfgfix::newDocument();
    const Ptr<IXmlElement> saved = config->Save(doc);
    const QString xml = cfgfix::xmlOf(saved);
    auto copy = com::make<T>();
    copy->Load(cfgfix::parse(xml), {});
    return copy;
}

} // namespace dlgfix
