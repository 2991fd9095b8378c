#pragma once

// Attribute readers and writers of the plug-in's XML elements: Booleans as "True"/"False",
// numbers as decimal text. Errors of the host element pass to the caller.

#include "hostapi/HostTypes.h"

namespace MXmlUtils {

void SetAttrBool(const Ptr<IXmlElement>& element, const QString& name, bool value);
// True only for the exact text "True"; a missing or empty "Override" counts as "True".
bool GetAttrBool(const Ptr<IXmlElement>& element, const QString& name);
void SetAttrLong(const Ptr<IXmlElement>& element, const QString& name, int32_t value);
// The leading number of the text rounded half to even; missing or empty gives the default.
int32_t GetAttrLong(const Ptr<IXmlElement>& element, const QString& name, int32_t defaultValue);

// The low 16 bits of a number, as an Integer field stores it.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu)); }

} // namespace MXmlUtils
