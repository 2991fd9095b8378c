#pragma once

#include "hostapi/ITgButton.h"
#include "platform/PlatformExport.h"

#include <QPointer>
#include <QToolButton>

// A button of the test-guide toolbar; the toolbar keeps one per ID. The state lives here, so a
// button whose window is gone still answers.
class PLATFORM_EXPORT CTgButton : public com::Object<ITgButton> {
public:
    CTgButton(int32_t id, QToolButton* button);

    int32_t ID() override { return m_id; }
    QString Caption() override { return m_caption; }
    void setCaption(const QString& caption) override;
    bool Enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;
    bool Value() override { return m_value; }
    void setValue(bool pressed) override;
    bool Visible() override { return m_shown; }

    // Set by the toolbar from its button groups.
    void setShown(bool shown);
    QToolButton* button() const { return m_button; }
    // What the button does, and its key if it has one: the tool tip reads "Caption (key): what".
    void setDescription(const QString& what, const QString& key = {});

private:
    int32_t m_id;
    QPointer<QToolButton> m_button;
    void updateToolTip();

    QString m_caption;
    QString m_what;
    QString m_key;
    bool m_enabled = true;
    bool m_value = false;
    bool m_shown = true;
};
