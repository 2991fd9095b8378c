/*
 * Keeps a toolbar button's state in the object and copies each change to the widget if that still
 * exists.
 */
#include "CTgButton.h"

CTgButton::CTgButton(int32_t id, QToolButton* button) : m_id(id), m_button(button)
{
    if (m_button) {
        // The widget's own text is the first caption, so Caption answers correctly before anyone
        // sets one.
        m_caption = m_button->text();
        m_button->setCheckable(true);
    }
}

void CTgButton::setCaption(const QString& caption)
{
    m_caption = caption;
    if (m_button) m_button->setText(caption);
    updateToolTip();
}

void CTgButton::setDescription(const QString& what, const QString& key)
{
    m_what = what;
    m_key = key;
    updateToolTip();
}

// Caption "Run", key "F5" and text "starts the test" give "Run (F5): starts the test"; an empty
// key or text drops out with its punctuation.
void CTgButton::updateToolTip()
{
    if (!m_button) return;
    QString tip = m_caption;
    if (!m_key.isEmpty()) tip += QStringLiteral(" (%1)").arg(m_key);
    if (!m_what.isEmpty()) tip += QStringLiteral(": ") + m_what;
    m_button->setToolTip(tip);
}

void CTgButton::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_button) m_button->setEnabled(enabled);
}

void CTgButton::setValue(bool pressed)
{
    m_value = pressed;
    if (m_button) m_button->setChecked(pressed);
}

void CTgButton::setShown(bool shown)
{
    m_shown = shown;
    if (m_button) m_button->setVisible(shown);
}
