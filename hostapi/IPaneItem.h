#pragma once

#include "HostTypes.h"

#include <QPixmap>

// The description of one pane of the test-guide content pane (class CPaneItem).
class QUORIN_INTERFACE_VISIBILITY IPaneItem : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9985A58D-0F0F-4C2C-B470-03FE3BAF6D7B}")
    // Bits: 1 caption shown on the pane's tab, 2 small picture on the tab, 4 background colour
    // painted, 8 large picture in the pane's title; other bits are kept but mean nothing (255 all).
    virtual int32_t PaneFlags() = 0;
    virtual void setPaneFlags(int32_t flags) = 0;
    // OLE colour &H00BBGGRR (system colours already translated).
    virtual int32_t BackColor() = 0;
    virtual void setBackColor(int32_t color) = 0;
    virtual QPixmap Picture() = 0;
    virtual void setPicture(const QPixmap& picture) = 0;
    virtual QPixmap SmallPicture() = 0;
    virtual void setSmallPicture(const QPixmap& picture) = 0;
    virtual QString Caption() = 0;
    virtual void setCaption(const QString& caption) = 0;
};

inline constexpr com::Guid CLSID_CPaneItem = com::guid("{7EC6C060-29A9-49FB-9061-4164B45F81E0}");
inline const char* const PROGID_CPaneItem = "quorinTGCL2.CPaneItem";
