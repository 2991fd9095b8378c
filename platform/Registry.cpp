#include "Registry.h"

#include "RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_mutex;
QString g_path;

// A registry file beyond this is no settings file; reading stops there.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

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

// What identifies one version of the file on disk: an atomic replace gives a new inode, an
// in-place edit new times or size.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime {};
    timespec ctime {};
    bool operator==(const FileStamp& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec
            && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileStamp stampOf(const struct stat& st) { return FileStamp {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

struct FileContent {
    bool regular = false; // false: absent, unreadable, or not a regular file
    FileStamp stamp;
    QByteArray bytes;
};

std::atomic<quint64> g_fileReads {0};

// Reads the file without ever blocking on a pipe or reading a device without end.
FileContent readFile(const QString& path)
{
    ++g_fileReads;
    FileContent out;
    const RegularFile::Content file = RegularFile::read(path, kMaxFileBytes);
    if (!file.regular) {
        if (file.error == 0) {
            static QString warned;
            if (warned != path) {
                warned = path;
                qWarning("The registry file %s is not a regular file; it is neither read nor written", qPrintable(path));
            }
        }
        return out;
    }
    out.regular = true;
    out.stamp = stampOf(file.info);
    out.bytes = file.bytes;
    return out;
}

QJsonObject parse(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileBytes) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isObject() ? doc.object() : QJsonObject {};
}

// The last file parsed, kept while the file on disk stays the same: callers ask for one value at
// a time, and parsing the whole file for each would make every lookup cost the file's size.
struct ParsedCache {
    QMutex mutex;
    QString path;
    FileStamp stamp;
    QJsonObject all;
};

ParsedCache& cache()
{
    static ParsedCache c;
    return c;
}

QJsonObject readAll()
{
    const QString path = Registry::filePath();
    ParsedCache& c = cache();
    {
        struct stat st { };
        QMutexLocker lock(&c.mutex);
        if (!c.path.isEmpty() && c.path == path && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && stampOf(st) == c.stamp)
            return c.all;
    }
    const FileContent file = readFile(path);
    if (!file.regular) return {};
    QJsonObject all = parse(file.bytes);
    QMutexLocker lock(&c.mutex);
    c.path = path;
    c.stamp = file.stamp;
    c.all = all;
    return all;
}

// The exclusive lock of one read-modify-write: held on PATH.lock (the registry file itself is
// replaced by every write, so a lock on it would be a lock on a file that is gone). The mutex
// orders the threads of this process, the file lock the processes.
class WriteLock {
public:
    explicit WriteLock(const QString& path) : m_guard(&threadMutex())
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_fd = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~WriteLock()
    {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    static QMutex& threadMutex()
    {
        static QMutex m;
        return m;
    }
    QMutexLocker<QMutex> m_guard;
    int m_fd = -1;
};

// A file that exists but does not parse is kept beside the new one, so a write never destroys
// settings that a person could still recover by hand.
void keepDamagedFile(const QString& path, const FileContent& file)
{
    if (!file.regular || file.bytes.trimmed().isEmpty() || QJsonDocument::fromJson(file.bytes).isObject()) return;
    const QString copy = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (QFile::copy(path, copy)) qWarning("The registry file %s could not be read; it was kept as %s", qPrintable(path), qPrintable(copy));
}

bool writeAll(const QString& path, const FileContent& before, const QJsonObject& all)
{
    const QFileInfo target(path);
    // Renaming a new file over a device or a pipe would destroy it.
    if (target.exists() && !target.isFile()) return false;
    keepDamagedFile(path, before);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Indented);
    // A failed write shows only at the flush; the commit would put the cut file in place.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// One change of the file: read afresh under the lock, changed by edit (which answers whether it
// changed anything), written back. Answers true when a change was written; *failed tells a change
// that could not be made (no lock, an unreadable or odd file, a failed write) from no change.
template <class Edit> bool modify(Edit edit, bool* failed = nullptr)
{
    const QString path = Registry::filePath();
    // A device or a pipe is never written, and gets no lock file beside it either.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (failed) *failed = true;
        return false;
    }
    WriteLock lock(path);
    if (!lock.held()) {
        if (failed) *failed = true;
        return false;
    }
    const FileContent before = readFile(path);
    if (!before.regular && QFileInfo::exists(path)) {
        if (failed) *failed = true;
        return false;
    }
    QJsonObject all = before.regular ? parse(before.bytes) : QJsonObject {};
    if (!edit(all)) return false;
    const bool ok = writeAll(path, before, all);
    if (failed) *failed = !ok;
    return ok;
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

quint64 Registry::fileReads() { return g_fileReads.load(); }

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

bool Registry::createKey(int32_t root, const QString& key)
{
    const QString full = fullKey(root, key);
    bool failed = false;
    modify(
        [&](QJsonObject& all) {
            if (!findKey(all, full).isEmpty()) return false;
            all.insert(full, QJsonObject {});
            return true;
        },
        &failed);
    return !failed && keyExists(root, key);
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

namespace {
QJsonObject valueObject(const QVariant& value)
{
    QJsonObject v;
    const auto type = value.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::Short || type == QMetaType::UShort
        || type == QMetaType::Long || type == QMetaType::LongLong || type == QMetaType::Bool || type == QMetaType::Double
        || type == QMetaType::Float || type == QMetaType::ULongLong || type == QMetaType::ULong) {
        v.insert(QLatin1String("dword"), double(int32_t(value.toLongLong())));
    } else {
        v.insert(QLatin1String("sz"), value.toString());
    }
    return v;
}
} // namespace

bool Registry::setValue(int32_t root, const QString& key, const QString& name, const QVariant& value)
{
    const QString full = fullKey(root, key);
    const QJsonObject v = valueObject(value);
    return modify([&](QJsonObject& all) {
        QString k = findKey(all, full);
        if (k.isEmpty()) k = full;
        QJsonObject values = all.value(k).toObject();
        if (const auto existing = findName(values, name)) values.remove(*existing);
        values.insert(name, v);
        all.insert(k, values);
        return true;
    });
}

bool Registry::deleteValue(int32_t root, const QString& key, const QString& name)
{
    const QString full = fullKey(root, key);
    return modify([&](QJsonObject& all) {
        const QString k = findKey(all, full);
        if (k.isEmpty()) return false;
        QJsonObject values = all.value(k).toObject();
        const auto n = findName(values, name);
        if (!n) return false;
        values.remove(*n);
        all.insert(k, values);
        return true;
    });
}

bool Registry::deleteKey(int32_t root, const QString& key)
{
    const QString full = fullKey(root, key);
    const QString prefix = full + QLatin1Char('\\');
    bool failed = false;
    modify(
        [&](QJsonObject& all) {
            bool removed = false;
            for (const QString& k : all.keys()) {
                if (k.compare(full, Qt::CaseInsensitive) == 0 || k.startsWith(prefix, Qt::CaseInsensitive)) {
                    all.remove(k);
                    removed = true;
                }
            }
            return removed;
        },
        &failed);
    return !failed;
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
    return k.isEmpty() ? QStringList {} : all.value(k).toObject().keys();
}

} // namespace platform
