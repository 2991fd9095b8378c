#pragma once

#include "HResult.h"
#include "PlatformExport.h"

#include <QString>
#include <exception>
#include <string>

namespace com {

// An automation error: number, source and description. Raised as a C++ exception.
class PLATFORM_EXPORT Error : public std::exception {
public:
    Error() = default;
    Error(HRESULT number, QString source, QString description);

    HRESULT number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    void setSource(const QString& s);

    // "0x8004A462" for object-range numbers, the decimal number for run-time errors.
    QString numberText() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    // The standard description for a run-time error number (e.g. 53 "File not found"), or empty.
    static QString standardDescription(HRESULT number);

private:
    void updateWhat();
    HRESULT m_number = 0;
    QString m_source;
    QString m_description;
    std::string m_what;
};

[[noreturn]] PLATFORM_EXPORT void raise(HRESULT number, const QString& source, const QString& description = {});
[[noreturn]] PLATFORM_EXPORT void raise(const Error& error);

// The automation language's error object: the last error that a skipping statement swallowed.
class PLATFORM_EXPORT Err {
public:
    static const Error& last();
    static HRESULT number();
    static void set(const Error& e);
    static void clear();
};

// Records the exception being handled in Err: automation errors as they are, anything else as
// an unexpected error with its text. Call only inside a catch block.
PLATFORM_EXPORT void recordCurrentException() noexcept;

// Runs one statement the way "errors are skipped statement by statement": an automation error
// (or any other exception) is recorded in Err and swallowed. Returns whether the statement succeeded.
template <class F> bool skip(F&& statement) noexcept
{
    try {
        statement();
        return true;
    } catch (...) {
        recordCurrentException();
    }
    return false;
}

// Evaluates an expression, giving the fallback when it raises (the getter's default).
template <class T, class F> T valueOr(T fallback, F&& expression) noexcept
{
    try {
        return expression();
    } catch (...) {
        recordCurrentException();
    }
    return fallback;
}

// Writes the error last recorded in Err to the trace: the site's label, then its number, source
// and description. Does nothing when the trace is off.
PLATFORM_EXPORT void traceSkipped(const char* site) noexcept;

// skip and valueOr that also leave a line in the trace, naming the site ("CReport::addRow"). The
// bare forms are for sites whose comment says why silence is right there.
template <class F> bool skip(const char* site, F&& statement) noexcept
{
    try {
        statement();
        return true;
    } catch (...) {
        recordCurrentException();
    }
    traceSkipped(site);
    return false;
}

template <class T, class F> T valueOr(const char* site, T fallback, F&& expression) noexcept
{
    try {
        return expression();
    } catch (...) {
        recordCurrentException();
    }
    traceSkipped(site);
    return fallback;
}

// Host-facing entry points let only automation errors escape: anything else becomes one.
template <class F> decltype(auto) guardEntry(const QString& source, F&& body)
{
    try {
        return body();
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        raise(vberr::OutOfMemory, source, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        raise(E_UNEXPECTED, source, QString::fromUtf8(e.what()));
    } catch (...) {
        raise(E_UNEXPECTED, source, QStringLiteral("Unknown exception"));
    }
}

} // namespace com
