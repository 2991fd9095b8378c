#include "MGlobalVTI.h"

#include <QStringList>
#include <array>

namespace MGlobalVTI {

QString LeadName(int16_t lead)
{
    static const std::array<const char*, 11> names = {"ALL", "RA", "LL", "LA", "RL", "V1", "V2", "V3", "V4", "V5", "V6"};
    if (lead < 0 || lead > 10) return {};
    return QString::fromLatin1(names[size_t(lead)]);
}

QString JoinLeadNames(const QList<int16_t>& leads, int16_t exclude)
{
    QStringList parts;
    for (int16_t lead : leads)
        if (lead != exclude) parts << LeadName(lead);
    return parts.join(QLatin1Char(','));
}

} // namespace MGlobalVTI
