/*
 * Copies an error's number, source and text out of the last-error record, so that later failures
 * cannot overwrite them.
 */
#include "CErrorBuffer.h"

void CErrorBuffer::Initialize()
{
    com::recordCurrentException();
    Initialize(com::Err::last());
}

void CErrorBuffer::Initialize(const com::Error& error)
{
    Number = error.number();
    Source = error.source();
    Description = error.description();
}

void CErrorBuffer::Raise() const { com::raise(ErrObj()); }

com::Error CErrorBuffer::ErrObj() const { return com::Error(Number, Source, Description); }
