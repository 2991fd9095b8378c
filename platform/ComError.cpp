/*
 * Builds the automation errors that travel as C++ exceptions and remembers, per thread, the last
 * one that was swallowed. raise throws an Error; a catch block such as the one in skip calls
 * recordCurrentException, which stores it in t_last, where Err and traceSkipped read it. A later
 * success does not empty that slot: it keeps its error until Err::set or Err::clear replaces it.
 */
#include "ComError.h"
#include "Trace.h"

#include <QHash>

namespace com {

Error::Error(HRESULT number, QString source, QString description) :
    m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    // A number that is not in the table leaves the description empty.
    if (m_description.isEmpty()) m_description = standardDescription(number);
    updateWhat();
}

void Error::setSource(const QString& s)
{
    m_source = s;
    // what() hands out the buffer of m_what, so the text is rebuilt with each change; a pointer
    // taken from what() earlier must not be used afterwards.
    updateWhat();
}

QString Error::numberText() const
{
    // The cast prints the bit pattern instead of a negative number: E_FAIL gives "0x80004005",
    // while 53 gives "53". toUpper also raises the prefix, which the replace then restores.
    if (m_number < 0 || m_number > 0xFFFF)
        return QStringLiteral("0x%1")
            .arg(uint32_t(m_number), 8, 16, QLatin1Char('0'))
            .toUpper()
            .replace(QLatin1String("0X"), QLatin1String("0x"));
    return QString::number(m_number);
}

// The three-argument arg fills its places in one pass, so a "%1" inside the source or description
// stays literal.
void Error::updateWhat() { m_what = QStringLiteral("%1 (%2): %3").arg(numberText(), m_source, m_description).toStdString(); }

QString Error::standardDescription(HRESULT number)
{
    static const QHash<HRESULT, QString> texts = {
        {vberr::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument")},
        {vberr::Overflow, QStringLiteral("Overflow")},
        {vberr::OutOfMemory, QStringLiteral("Out of memory")},
        {vberr::SubscriptOutOfRange, QStringLiteral("Subscript out of range")},
        {vberr::TypeMismatch, QStringLiteral("Type mismatch")},
        {vberr::BadFileNameOrNumber, QStringLiteral("Bad file name or number")},
        {vberr::FileNotFound, QStringLiteral("File not found")},
        {vberr::BadFileMode, QStringLiteral("Bad file mode")},
        {vberr::FileAlreadyOpen, QStringLiteral("File already open")},
        {vberr::DeviceIOError, QStringLiteral("Device I/O error")},
        {vberr::FileAlreadyExists, QStringLiteral("File already exists")},
        {vberr::DiskFull, QStringLiteral("Disk full")},
        {vberr::InputPastEndOfFile, QStringLiteral("Input past end of file")},
        {vberr::TooManyFiles, QStringLiteral("Too many files")},
        {vberr::DeviceUnavailable, QStringLiteral("Device unavailable")},
        {vberr::PermissionDenied, QStringLiteral("Permission denied")},
        {vberr::DiskNotReady, QStringLiteral("Disk not ready")},
        {vberr::PathFileAccessError, QStringLiteral("Path/File access error")},
        {vberr::PathNotFound, QStringLiteral("Path not found")},
        {vberr::ObjectNotSet, QStringLiteral("Object variable or With block variable not set")},
        {vberr::ObjectRequired, QStringLiteral("Object required")},
        {vberr::ObjectDoesNotSupportMethod, QStringLiteral("Object doesn't support this property or method")},
        {E_NOINTERFACE, QStringLiteral("No such interface supported")},
        {E_FAIL, QStringLiteral("Unspecified error")},
        {E_UNEXPECTED, QStringLiteral("Catastrophic failure")},
        {REGDB_E_CLASSNOTREG, QStringLiteral("Class not registered")},
        {CLASS_E_CLASSNOTAVAILABLE, QStringLiteral("Class not available")},
        {CO_E_CLASSSTRING, QStringLiteral("Invalid class string")},
    };
    // value gives a null QString for an unlisted number, which the constructor keeps as an empty
    // description.
    return texts.value(number);
}

void raise(HRESULT number, const QString& source, const QString& description) { throw Error(number, source, description); }

void raise(const Error& error) { throw error; }

namespace {
// One slot per thread, so an error skipped on one thread is not visible on another. It starts with
// number 0.
thread_local Error t_last;
}

// Refers to the live slot: the next set or clear on this thread changes what the caller sees, so
// copy the Error to keep it.
const Error& Err::last() { return t_last; }
HRESULT Err::number() { return t_last.number(); }
void Err::set(const Error& e) { t_last = e; }
void Err::clear() { t_last = Error(); }

void traceSkipped(const char* site) noexcept
{
    try {
        // Tested first so that no text is put together while the trace is off.
        if (!platform::Trace::enabled()) return;
        const Error& e = t_last;
        platform::Trace::line(
            QStringLiteral("Skipped error at %1: %2 (%3): %4").arg(QString::fromUtf8(site), e.numberText(), e.source(), e.description()));
    } catch (...) {
        // The trace is a diagnostic aid: failing to write it must not turn a skipped error into a raised one.
    }
}

void recordCurrentException() noexcept
{
    try {
        // Rethrows the exception being handled to sort it by type. With none in flight, this
        // statement would end the program through std::terminate.
        throw;
    } catch (const Error& e) {
        // Error derives from std::exception, so its handler must come first; otherwise its number
        // and source would be replaced by E_UNEXPECTED and "C++".
        Err::set(e);
    } catch (const std::exception& e) {
        Err::set(Error(E_UNEXPECTED, QStringLiteral("C++"), QString::fromUtf8(e.what())));
    } catch (...) {
        Err::set(Error(E_UNEXPECTED, QStringLiteral("C++"), QStringLiteral("Unknown exception")));
    }
}

} // namespace com
