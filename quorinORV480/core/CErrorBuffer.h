#pragma once

#include "platform/ComError.h"

// A snapshot of an error, kept while other calls (that may fail themselves) run, and raised again
// or handed to the error service afterwards.
class CErrorBuffer {
public:
    int32_t Number = 0;
    QString Source;
    QString Description;

    // Copies the error being handled. Inside a catch block only; anything that is not an
    // automation error is kept as an unexpected error with its text.
    void Initialize();
    void Initialize(const com::Error& error);
    // Raises the stored error again.
    [[noreturn]] void Raise() const;
    // The stored error as an error object.
    com::Error ErrObj() const;
};
