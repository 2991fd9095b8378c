#pragma once

#include "HostFakes.h"
#include "TestSupport.h"

#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/ICallBack.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "platform/Registry.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/HostGlobals.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace edfix {

using hostfakes::RecordingCallBack;

// The module information fields the host's registry template gives every new module: the key
// field "Name" and a serial number.
inline void writeModuleInfoTemplate()
{
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\ORV480\\Module Info");
    platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, key);
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\1"), QStringLiteral("Name"), QStringLiteral("Name"));
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\1"), QStringLiteral("Key"), 1);
    platform::Registry::setValue(
        platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\2"), QStringLiteral("Name"), QStringLiteral("Serial"));
}

inline Ptr<IInfoList> infoList(const QString& name, const QString& serial = {})
{
    Ptr<IInfoList> list = com::createObject<IInfoList>(CLSID_CInfoList);
    list->Add(QStringLiteral("Name"), name, true);
    list->Add(QStringLiteral("Serial"), serial, false);
    return list;
}

inline Ptr<CModule> module(const QString& name, int16_t leads, int32_t classId = 1)
{
    Ptr<CModule> m = com::make<CModule>();
    m->setModuleInfo(infoList(name));
    m->setLeads(leads);
    m->setClassID(classId);
    return m;
}

// The setup's entries as "name:leads@first" ("G(3@2)[a@2,b@2]" for a group with its members).
inline QString shape(const Ptr<CModuleSetup>& setup)
{
    QStringList parts;
    for (const Ptr<CModule>& e : setup->NewEnum()) {
        if (const Ptr<CModuleGroup> g = CModuleGroup::from(e)) {
            QStringList members;
            for (const Ptr<CModule>& m : g->NewEnum()) members << QStringLiteral("%1@%2").arg(m->code()).arg(m->FirstLead());
            parts << QStringLiteral("G(%1@%2)[%3]").arg(g->Leads()).arg(g->FirstLead()).arg(members.join(QLatin1Char(',')));
        } else {
            parts << QStringLiteral("%1:%2@%3").arg(e->code()).arg(e->Leads()).arg(e->FirstLead());
        }
    }
    return parts.join(QLatin1Char(' '));
}

// The setup as its own Save writes it, loaded back into a new setup.
inline Ptr<CModuleSetup> savedAndLoaded(const Ptr<CModuleSetup>& setup)
{
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    const Ptr<IXmlElement> element = setup->Save(doc);
    const Ptr<CModuleSetup> copy = com::make<CModuleSetup>();
    copy->Load(element, nullptr);
    return copy;
}

// The setup as its own Save writes it, as text.
inline QString savedText(const Ptr<CModuleSetup>& setup)
{
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    doc->setDocumentElement(setup->Save(doc));
    return doc->Xml();
}

// Saves a picture of the widget into QUORIN_SCREENSHOT_DIR when it is set, else into a folder of
// the temporary directory.
inline QString grabTo(QWidget* widget, const QString& name)
{
    QString dir = qEnvironmentVariable("QUORIN_SCREENSHOT_DIR");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorin-modsetup-shots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

class EditorTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostobjects::load();
        writeModuleInfoTemplate();
    }
    void TearDown() override { plugin::ReleaseHostGlobals(); }
};

} // namespace edfix
