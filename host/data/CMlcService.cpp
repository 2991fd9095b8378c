/*
 * Keeps and finds the serial port of an instrument as a registry value, under a key built from the
 * instrument's type and, if given, its serial number. FindPort and SetPort both go through keyOf,
 * which checks the names before the registry is touched. Reads then go through portAt, which turns
 * a missing or non-positive value into nullopt, so that FindPort can fall back from the serial
 * number to the type.
 */
#include "CMlcService.h"

#include "platform/Registry.h"

namespace {

const QString kMlcServiceSource = QStringLiteral("CMlcService");
const QString kPort = QStringLiteral("Port");

void checkName(const QString& name, const QString& what, bool mayBeEmpty)
{
    bool bad = name.isEmpty() ? !mayBeEmpty : false;
    for (const QChar c : name)
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c.category() == QChar::Other_Control) bad = true;
    if (bad)
        com::raise(
            com::vberr::InvalidProcedureCall, kMlcServiceSource, QStringLiteral("Not a valid instrument %1: \"%2\"").arg(what, name));
}

// An empty serial number gives the type's own key: type "A" yields <base>\A, and type "A" with
// serial "7" yields <base>\A\7.
QString keyOf(const QString& mtiType, const QString& serialNo)
{
    checkName(mtiType, QStringLiteral("type"), false);
    checkName(serialNo, QStringLiteral("serial number"), true);
    QString key = CMlcService::baseKey() + QLatin1Char('\\') + mtiType;
    if (!serialNo.isEmpty()) key += QLatin1Char('\\') + serialNo;
    return key;
}

// The configured port under the key; nullopt when none is configured.
std::optional<int32_t> portAt(const QString& key)
{
    const std::optional<QVariant> value = platform::Registry::value(platform::HKEY_LOCAL_MACHINE, key, kPort);
    if (!value) return std::nullopt;
    bool ok = false;
    const int32_t port = value->toString().trimmed().toInt(&ok);
    if (!ok)
        com::raise(com::vberr::TypeMismatch, kMlcServiceSource,
            QStringLiteral("The port configured under %1 is not a number: \"%2\"").arg(key, value->toString()));
    // A 0 stored under a serial number therefore does not hide the type's port: FindPort goes on
    // to the type.
    if (port <= 0) return std::nullopt;
    return port;
}
} // namespace

QString CMlcService::baseKey() { return QStringLiteral("Software\\Kelvra\\quorin\\Vendrel\\Instruments"); }

bool CMlcService::FindPort(const QString& mtiType, const QString& serialNo, int32_t& port)
{
    port = 0;
    std::optional<int32_t> found;
    if (!serialNo.isEmpty()) found = portAt(keyOf(mtiType, serialNo));
    if (!found) found = portAt(keyOf(mtiType, QString()));
    if (!found) return false;
    port = *found;
    return true;
}

void CMlcService::SetPort(const QString& mtiType, const QString& serialNo, int32_t port)
{
    // The names are checked even when the port is 0, so a bad name raises before anything is
    // deleted.
    const QString key = keyOf(mtiType, serialNo);
    if (port < 0) com::raise(com::vberr::InvalidProcedureCall, kMlcServiceSource, QStringLiteral("Not a port: %1").arg(port));
    if (port == 0) {
        platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, key, kPort);
        return;
    }
    if (!platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key, kPort, port))
        com::raise(com::vberr::PathFileAccessError, kMlcServiceSource, QStringLiteral("The port could not be written under %1").arg(key));
}
