/*
 * Keeps the font's earlier value for blank names and NaN sizes, which std::clamp would let
 * through.
 */
#include "CReportFont.h"

#include <algorithm>
#include <cmath>

void CReportFont::setName(const QString& name)
{
    if (!name.trimmed().isEmpty()) m_spec.name = name.trimmed();
}

void CReportFont::setSize(double points)
{
    if (std::isnan(points)) return;
    m_spec.size = std::clamp(points, 1.0, 400.0);
}
