#pragma once

// One safety test on one analyzer for a host outside a sequence: the session and the test that the
// plug-in drives during a run, behind the host's IMtiTestSession, so that the host needs none of
// this library's interfaces.

#include "OrvTypeLib.h"
#include "_COrvSafetyTest.h"
#include "_COrvVti.h"
#include "hostapi/IMtiTestSession.h"

class OrvTestSession : public com::Object<IMtiTestSession> {
public:
    static constexpr com::Guid clsid = com::guid("{13E61C53-F340-4159-B218-D8243030F90A}");

    OrvTestSession();

    int32_t TestCodeCount() override;
    int32_t PowerConfigurationCount() override;
    bool HasOption(const QString& name) override;
    void SetOption(const QString& name, const QString& value) override;
    int32_t SelectTest(int32_t testCode, int32_t powerConfig) override;
    void SetAppliedParts(const QString& ap, const QString& nap) override;
    Ptr<IMtiData> Open(int32_t port) override;
    MtiReading Run() override;
    void Close() override;

private:
    Ptr<_COrvVti> m_vti;
    Ptr<_COrvSafetyTest> m_test;
};
