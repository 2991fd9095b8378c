#pragma once

#include "HostTypes.h"

class IInfoItem;
class IInfoList;

// Receives the item-collection editor's events.
class QUORIN_INTERFACE_VISIBILITY IItemCollEditEvents : public com::IUnknown {
public:
    COM_INTERFACE_ID("{3C1B8E52-7A0D-4E41-9F6B-52D0C8A1E7B3}")
    // The user changed the value of this item (already written into the item).
    virtual void ItemChanged(const Ptr<IInfoItem>& item) = 0;
};

// The host's item-collection editor (ProgID "QuorinView.XItemCollEdit"): one row per field of a
// module information list, the field's name beside its value; the values are edited in place and
// written straight into the bound list's items.
class QUORIN_INTERFACE_VISIBILITY IItemCollEdit : public com::IUnknown {
public:
    COM_INTERFACE_ID("{5E7A2F1C-0B84-4B6D-A3C9-1D6E4F2B8A90}")
    // Shows the fields of the list (Nothing shows none); the list itself is edited, not a copy.
    virtual void Bind(const Ptr<IInfoList>& list) = 0;
    virtual Ptr<IInfoList> BoundList() = 0;
    // Reads names and values of the bound list again.
    virtual void Refresh() = 0;
    // Read-only: the values can be seen and selected but not edited.
    virtual bool ReadOnly() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool Enabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Height in twips.
    virtual int32_t Height() = 0;
    virtual void setHeight(int32_t twips) = 0;
    // The sink of ItemChanged (one; Nothing disconnects).
    virtual void setEvents(const Ptr<IItemCollEditEvents>& events) = 0;
    // The editor's widget (its window handle); a container takes it in as a child.
    virtual QWidget* Widget() = 0;
};

inline constexpr com::Guid CLSID_XItemCollEdit = com::guid("{A2D54B7E-61C3-4F08-8E1A-C9B3F7D20E65}");
inline const char* const PROGID_XItemCollEdit = "QuorinView.XItemCollEdit";
