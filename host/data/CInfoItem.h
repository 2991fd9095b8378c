/*
 * Holds a name, a value and a key flag that can be changed without checks. CInfoList hands out its
 * own items, so a change made through one shows in the list.
 */
#pragma once

#include "hostapi/IInfoItem.h"

// One field of the module information list.
class CInfoItem : public com::Object<IInfoItem> {
public:
    CInfoItem(QString name, QString value, bool isKey) : m_name(std::move(name)), m_value(std::move(value)), m_isKey(isKey) { }

    QString Name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    QString Value() override { return m_value; }
    void setValue(const QString& value) override { m_value = value; }
    bool IsKey() override { return m_isKey; }
    void setIsKey(bool isKey) override { m_isKey = isKey; }

private:
    QString m_name;
    QString m_value;
    bool m_isKey = false;
};
