#pragma once

// The fonts of the run windows by their design names (Verdana, Tahoma, Arial), falling back to a
// condensed sans face where those are missing, so that texts keep about their design width.

#include <QFont>

class CRunFont {
public:
    static QFont font(const QString& family, double points, bool bold = false);
};
