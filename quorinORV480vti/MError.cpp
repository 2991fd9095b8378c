#include "MError.h"

#include "VtiErrorTable.h"
#include "hostapi/Host.h"

namespace MError {

namespace {
const QString kLibrary = QString::fromLatin1(orv::kLibraryName);
}

QString VtiErrorText(int32_t number)
{
    // Only the library's own codes: a number far outside their range must not pick up the text of
    // another table entry (or, through its offset, a template or unit of the string table).
    if (number < errVTI_Error || number > errVTI_WrongFWVer) return {};
    return VtiErrorTable::text(number);
}

QString StreamEndUnansweredText()
{
    return QStringLiteral("20924::The analyzer did not answer the end of its reading stream and may still be measuring: check it "
                          "before you go on. The reading it sent is kept.");
}

void RaiseVtiError(int32_t number, const QString& source, const QString& description, const QVariant& placeholder)
{
    QString text = description;
    if (text.isEmpty()) {
        try {
            text = VtiErrorText(number);
        } catch (...) {
            text.clear();
        }
    }
    QString translated;
    try {
        translated = host::tr(text, QVariantList {placeholder});
    } catch (...) {
        translated.clear();
    }
    com::raise(number, source, translated);
}

void CheckPortStatus(const QString& status, int32_t port)
{
    if (status == QLatin1String("Connected")) return;
    if (status == QLatin1String("Port unavailable")) RaiseVtiError(errVTI_AlreadyOpen, kLibrary, QString(), port);
    if (status == QLatin1String("Port not found")) RaiseVtiError(errVTI_InvalidPort, kLibrary);
    RaiseVtiError(errVTI_Error, kLibrary);
}

} // namespace MError
