#pragma once

// The wireless connector as the session calls it: an outside component created by its class id
// and used by member name. Errors it raises carry the source "Quorin-Wifi-Utility".

#include "hostapi/HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY IWifiConnector : public com::IUnknown {
public:
    COM_INTERFACE_ID("{5B0D7C1E-6A3F-4E52-9D1B-2C7E8F40A6D3}")
    // The log file (a name is placed in the connector's log folder).
    virtual QString SetLogPath() = 0;
    virtual void setSetLogPath(const QString& path) = 0;
    // Whether every command and reply goes to the log.
    virtual bool MonitorData() = 0;
    virtual void setMonitorData(bool on) = 0;
    // The connector is set up for the wireless link.
    virtual bool isWireless() = 0;
    // Whether an analyzer of that model may be on a USB (serial) port.
    virtual bool ScanUSBPorts(const QString& modelNumber) = 0;
    // Opens the wireless link; false when the analyzer cannot be reached.
    virtual bool ConnectWireless() = 0;
    // Sends the command and checks that the reply begins with the expected identity.
    virtual bool ScanPort(const QString& command, const QString& identity, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5) = 0;
    // Sends a command and returns the analyzer's reply as the serial line gives it ("*" with its
    // CR LF, any other line without). A time-out of 0 sends without waiting for a reply.
    virtual QString SendCommand(const QString& command, int32_t timeout = 0) = 0;
    // Collects what the analyzer sends for up to the time-out, ends a running stream of readings
    // and returns the last line received since the previous flush (empty when none).
    virtual QString FlushData(int32_t timeout) = 0;
    // Closes the wireless link to the analyzer, whichever connector object of the process opened
    // it (the test guide releases the link through an object of its own); true when a link was
    // open. A session that used the link gets "not connected" from its next command.
    virtual bool DisconnectWireless() = 0;
};

inline constexpr com::Guid CLSID_WifiConnector = com::guid("{C06C23B4-9D8C-3CEB-88AC-3475F0B131C0}");
