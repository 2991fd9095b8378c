#pragma once

#include "host/data/DeviceRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// The device under test as `new`, `edit` and `run` take it, in one syntax: --device KEY=VALUE,
// several pairs after one --device or one pair per --device (KEY one of DeviceRecord's keys).
class DeviceArguments {
public:
    // Rewrites a command's arguments for its parser: each pair that follows a --device stands as
    // --device=KEY=VALUE, and a --device without one as "--device=". A pair is an argument with
    // "=" that does not start with "-"; the first argument after --device is taken as its value
    // when it holds "=", so that a misspelt key is named in the refusal.
    static QStringList normalise(const QStringList& args);

    struct Change {
        const DeviceRecord::Field* field = nullptr;
        QString value; // trimmed; empty clears the field where that is allowed
    };
    // What a command makes of the pairs: new records fields (each needs a value), run changes
    // the document's (an empty value clears one), edit also shows them (a bare --device).
    enum class Use { Record, Change, ChangeOrShow };
    // The changes the --device values name, in order. An unknown key, a key given twice, an empty
    // value for Record and a --device without a pair unless ChangeOrShow are refused: returns
    // false with the reason.
    static bool changes(const QStringList& values, Use use, QList<Change>* out, QString* refusal);
    static void apply(DeviceRecord& device, const QList<Change>& changes);
};
