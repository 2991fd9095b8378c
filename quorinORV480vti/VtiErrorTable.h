#pragma once

// Every error number the instrument library raises, with its text, in one place: the library's
// own codes (EOrvVtiErrors__), the wireless connector's, and the analyzer's error replies ("!NN").
// Texts are language id texts (the host's language service translates them) where the operator
// reads them; the connector's are plain, since its errors are never shown.

#include "OrvTypeLib.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

class QUORIN_VTI_EXPORT VtiErrorTable {
public:
    struct Entry {
        int32_t number;
        const char* name;
        int resourceId; // the string-table id of the text, or 0
        const char* text; // the text itself when it is not a resource, or nullptr
        // No text of its own: the raiser gives the description (or there is none to give, as for
        // the operator's stop).
        bool describedByRaiser;
    };

    static const std::vector<Entry>& entries();
    static const Entry* find(int32_t number);
    static const Entry* find(const QString& name);
    // The untranslated text of a code; empty for a code without one and for a number not in the table.
    static QString text(int32_t number);

    // The analyzer's text for its error reply "!NN" (a language id text), or empty.
    static QString analyzerText(int code);
    static QList<int> analyzerCodes();
};
