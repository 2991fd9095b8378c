/*
 * Completes folder paths, searches lists with the automation language's equality and turns values
 * into invariant text. IsInList hands the items to variantsEqual in order and stops at the first
 * match. No state is kept between calls.
 */
#include "CUtility.h"

#include "InvariantNumber.h"
#include "platform/Vb.h"

namespace {

// True is -1 as a number.
double numberOf(const QVariant& v)
{
    // QVariant's own conversion turns true into 1, which would make True equal 1 instead of -1.
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}
} // namespace

QString CUtility::PathWithSeparator(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
    return path + QLatin1Char('/');
}

bool CUtility::variantsEqual(const QVariant& a, const QVariant& b)
{
    const bool aEmpty = !a.isValid() || a.isNull();
    const bool bEmpty = !b.isValid() || b.isNull();
    if (aEmpty && bEmpty) return true;
    // Objects are settled before the Empty rules below, so Empty never equals an object.
    if (com::isObject(a) || com::isObject(b)) {
        if (!com::isObject(a) || !com::isObject(b)) return false;
        return com::sameObject(com::objectOf(a), com::objectOf(b));
    }
    const bool aText = a.metaType().id() == QMetaType::QString;
    const bool bText = b.metaType().id() == QMetaType::QString;
    // Empty takes the other side's type: "" as a text, 0 as a number.
    if (aEmpty) return bText ? b.toString().isEmpty() : vb::isNumberVariant(b) && numberOf(b) == 0.0;
    if (bEmpty) return aText ? a.toString().isEmpty() : vb::isNumberVariant(a) && numberOf(a) == 0.0;
    if (aText && bText) return a.toString() == b.toString();
    if (vb::isNumberVariant(a) && vb::isNumberVariant(b)) return numberOf(a) == numberOf(b);
    // What is left, such as the text "1" against the number 1, is unequal.
    return false;
}

bool CUtility::IsInList(const QVariant& value, const QVariantList& list)
{
    for (const QVariant& item : list)
        if (variantsEqual(value, item)) return true;
    return false;
}

QString CUtility::FormatValue(const QVariant& value) { return InvariantNumber::ofVariant(value, Source); }
