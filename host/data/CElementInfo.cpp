/*
 * Sets test type and parameter as a pair, and copies another info object through its interface's
 * getters; a null source gives an object with four empty texts.
 */
#include "CElementInfo.h"

void CElementInfo::SetTypeParameter(const QString& type, const QString& parameter)
{
    m_type = type;
    m_parameter = parameter;
}

Ptr<CElementInfo> CElementInfo::copyOf(const Ptr<IElementInfo>& source)
{
    Ptr<CElementInfo> copy = com::make<CElementInfo>();
    if (source) {
        copy->m_name = source->Name();
        copy->m_description = source->Description();
        copy->m_type = source->TestType();
        copy->m_parameter = source->Parameter();
    }
    return copy;
}
