#pragma once

#include "HostFakes.h"
#include "TestSupport.h"

#include <memory>

// Stand-ins and helpers of the module model's tests: recording language and error services put
// in place of the host's for the lifetime of a ScopedHostFakes, a plug-in object with the device
// data slots, a report writer that records every call, and module builders.

#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/IErrorService.h"
#include "hostapi/IHostServices.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/IReport.h"
#include "hostapi/IStandard.h"
#include "hostapi/ITestElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/HostGlobals.h"
#include "quorinORV480/core/MModuleUtils.h"

#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include <ostream>

// Readable texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace modfix {

// "20504::Group" becomes "Group"; a text that is not a language id text comes back as it is.
inline QString englishOf(const QString& text)
{
    static const QRegularExpression languageId(QStringLiteral("^\\d+::"));
    const auto m = languageId.match(text);
    return m.hasMatch() ? text.mid(m.capturedLength()) : text;
}

using hostfakes::ErrObjectCall;
using hostfakes::FakeErrors;
using hostfakes::FakeLanguage;
using hostfakes::HostErrorCall;

// The host fakes in place of the host's language and error services, in the plug-in library and in
// the test.
class ScopedHostFakes : public hostfakes::ScopedHostFakes {
public:
    ScopedHostFakes() : hostfakes::ScopedHostFakes(&plugin::ReleaseHostGlobals) { hostobjects::load(); }
};

// The plug-in object as the module setup sees it: its nomenclature and the device data slots.
class FakePlugIn : public CPlugInORV480 {
public:
    int32_t nomenclature = 0;
    Ptr<CModuleSetup> dut;

    int32_t Nomenclature() override { return nomenclature; }
    int32_t PolarityDelay() override { return 0; }
    Ptr<IStandard> GetTemplateStandard(int32_t, const QString&, const QString&) override { return {}; }
    Ptr<CModuleSetup> DUTModuleSetup() override { return dut; }
};

// Makes the fake the library's plug-in object for the lifetime of the helper.
class ScopedPlugIn {
public:
    ScopedPlugIn() : m_previous(MModuleUtils::GetPlugIn()), m_plugIn(com::make<FakePlugIn>()) { MModuleUtils::SetPlugIn(m_plugIn); }
    ~ScopedPlugIn() { MModuleUtils::SetPlugIn(m_previous); }
    ScopedPlugIn(const ScopedPlugIn&) = delete;
    ScopedPlugIn& operator=(const ScopedPlugIn&) = delete;
    FakePlugIn* operator->() { return m_plugIn.get(); }

private:
    Ptr<CPlugInORV480> m_previous;
    Ptr<FakePlugIn> m_plugIn;
};

class RecordingFont : public com::Object<IReportFont> {
public:
    QStringList* log = nullptr;
    QString Name() override { return QStringLiteral("Arial"); }
    void setName(const QString& name) override { *log << QStringLiteral("Font.Name ") + name; }
    double Size() override { return 10; }
    void setSize(double points) override { *log << QStringLiteral("Font.Size %1").arg(points); }
    bool Bold() override { return false; }
    void setBold(bool on) override { *log << QStringLiteral("Font.Bold %1").arg(on ? "true" : "false"); }
    bool Italic() override { return false; }
    void setItalic(bool on) override { *log << QStringLiteral("Font.Italic %1").arg(on ? "true" : "false"); }
    bool Underline() override { return false; }
    void setUnderline(bool on) override { *log << QStringLiteral("Font.Underline %1").arg(on ? "true" : "false"); }
};

// Records every call as one line; PrintTable as "PrintTable <format> / <header> / <rows> / <colour>".
class RecordingReport : public com::Object<IReport> {
public:
    QStringList log;
    int32_t pageWidth = 10000;
    // Calls whose names are listed here raise instead of acting.
    QStringList failing;
    Ptr<RecordingFont> font = com::make<RecordingFont>();

    RecordingReport() { font->log = &log; }
    QString Translate(const QString&, const QString& text, const QVariantList&) override { return englishOf(text); }
    int32_t PageWidth(int32_t) override
    {
        fail("PageWidth");
        return pageWidth;
    }
    void fail(const char* name)
    {
        if (failing.contains(QLatin1String(name))) com::raise(com::E_FAIL, QStringLiteral("RecordingReport"), QString::fromLatin1(name));
    }
    void SetStyle(int32_t style) override
    {
        fail("SetStyle");
        log << QStringLiteral("SetStyle %1").arg(style);
    }
    Ptr<IReportFont> Font() override
    {
        fail("Font");
        return font;
    }
    void PrintTable(const QString& format, const QString& header, const QString& rows, int32_t headerColor, int32_t, int32_t) override
    {
        fail("PrintTable");
        log << QStringLiteral("PrintTable %1 / %2 / %3 / %4").arg(format, header, rows).arg(headerColor, 0, 16);
    }
    void SetSpaceBefore(int32_t twips) override { log << QStringLiteral("SetSpaceBefore %1").arg(twips); }
    void SetSpaceAfter(int32_t twips) override { log << QStringLiteral("SetSpaceAfter %1").arg(twips); }
    void SetIndent(int32_t level) override { log << QStringLiteral("SetIndent %1").arg(level); }
    void SetKeepTogether(int32_t on) override { log << QStringLiteral("SetKeepTogether %1").arg(on); }
    QString ReplaceChars(const QString& text, const QString& from, const QString& to) override
    {
        QString r = text;
        for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) r.replace(from[i], to[i]);
        return r;
    }
    void PrintText(const QString& text) override { log << QStringLiteral("PrintText ") + text; }
    int32_t DetailLevel() override { return REPORT_DETAIL_RESULTS; }
    int32_t Options() override { return REPORT_OPTION_LIMITS; }

    QStringList tables() const { return log.filter(QStringLiteral("PrintTable ")); }
};

struct Field {
    QString name;
    QString value;
    bool key = false;
};

inline Ptr<IInfoList> newInfoList(const std::vector<Field>& fields = {})
{
    hostobjects::load();
    Ptr<IInfoList> list = com::createObject<IInfoList>(CLSID_CInfoList);
    for (const Field& f : fields) list->Add(f.name, f.value, f.key);
    return list;
}

// A plain module with class code, leads and information fields, on the first lead post (a stored
// module needs one to load again).
inline Ptr<CModule> module(int32_t classId, int16_t leads, const std::vector<Field>& fields = {})
{
    Ptr<CModule> m = com::make<CModule>();
    m->setClassID(classId);
    m->setLeads(leads);
    m->setFirstLead(1);
    m->setModuleInfo(newInfoList(fields));
    return m;
}

// The IDs of the setup's top-level entries in order, e.g. "1,2,3"; a group as "5[6,7]".
inline QString layout(const Ptr<CModuleSetup>& setup)
{
    QStringList parts;
    for (const Ptr<CModule>& entry : setup->NewEnum()) {
        QString part = QString::number(entry->ID());
        if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry)) {
            QStringList members;
            for (const Ptr<CModule>& m : group->NewEnum()) members << QString::number(m->ID());
            part += QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

inline QString joined(const QList<int16_t>& numbers)
{
    QStringList parts;
    for (int16_t n : numbers) parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

} // namespace modfix
