#include "MError.h"

#include "MResources.h"
#include "hostapi/Host.h"

namespace MError {

namespace {
const QString kLibrary = QString::fromLatin1(orv::kLibraryName);
}

QString VtiErrorText(int32_t number)
{
    // The codes are numbered from errVTI_Error; their texts sit at 900 + that offset. Computed in
    // 64 bits so that a foreign number far from the range cannot overflow.
    const int64_t id = 900 + (int64_t(number) - int64_t(errVTI_Error));
    if (id == 907) return QStringLiteral("20922::Instrument is not responding, Please restart the instrument.");
    if (id == 908) return QStringLiteral("20923::The test could not be completed due to a communication error");
    // Only the error ids belong to this lookup; numbers far outside the range must not pick up a
    // template or unit text that happens to sit at that id.
    if (id < 900 || id > 911) return {};
    return MResources::LoadResString(id).value_or(QString());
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
        translated = host::tr(text, QVariantList{placeholder});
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
