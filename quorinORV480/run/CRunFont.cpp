/*
 * Builds a QFont whose family list Qt tries in order, keeping fractional sizes such as 8.25.
 */
#include "CRunFont.h"

#include <QStringList>

QFont CRunFont::font(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setFamilies({family, QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
