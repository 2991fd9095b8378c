#pragma once

#include "hostapi/IUtility.h"
#include "platform/PlatformExport.h"

// The utility object.
class PLATFORM_EXPORT CUtility : public com::Object<IUtility> {
public:
    static inline const QString Source = QStringLiteral("Quorin.Utility");

    // An empty path stays empty (the current folder), never becoming the root folder.
    QString PathWithSeparator(const QString& path) override;
    // Equality as the automation language's "=" on two Variants: numbers by value, texts exactly
    // (letter case counts), a number never equals a text, Empty equals 0 and the empty text;
    // objects by identity.
    bool IsInList(const QVariant& value, const QVariantList& list) override;
    // InvariantNumber::ofVariant.
    QString FormatValue(const QVariant& value) override;

    static bool variantsEqual(const QVariant& a, const QVariant& b);
};
