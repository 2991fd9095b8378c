#pragma once

// Helpers of the run prompts' tests: module setups built from (leads, name, class) rows, grabs of
// windows into the build folder, and the host's own services loaded.

#include "TestSupport.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/HostGlobals.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace runfix {

struct Mod {
    int16_t leads = 1;
    QString name;
    int32_t classId = 2;
};

inline Ptr<CModule> module(const Mod& m)
{
    Ptr<CModule> module = com::make<CModule>();
    module->setClassID(m.classId);
    module->setLeads(m.leads);
    Ptr<IInfoList> info = com::createObject<IInfoList>(CLSID_CInfoList);
    // The first field differs from the key field, so the tool tip reads "name (name type)".
    info->Add(QStringLiteral("Type"), m.name + QStringLiteral(" type"), false);
    info->Add(QStringLiteral("Name"), m.name, true);
    module->setModuleInfo(info);
    return module;
}

inline Ptr<CModuleSetup> setup(const std::vector<Mod>& modules)
{
    Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    int16_t first = 1;
    for (const Mod& m : modules) {
        Ptr<CModule> module = runfix::module(m);
        module->setFirstLead(first);
        first = int16_t(first + m.leads);
        s->Add(module, 0);
    }
    return s;
}

// Saves the widget's picture as NAME.png in the grab folder and returns it.
inline QImage grab(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(QUORIN_GRAB_DIR));
    const QImage image = widget->grab().toImage();
    image.save(QStringLiteral(QUORIN_GRAB_DIR "/") + name + QStringLiteral(".png"));
    return image;
}

// The host's object library (language service with its English default texts, information lists).
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostobjects::load();
        plugin::ReleaseHostGlobals();
        host::releaseGlobals();
    }
};

} // namespace runfix
