#pragma once

// Our wireless connector: reaches the analyzer's network service over TCP. The address comes
// from QUORIN_WIFI ("HOST:PORT"; loopback addresses only, since nothing else is an analyzer we
// may talk to here); the log folder from QUORIN_LOG_DIR (default: the user's cache folder,
// "quorin" below it).
//
// Time-outs are counted in units of 10 ms. A reply wait never drops below 200 real ms, whatever
// the time scale: the network round trip does not shrink with it.

#include "IWifiConnector.h"
#include "quorinORV480vti/OrvTypeLib.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

class QUORIN_VTI_EXPORT CWifiConnector : public com::Object<IWifiConnector> {
public:
    CWifiConnector();
    ~CWifiConnector() override;

    static const QString& errorSource();
    // Error numbers of the connector.
    static constexpr int32_t errNotConfigured = int32_t(0x8004B101u);
    static constexpr int32_t errNotConnected = int32_t(0x8004B102u);
    static constexpr int32_t errNoReply = int32_t(0x8004B103u);
    static constexpr int32_t errConnectionLost = int32_t(0x8004B104u);

    // The configured address; false when none or when it is not a loopback address.
    static bool address(QString* host, quint16* port, QString* problem = nullptr);
    // Where a log file name is placed.
    static QString logFolder();

    QString SetLogPath() override { return m_logPath; }
    void setSetLogPath(const QString& path) override { m_logPath = path; }
    bool MonitorData() override { return m_monitor; }
    void setMonitorData(bool on) override { m_monitor = on; }
    bool isWireless() override;
    bool ScanUSBPorts(const QString& modelNumber) override;
    bool ConnectWireless() override;
    bool ScanPort(const QString& command, const QString& identity, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5) override;
    QString SendCommand(const QString& command, int32_t timeout = 0) override;
    QString FlushData(int32_t timeout) override;
    bool DisconnectWireless() override;

    bool connected() const;
    // The log file as written (absolute).
    QString logFile() const;

private:
    void log(const QString& text, bool traffic = false);
    void write(const QByteArray& bytes);
    // Moves complete lines from the socket to m_lines; true when at least one was added.
    bool collect();
    std::optional<QByteArray> takeLine();
    void endStream();
    // Ends a running stream and closes this object's link; false when it had none.
    bool closeLink();
    [[noreturn]] void fail(int32_t number, const QString& text);
    static QString asReply(const QByteArray& line);

    std::unique_ptr<QTcpSocket> m_socket;
    QString m_logPath;
    bool m_monitor = false;
    bool m_streaming = false;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    QByteArray m_lastLine;
};
