#include "Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

QMutex g_mutex;
QString g_path;

// File layout: { "HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480": { "Nomenclature": {"dword": 0} } }
// Key paths are compared without letter case, as the Windows registry does.
QString fullKey(int32_t root, const QString& key)
{
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (k.startsWith(QLatin1Char('\\'))) k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\'))) k.chop(1);
    const QString r = Registry::rootName(root);
    return k.isEmpty() ? r : r + QLatin1Char('\\') + k;
}

QJsonObject readAll()
{
    QFile f(Registry::filePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isObject() ? doc.object() : QJsonObject{};
}

// A file that exists but does not parse is kept beside the new one, so a write never destroys
// settings that a person could still recover by hand.
void keepDamagedFile(const QString& path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    f.close();
    if (bytes.trimmed().isEmpty() || QJsonDocument::fromJson(bytes).isObject()) return;
    const QString copy = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (QFile::copy(path, copy)) qWarning("The registry file %s could not be read; it was kept as %s", qPrintable(path), qPrintable(copy));
}

bool writeAll(const QJsonObject& all)
{
    const QString path = Registry::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    keepDamagedFile(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(all).toJson(QJsonDocument::Indented));
    return f.commit();
}

QString findKey(const QJsonObject& all, const QString& full)
{
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().compare(full, Qt::CaseInsensitive) == 0) return it.key();
    return {};
}

// The stored spelling of a value name; the default value has the empty name.
std::optional<QString> findName(const QJsonObject& values, const QString& name)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    return std::nullopt;
}

} // namespace

QString Registry::rootName(int32_t root)
{
    switch (uint32_t(root)) {
    case 0x80000000u: return QStringLiteral("HKEY_CLASSES_ROOT");
    case 0x80000001u: return QStringLiteral("HKEY_CURRENT_USER");
    case 0x80000002u: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case 0x80000003u: return QStringLiteral("HKEY_USERS");
    default: return QStringLiteral("HKEY_%1").arg(uint32_t(root), 8, 16, QLatin1Char('0'));
    }
}

QString Registry::filePath()
{
    QMutexLocker lock(&g_mutex);
    if (!g_path.isEmpty()) return g_path;
    const QByteArray env = qgetenv("QUORIN_REGISTRY");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quorin/registry.json");
}

void Registry::setFilePath(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_path = path;
}

bool Registry::keyExists(int32_t root, const QString& key)
{
    const QString full = fullKey(root, key);
    const QJsonObject all = readAll();
    if (!findKey(all, full).isEmpty()) return true;
    const QString prefix = full + QLatin1Char('\\');
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

void Registry::createKey(int32_t root, const QString& key)
{
    QJsonObject all = readAll();
    const QString full = fullKey(root, key);
    if (findKey(all, full).isEmpty()) {
        all.insert(full, QJsonObject{});
        writeAll(all);
    }
}

std::optional<QVariant> Registry::value(int32_t root, const QString& key, const QString& name)
{
    const QJsonObject all = readAll();
    const QString k = findKey(all, fullKey(root, key));
    if (k.isEmpty()) return std::nullopt;
    const QJsonObject values = all.value(k).toObject();
    const auto n = findName(values, name);
    if (!n) return std::nullopt;
    const QJsonObject v = values.value(*n).toObject();
    if (v.contains(QLatin1String("dword"))) return QVariant(int(int64_t(v.value(QLatin1String("dword")).toDouble())));
    if (v.contains(QLatin1String("sz"))) return QVariant(v.value(QLatin1String("sz")).toString());
    return std::nullopt;
}

bool Registry::setValue(int32_t root, const QString& key, const QString& name, const QVariant& value)
{
    QJsonObject all = readAll();
    const QString full = fullKey(root, key);
    QString k = findKey(all, full);
    if (k.isEmpty()) k = full;
    QJsonObject values = all.value(k).toObject();
    if (const auto existing = findName(values, name)) values.remove(*existing);
    QJsonObject v;
    const auto type = value.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::Short || type == QMetaType::UShort
        || type == QMetaType::Long || type == QMetaType::LongLong || type == QMetaType::Bool || type == QMetaType::Double
        || type == QMetaType::Float || type == QMetaType::ULongLong || type == QMetaType::ULong) {
        v.insert(QLatin1String("dword"), double(int32_t(value.toLongLong())));
    } else {
        v.insert(QLatin1String("sz"), value.toString());
    }
    values.insert(name, v);
    all.insert(k, values);
    return writeAll(all);
}

bool Registry::deleteValue(int32_t root, const QString& key, const QString& name)
{
    QJsonObject all = readAll();
    const QString k = findKey(all, fullKey(root, key));
    if (k.isEmpty()) return false;
    QJsonObject values = all.value(k).toObject();
    const auto n = findName(values, name);
    if (!n) return false;
    values.remove(*n);
    all.insert(k, values);
    return writeAll(all);
}

bool Registry::deleteKey(int32_t root, const QString& key)
{
    QJsonObject all = readAll();
    const QString full = fullKey(root, key);
    const QString prefix = full + QLatin1Char('\\');
    bool removed = false;
    for (const QString& k : all.keys()) {
        if (k.compare(full, Qt::CaseInsensitive) == 0 || k.startsWith(prefix, Qt::CaseInsensitive)) {
            all.remove(k);
            removed = true;
        }
    }
    return removed && writeAll(all);
}

QStringList Registry::subKeys(int32_t root, const QString& key)
{
    const QJsonObject all = readAll();
    const QString prefix = fullKey(root, key) + QLatin1Char('\\');
    QStringList out;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.key().startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString child = it.key().mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
        bool seen = false;
        for (const QString& s : out) seen = seen || s.compare(child, Qt::CaseInsensitive) == 0;
        if (!seen) out << child;
    }
    return out;
}

QStringList Registry::valueNames(int32_t root, const QString& key)
{
    const QJsonObject all = readAll();
    const QString k = findKey(all, fullKey(root, key));
    return k.isEmpty() ? QStringList{} : all.value(k).toObject().keys();
}

} // namespace platform
