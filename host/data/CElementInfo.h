#pragma once

#include "HostDataExport.h"
#include "hostapi/IElementInfo.h"

// The texts the host shows for an element: name, description, test type and parameter.
class HOSTDATA_EXPORT CElementInfo : public com::Object<IElementInfo> {
public:
    QString Name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    QString Description() override { return m_description; }
    void setDescription(const QString& text) override { m_description = text; }
    QString TestType() override { return m_type; }
    QString Parameter() override { return m_parameter; }
    void SetTypeParameter(const QString& type, const QString& parameter) override;

    // A new info object with the texts of source (any implementation of IElementInfo).
    static Ptr<CElementInfo> copyOf(const Ptr<IElementInfo>& source);

private:
    QString m_name;
    QString m_description;
    QString m_type;
    QString m_parameter;
};
