#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace platform {

// Root keys, with their Windows values.
enum class RootKey : uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};
constexpr int32_t HKEY_CLASSES_ROOT = int32_t(0x80000000u);
constexpr int32_t HKEY_CURRENT_USER = int32_t(0x80000001u);
constexpr int32_t HKEY_LOCAL_MACHINE = int32_t(0x80000002u);

// The registry, kept in a JSON settings file. Values are 32-bit integers (DWORD) or texts.
// The file is QUORIN_REGISTRY when that variable is set, else quorin/registry.json in the
// user's configuration folder; setFilePath() changes it (tests use a temporary file).
// Readers see other processes' changes: the parsed file is kept only while the file on disk is
// the same one (identity, size and times). Every change is a read-modify-write under an exclusive
// lock on PATH.lock, so writers in several processes at once lose nothing; the file is replaced
// atomically. Only regular files are read: a device or a pipe reads as an empty registry and is
// never written. Writers answer false when the change could not be written.
class PLATFORM_EXPORT Registry {
public:
    static QString filePath();
    static void setFilePath(const QString& path);

    static bool keyExists(int32_t root, const QString& key);
    // True when the key exists afterwards.
    static bool createKey(int32_t root, const QString& key);
    // A 32-bit integer (int) or a text (QString); nullopt when the key or value is absent.
    static std::optional<QVariant> value(int32_t root, const QString& key, const QString& name);
    // An int or anything convertible to int is stored as DWORD; everything else as text.
    static bool setValue(int32_t root, const QString& key, const QString& name, const QVariant& value);
    // False when there was no such value or the change could not be written.
    static bool deleteValue(int32_t root, const QString& key, const QString& name);
    // Removes the key and everything below it. True when the key is gone afterwards (also when
    // there was none); false only when the change could not be written.
    static bool deleteKey(int32_t root, const QString& key);
    static QStringList subKeys(int32_t root, const QString& key);
    static QStringList valueNames(int32_t root, const QString& key);

    static QString rootName(int32_t root);
    // How many times this process read the file (a read that found it unchanged does not count).
    static quint64 fileReads();
};

} // namespace platform
