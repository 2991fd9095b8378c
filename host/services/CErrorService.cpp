/*
 * Turns an error number and its values into a description and raises both as an error, or raises a
 * copy of an existing error under a new source.
 */
#include "CErrorService.h"

#include "HostErrorTexts.h"
#include "LanguageTable.h"
#include "platform/Vb.h"

#include <QStringList>

namespace {

QString errorValueText(const QVariant& v)
{
    if (com::isObject(v)) return QStringLiteral("(object)");
    // A value with no text form shows as empty: reporting an error must not fail on its details.
    return com::valueOr(QString(), [&] { return vb::cStr(v); });
}

} // namespace

QString CErrorService::describe(const QString& plugInId, int32_t number, const QVariantList& values)
{
    QString text = HostErrorTexts::text(number);
    if (text.isEmpty()) text = com::Error::standardDescription(number);
    if (text.isEmpty()) {
        // Unsigned, so that a negative number shows its bits and no minus sign: -2147467259 reads
        // 0x80004005.
        const QString hex = QStringLiteral("0x%1").arg(QString::number(uint32_t(number), 16).toUpper());
        text = plugInId.isEmpty() ? QStringLiteral("Error %1").arg(hex) : QStringLiteral("Error %1 of the plug-in %2").arg(hex, plugInId);
    }
    if (values.isEmpty()) return text;

    if (text.contains(QLatin1String("%%"))) return LanguageTable::fill(text, values);
    // Without placeholders the values 3 and an object turn "Text" into "Text (3, (object))".
    QStringList parts;
    for (const QVariant& v : values) parts << errorValueText(v);
    return QStringLiteral("%1 (%2)").arg(text, parts.join(QStringLiteral(", ")));
}

void CErrorService::RaiseHostError(const QString& plugInId, int32_t number, const QString& source, int32_t, const QVariantList& optional)
{
    com::raise(number, source, describe(plugInId, number, optional));
}

void CErrorService::RaiseErrObject(const com::Error& error, const QString& source)
{
    // The caller's error is const and keeps its source; the copy carries the new one.
    com::Error passed = error;
    passed.setSource(source);
    com::raise(passed);
}

QString CErrorService::HostErrorText(int32_t number) { return HostErrorTexts::text(number); }
