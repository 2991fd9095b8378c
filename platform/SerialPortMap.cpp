/*
 * Translates between port numbers and devices from two sources, the environment and the registry,
 * with the environment winning. A lookup by number asks for that one entry, while a lookup by
 * device searches a merged map built afresh each time. A new assignment goes into the environment
 * and not the registry file, where later lookups in both directions find it.
 */
#include "SerialPortMap.h"

#include "Registry.h"

#include <QFileInfo>
#include <QMap>

namespace platform {

namespace {

// Two names of one device: the same text, or the same file once links are resolved.
bool sameDevice(const QString& a, const QString& b)
{
    if (a == b) return true;
    // The canonical path is empty for a file that does not exist; without the check below, two
    // different missing devices would count as one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Every mapped number with its device, reading the registry once.
QMap<int, QString> allMappings()
{
    QMap<int, QString> m;
    const QString key = SerialPortMap::registryKey();
    for (const QString& name : Registry::valueNames(HKEY_LOCAL_MACHINE, key)) {
        if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int n = name.mid(3).toInt(&ok);
        if (!ok || n < SerialPortMap::kFirstPort || n > SerialPortMap::kLastPort) continue;
        const auto v = Registry::value(HKEY_LOCAL_MACHINE, key, name);
        if (v && v->metaType().id() == QMetaType::QString && !v->toString().trimmed().isEmpty()) m.insert(n, v->toString().trimmed());
    }
    // This pass must come second, because insert replaces an entry: with both set, QUORIN_PORT_3
    // overrides the registry's COM3.
    for (int n = SerialPortMap::kFirstPort; n <= SerialPortMap::kLastPort; ++n) {
        const QString fromEnv = qEnvironmentVariable(SerialPortMap::environmentName(n).toLatin1().constData());
        if (!fromEnv.isEmpty()) m.insert(n, fromEnv);
    }
    return m;
}

} // namespace

QString SerialPortMap::registryKey() { return QStringLiteral("Software\\Kelvra\\quorin\\ORV480\\Ports"); }

QString SerialPortMap::environmentName(int port) { return QStringLiteral("QUORIN_PORT_%1").arg(port); }

QString SerialPortMap::devicePath(int port)
{
    if (port < kFirstPort || port > kLastPort) return {};
    const QString fromEnv = qEnvironmentVariable(environmentName(port).toLatin1().constData());
    if (!fromEnv.isEmpty()) return fromEnv;
    const auto v = Registry::value(HKEY_LOCAL_MACHINE, registryKey(), QStringLiteral("COM%1").arg(port));
    if (v && v->metaType().id() == QMetaType::QString) return v->toString().trimmed();
    return {};
}

int SerialPortMap::portNumber(const QString& device)
{
    if (device.isEmpty()) return 0;
    const QMap<int, QString> m = allMappings();
    // QMap iterates in ascending key order, so a device mapped to both 3 and 7 answers 3.
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (sameDevice(it.value(), device)) return it.key();
    return 0;
}

int SerialPortMap::assign(const QString& device)
{
    if (device.isEmpty()) return 0;
    // Zero lies below kFirstPort, so it can mean "not mapped" and fall through to the search for a
    // free number.
    if (const int n = portNumber(device)) return n;
    const QMap<int, QString> m = allMappings();
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        if (m.contains(n)) continue;
        qputenv(environmentName(n).toLatin1().constData(), device.toLocal8Bit());
        return n;
    }
    return 0;
}

} // namespace platform
