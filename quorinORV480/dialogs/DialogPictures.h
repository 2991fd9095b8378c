#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures of the dialogs' image lists, drawn at their design sizes.
namespace DialogPictures {

// The settings trees' check and option pictures by key: "chk:off", "chk:on", "opt:off", "opt:on",
// each also with ":gray"; and the header pictures "fld:opt", "fld:pwr", "fld:tg", "fld:blue".
// An unknown key gives an empty picture.
QPixmap picture(const QString& key);
// The module filter's "XMF:FILTER" (14 x 11) and the toolbar pictures "add" and "del" (16 x 16).
QPixmap filterIcon();
QIcon toolbarIcon(const QString& key);
// The class symbols of the two nomenclatures: IEC (B, BF, CF) and AAMI (non-isolated, isolated).
QPixmap nomenclatureSymbols(int nomenclature);

} // namespace DialogPictures
