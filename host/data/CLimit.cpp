/*
 * Holds the texts of a limit and its two optional values. Each setter calls beforeEdit ahead of
 * its change, because clones may still share this object and must take their copies while the old
 * content is there. Value access goes through slot, which checks the index.
 */
#include "CLimit.h"

#include "StandardsSnapshot.h"

#include <cmath>

CLimit::CLimit(const QString& key, const QString& caption, const QString& unit) : m_key(key), m_caption(caption), m_unit(unit) { }

void CLimit::beforeEdit()
{
    if (m_snapshot) m_snapshot->release();
}

void CLimit::setCaption(const QString& caption)
{
    beforeEdit();
    m_caption = caption;
}

void CLimit::setUnit(const QString& unit)
{
    beforeEdit();
    m_unit = unit;
}

// The reference points into the object's own array, so it stays valid across beforeEdit in the
// callers.
std::optional<float>& CLimit::slot(int32_t which)
{
    if (which != LIMIT_UPPER && which != LIMIT_LOWER)
        com::raise(com::vberr::InvalidProcedureCall, QStringLiteral("CLimit"),
            QStringLiteral("A limit has the values 0 (upper) and 1 (lower), not %1").arg(which));
    return m_values[size_t(which)];
}

// A stored 0 and an absent value both read as 0; HasValue tells them apart.
float CLimit::Value(int32_t which)
{
    const std::optional<float>& v = slot(which);
    return v.value_or(0.0f);
}

bool CLimit::HasValue(int32_t which) { return slot(which).has_value(); }

void CLimit::SetValue(int32_t which, float value)
{
    std::optional<float>& v = slot(which);
    if (!std::isfinite(value))
        com::raise(com::vberr::InvalidProcedureCall, QStringLiteral("CLimit"), QStringLiteral("A limit value must be a finite number"));
    // Reached only after both checks, so a rejected call does not make the clones copy.
    beforeEdit();
    v = value;
}

void CLimit::ClearValue(int32_t which)
{
    std::optional<float>& v = slot(which);
    beforeEdit();
    v.reset();
}

// The source must not be null. Absent values stay absent instead of becoming 0.
Ptr<CLimit> CLimit::copyOf(const Ptr<ILimit>& source)
{
    Ptr<CLimit> copy = com::make<CLimit>(source->Key(), source->Caption(), source->Unit());
    for (int32_t which : {LIMIT_UPPER, LIMIT_LOWER})
        if (source->HasValue(which)) copy->m_values[size_t(which)] = source->Value(which);
    return copy;
}
