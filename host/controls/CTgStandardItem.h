/*
 * Pairs a standard's source with its name; both are set at construction and have no setter, so an
 * entry cannot change while listed.
 */
#pragma once

#include "hostapi/ITgStandardItem.h"
#include "platform/PlatformExport.h"

// A standard of the test-guide toolbar's picker.
class PLATFORM_EXPORT CTgStandardItem : public com::Object<ITgStandardItem> {
public:
    CTgStandardItem(QString source, QString name) : m_source(std::move(source)), m_name(std::move(name)) { }

    QString Source() override { return m_source; }
    QString Name() override { return m_name; }

private:
    QString m_source;
    QString m_name;
};
