#pragma once

// The wireless line to the analyzer: the outside wireless connector, created by its class id.
// The connector ends streams of readings and waits for replies on its own and raises its own
// errors (source "Quorin-Wifi-Utility"); replies come back as it gives them, unclassified.
// The link belongs to the analyzer rather than to a session: closing a session leaves it up (the
// test guide disconnects the connector itself).

#include "OrvTypeLib.h"
#include "Transport.h"
#include "wireless/IWifiConnector.h"

class QUORIN_VTI_EXPORT WirelessTransport : public Transport {
public:
    WirelessTransport();
    ~WirelessTransport() override;

    // Whether the analyzer may be on a serial port instead (no wireless address is set); the
    // connector is asked, and notes it in its log.
    bool maybeOnSerialPort();
    // Opens the link and looks for the analyzer on it; false when none answered.
    bool connect();

    bool isWireless() const override { return true; }
    bool isOpen() const override { return m_linked; }
    int16_t port() const override { return 0; }
    void abort() override { }
    void close() noexcept override { }
    void startRemote(RemoteStart& start) override;
    void abandon() noexcept override;
    QString command(const QString& sCmd, int32_t timeOut, bool fParse, int32_t tries) override;
    QString exchange(const QString& sCmd, int32_t timeOut, bool fParse) override;
    QString reading(const QString& sCmd) override;
    QString lastStreamed() override;
    void endStream(int32_t timeOut) override;
    // The connector ends a running stream before its next command itself.
    void endStreamQuietly() override { }
    bool endOverRangeStream() override;
    void quietBeforeClosing() override;
    void quietBeforeLocal() override;
    void settle(int32_t) override { }
    void pause(int32_t ms) override;
    std::optional<bool> failed() const override { return std::nullopt; }

private:
    Ptr<IWifiConnector> m_connector;
    bool m_linked = false;
};
