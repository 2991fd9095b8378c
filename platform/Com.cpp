/*
 * Object references travel in variants under the exact metatype Unknown, and a variant of another
 * type reads back as an empty pointer.
 */
#include "Com.h"

#include <QVariant>

namespace com {

QVariant toVariant(const Unknown& object) { return QVariant::fromValue(object); }

Unknown objectOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Unknown>()) return value.value<Unknown>();
    return {};
}

bool isObject(const QVariant& value) { return value.metaType() == QMetaType::fromType<Unknown>(); }

} // namespace com
