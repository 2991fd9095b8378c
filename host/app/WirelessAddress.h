#pragma once

#include <QString>

// Whether HOST:PORT names an analyzer's wireless service a run can reach: the wireless path takes
// loopback addresses only (localhost, 127.0.0.0/8, ::1), and something must listen there.
class WirelessAddress {
public:
    // Why a run could not reach the analyzer there (another address, nothing listening); empty
    // when a connection was made. Connects and closes again at once.
    static QString problem(const QString& hostPort);
};
