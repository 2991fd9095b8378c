#pragma once

// A line to the analyzer under the channel: the serial port (SerialTransport) or the wireless
// connector (WirelessTransport). The session asks for the steps of its dialogue here and never
// learns which line carries them; each line keeps its own way of waiting, repeating and ending a
// stream of readings. The serial line carries our own reply protocol (acknowledge endings,
// repeated tries, error replies raised); the connector carries its own and hands replies back as
// they came.
//
// Time-outs passed as `timeOut` are the connector's (units of 10 ms); the serial line derives its
// own from the command.

#include "OrvTypeLib.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QUORIN_VTI_EXPORT Transport {
public:
    // What starting remote operation needs from the session and tells it.
    struct RemoteStart {
        int32_t polaritySwitchingDelay = 0;
        // Raises when the start was called off while it waited on the line.
        std::function<void()> checkAbort;
        // The status bits of a "stat" reply; raises when it is no status.
        std::function<uint32_t(const QString&)> statusBits;
        // The source of the errors the dialogue raises itself.
        QString source;
        // Receives the line's failure flag when the analyzer refuses remote operation.
        bool* fStop = nullptr;
        // Told by the analyzer where the line asks for it.
        bool analyzerType2 = false;
    };

    Transport() = default;
    virtual ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    virtual bool isWireless() const = 0;
    // The line reaches an analyzer (the port is open, the link found one).
    virtual bool isOpen() const = 0;
    virtual int16_t port() const = 0;
    // Ends the running reply wait or pause at once.
    virtual void abort() = 0;
    // Lets go of the line at the end of a session.
    virtual void close() noexcept = 0;

    // Puts the analyzer into remote operation (status, remote, polarity switching delay).
    virtual void startRemote(RemoteStart& start) = 0;
    // After a failed start: gives the analyzer back to local operation as far as the line still
    // allows, and lets go of it. Never raises.
    virtual void abandon() noexcept = 0;

    // A command with its reply, as many tries as given where the line repeats commands.
    virtual QString command(const QString& sCmd, int32_t timeOut, bool fParse, int32_t tries) = 0;
    // A command sent once, its reply taken as it comes.
    virtual QString exchange(const QString& sCmd, int32_t timeOut, bool fParse) = 0;
    // "read", "mread" or "zero" with the first reply.
    virtual QString reading(const QString& sCmd) = 0;
    // The last reading of the stream started with "mread".
    virtual QString lastStreamed() = 0;
    // Ends a stream of readings (or whatever the analyzer is doing at the menu).
    virtual void endStream(int32_t timeOut) = 0;
    // Ends the stream of a reading that opened without one ("mread" answered "!32"), which the
    // analyzer may have ended already: its answer or its silence ends the wait, neither fails.
    virtual void endStreamQuietly() = 0;
    // Ends a stream that ran over range; true when the line may start it again.
    virtual bool endOverRangeStream() = 0;
    // Quietens the line before the session's closing dialogue, and before its "local".
    virtual void quietBeforeClosing() = 0;
    virtual void quietBeforeLocal() = 0;

    // A pause the analyzer needs between commands on this line (none on a line that waits on
    // its own).
    virtual void settle(int32_t ms) = 0;
    // A pause the device under test needs, on every line.
    virtual void pause(int32_t ms) = 0;

    // Whether a failed exchange has silenced the line; nullopt on a line that raises its failures
    // instead of keeping a flag.
    virtual std::optional<bool> failed() const = 0;
};
