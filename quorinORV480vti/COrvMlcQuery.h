#pragma once

// Instrument detection for the host: opens a COM port through a channel of its own, probes for an ORV480 with a
// short fixed dialogue and closes the port again. Field 4 of the record: 0 nothing found,
// 1 an analyzer answered but was not identified (status bit 0x4 clear), 2 identified.

#include "CChannel.h"
#include "OrvTypeLib.h"
#include "_COrvMlcQuery.h"
#include "hostapi/IQuorinMLCQuery.h"

#include <QString>
#include <memory>

class QUORIN_VTI_EXPORT COrvMlcQuery : public com::Object<_COrvMlcQuery, IQuorinMLCQuery> {
public:
    COrvMlcQuery();
    ~COrvMlcQuery() override;

    QString MtiType() override;
    QString SerialNo() override;
    QString FWVersion() override;
    MtiQueryRecord QueryMTI(int32_t port) override;

    // Whether the port of the last query is still open (it never is once QueryMTI returns).
    bool PortOpen() const;

private:
    void closePort() noexcept;
    // Sends the command as it is (the caller adds CR LF) and returns the reply with its ending,
    // or empty when it did not complete in time. Reads all waiting characters at a time.
    QString QueryPort(const QString& command, const QString& ending, int32_t timeOutMs);

    QString m_serialNo;
    QString m_fwVersion;
    std::unique_ptr<CChannel> m_channel;
};
