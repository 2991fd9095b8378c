/*
 * Holds the look of one pane as plain values: the setters only store and the getters hand back
 * what was stored. Nothing here redraws or tells anyone of a change, so whoever shows the pane has
 * to read the values again.
 */
#pragma once

#include "hostapi/IPaneItem.h"
#include "platform/PlatformExport.h"

// The description of one pane of the test-guide content pane (see IPaneItem.h).
class PLATFORM_EXPORT CPaneItem : public com::Object<IPaneItem> {
public:
    int32_t PaneFlags() override { return m_flags; }
    void setPaneFlags(int32_t flags) override { m_flags = flags; }
    int32_t BackColor() override { return m_backColor; }
    void setBackColor(int32_t color) override { m_backColor = color; }
    QPixmap Picture() override { return m_picture; }
    void setPicture(const QPixmap& picture) override { m_picture = picture; }
    QPixmap SmallPicture() override { return m_smallPicture; }
    void setSmallPicture(const QPixmap& picture) override { m_smallPicture = picture; }
    QString Caption() override { return m_caption; }
    void setCaption(const QString& caption) override { m_caption = caption; }

private:
    int32_t m_flags = 0;
    // Button face, as the system gives it.
    int32_t m_backColor = int32_t(0x8000000F);
    // Both pictures are null pixmaps until set; returning them by value is cheap because QPixmap
    // shares its data.
    QPixmap m_picture;
    QPixmap m_smallPicture;
    QString m_caption;
};
