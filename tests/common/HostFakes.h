#pragma once

#include "TestSupport.h"

#include <memory>

// Recording stand-ins for the host's language and error services, put in place for the lifetime
// of a ScopedHostFakes object (in the library under test and in the test), so that a test sees
// exactly what the library passed to them.

#include "hostapi/Host.h"
#include "hostapi/ICallBack.h"
#include "hostapi/IErrorService.h"
#include "hostapi/IHostServices.h"
#include "hostapi/ITestElement.h"
#include "platform/ClassRegistry.h"
#include <functional>

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace hostfakes {

struct TranslateCall {
    QString plugInId;
    QString text;
    QVariantList params;
};

struct HostErrorCall {
    QString plugInId;
    int32_t number = 0;
    QString source;
    int32_t kind = 0;
    QVariantList optional;
};

struct ErrObjectCall {
    com::Error error;
    QString source;
};

// Translates a language id text into its English default, filling %%n from the arguments; a single
// argument that is itself a list stands for the arguments. Not a language id text: as it is.
class FakeLanguage : public com::Object<IHostServices> {
public:
    std::vector<TranslateCall> calls;
    QStringList texts; // the texts asked for, in order
    bool fail = false;

    QString Translate(const QString& plugInId, const QString& text, const QVariantList& params) override
    {
        calls.push_back({plugInId, text, params});
        texts << text;
        if (fail) com::raise(com::E_FAIL, QStringLiteral("FakeLanguage"), QStringLiteral("translation failed"));
        static const QRegularExpression languageId(QStringLiteral("^\\d+::"));
        const auto m = languageId.match(text);
        if (!m.hasMatch()) return text;
        QString r = text.mid(m.capturedLength());
        QVariantList args = params;
        if (args.size() == 1 && args[0].metaType().id() == QMetaType::QVariantList) args = args[0].toList();
        for (qsizetype i = args.size(); i >= 1; --i)
            if (args[i - 1].isValid()) r.replace(QStringLiteral("%%") + QString::number(i), args[i - 1].toString());
        return r;
    }
    void TranslateControls(const QString&, QWidget*) override { }
    void TranslateTabStrip(const QString&, QTabBar*) override { }
    std::optional<QList<Ptr<ITestElement>>> SequenceElements() override { return std::nullopt; }
};

// Raises what it is given: the host error with its number and source, the error object as it is
// with the new source.
class FakeErrors : public com::Object<IErrorService> {
public:
    std::vector<HostErrorCall> hostErrors;
    std::vector<ErrObjectCall> errObjects;

    void RaiseHostError(const QString& plugInId, int32_t number, const QString& source, int32_t kind, const QVariantList& optional) override
    {
        hostErrors.push_back({plugInId, number, source, kind, optional});
        com::raise(number, source, QStringLiteral("host error"));
    }
    void RaiseErrObject(const com::Error& error, const QString& source) override
    {
        errObjects.push_back({error, source});
        com::raise(error.number(), source, error.description());
    }
    QString HostErrorText(int32_t) override { return {}; }
};

// The library under test keeps the services it created: releaseLibraryGlobals lets it create them
// anew, so that it sees the fakes (and afterwards what was there before).
class ScopedHostFakes {
public:
    explicit ScopedHostFakes(std::function<void()> releaseLibraryGlobals) : m_release(std::move(releaseLibraryGlobals))
    {
        m_language = com::make<FakeLanguage>();
        m_errors = com::make<FakeErrors>();
        m_languageOverride = std::make_unique<testsupport::ScopedClassOverride>(CLSID_CHostServices, m_language.query<com::IUnknown>());
        m_errorsOverride = std::make_unique<testsupport::ScopedClassOverride>(CLSID_CErrorService, m_errors.query<com::IUnknown>());
        refresh();
    }
    ~ScopedHostFakes()
    {
        m_languageOverride.reset();
        m_errorsOverride.reset();
        refresh();
    }
    ScopedHostFakes(const ScopedHostFakes&) = delete;
    ScopedHostFakes& operator=(const ScopedHostFakes&) = delete;

    FakeLanguage& language() { return *m_language.get(); }
    FakeErrors& errors() { return *m_errors.get(); }

private:
    void refresh()
    {
        if (m_release) m_release();
        host::releaseGlobals();
    }

    std::function<void()> m_release;
    Ptr<FakeLanguage> m_language;
    Ptr<FakeErrors> m_errors;
    std::unique_ptr<testsupport::ScopedClassOverride> m_languageOverride;
    std::unique_ptr<testsupport::ScopedClassOverride> m_errorsOverride;
};

// Records the events of a dialog's or control's call-back object; every event must come with an
// empty argument list.
class RecordingCallBack : public com::Object<ICallBack> {
public:
    QStringList events;
    void Notify(const QString& eventName, const QVariantList& params) override
    {
        events << eventName;
        EXPECT_TRUE(params.isEmpty());
    }
    int changes() const { return int(events.count(QStringLiteral("Change"))); }
};

} // namespace hostfakes
