#pragma once

#include "hostapi/IItemCollEdit.h"
#include "platform/PlatformExport.h"

#include <QMetaObject>
#include <QPointer>

class QTableWidget;
class QTableWidgetItem;

// The host's item-collection editor (ProgID "QuorinView.XItemCollEdit"): a two-column table, the
// field names (never editable) beside their values. A value edited in place goes straight into the
// bound list's item, and ItemChanged tells the events sink which item it was. The object owns its
// widget until a container takes the widget in; a widget destroyed with its container leaves the
// object alive but without a window.
class PLATFORM_EXPORT XItemCollEdit : public com::Object<IItemCollEdit> {
public:
    enum Column { ColName, ColValue, ColumnCount };

    XItemCollEdit();
    ~XItemCollEdit() override;

    void Bind(const Ptr<IInfoList>& list) override;
    Ptr<IInfoList> BoundList() override { return m_list; }
    void Refresh() override;
    bool ReadOnly() override { return m_readOnly; }
    void setReadOnly(bool readOnly) override;
    bool Enabled() override;
    void setEnabled(bool enabled) override;
    int32_t Height() override;
    void setHeight(int32_t twips) override;
    void setEvents(const Ptr<IItemCollEditEvents>& events) override { m_events = events; }
    QWidget* Widget() override;

    QTableWidget* table() const { return m_table; }

private:
    void cellEdited(QTableWidgetItem* cell);
    void applyEditTriggers();

    QPointer<QTableWidget> m_table;
    QMetaObject::Connection m_edited;
    Ptr<IInfoList> m_list;
    Ptr<IItemCollEditEvents> m_events;
    bool m_readOnly = false;
    bool m_filling = false;
};
