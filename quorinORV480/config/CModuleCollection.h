#pragma once

#include "platform/Com.h"
#include "quorinORV480/base/PlugInErrors.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

class CModule;

// The keyed ordered list behind a module setup and a module group: 1-based positions, one unique
// key per entry (the decimal text of the module's ID), insertion at a position, removal by
// position or key. Errors are those of the automation language's collection: 9 for a position
// out of range, 5 for an unknown key, 457 for a key that is already taken. Keys are found by hash,
// so adding n entries costs n steps, not n squared.
class CModuleCollection : public com::Object<com::IUnknown> {
public:
    static constexpr com::HRESULT ErrKeyTaken = plugerr::KeyTaken;

    int32_t count() const { return int32_t(m_entries.size()); }
    // Raises 9 when there is no entry at that position.
    com::Ptr<CModule> item(int32_t position) const;
    // Raises 5 when no entry has that key.
    com::Ptr<CModule> itemByKey(const QString& key) const;
    // The entry with that key, or Nothing.
    com::Ptr<CModule> find(const QString& key) const;
    // 1-based position of the key or of the very object; 0 when absent.
    int32_t indexOfKey(const QString& key) const;
    int32_t indexOf(const com::Ptr<CModule>& module) const;
    QString keyAt(int32_t position) const;

    // Appends; raises 457 when the key is taken (nothing is added).
    void add(const com::Ptr<CModule>& module, const QString& key);
    // Inserts so that the entry stands at that position (count + 1 appends).
    void insertAt(const com::Ptr<CModule>& module, const QString& key, int32_t position);
    void removeAt(int32_t position);
    void removeKey(const QString& key);

    QList<com::Ptr<CModule>> items() const;

private:
    struct Entry {
        QString key;
        com::Ptr<CModule> module;
    };
    // Keys compare without letter case, as the language's collection does.
    static QString folded(const QString& key) { return key.toCaseFolded(); }

    QList<Entry> m_entries;
    QHash<QString, com::Ptr<CModule>> m_byKey; // folded key -> entry
};
