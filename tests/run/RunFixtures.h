#pragma once

// Helpers of the run prompts' tests: module setups built from (leads, name, class) rows, grabs of
// windows into the build folder, and the host's own services loaded.

#include "TestSupport.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/HostGlobals.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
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

// An operator hook that lets each window show and acts on it once its modal loop runs (clicks,
// keys, the close box); every prompt seen is kept.
class OperatorActs {
public:
    explicit OperatorActs(std::function<void(QDialog*)> act) :
        m_act(std::move(act)), m_hook([this](const platform::Prompt& p) -> std::optional<int> {
            prompts.push_back(p);
            if (auto* dialog = qobject_cast<QDialog*>(p.window)) {
                QTimer::singleShot(0, dialog, [this, dialog] { m_act(dialog); });
            }
            return std::nullopt;
        })
    {
    }
    std::vector<platform::Prompt> prompts;

private:
    std::function<void(QDialog*)> m_act;
    platform::ScopedOperatorHook m_hook;
};

// An operator hook that answers every window with that code without showing it.
class OperatorAnswers {
public:
    explicit OperatorAnswers(int answer) :
        m_hook([this, answer](const platform::Prompt& p) -> std::optional<int> {
            prompts.push_back(p);
            return answer;
        })
    {
    }
    std::vector<platform::Prompt> prompts;

private:
    platform::ScopedOperatorHook m_hook;
};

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

// Clicks a dialog's button by its object name.
inline void press(QDialog* d, const char* button) { d->findChild<QPushButton*>(QLatin1String(button))->click(); }

} // namespace runfix
