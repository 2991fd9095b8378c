#include "CTgStatus.h"

CTgStatus::CTgStatus(QLabel* text, QLabel* result) : m_textLabel(text), m_resultLabel(result)
{
    setResult(0);
}

void CTgStatus::setText(const QString& text)
{
    m_text = text;
    if (!m_textLabel) return;
    m_textLabel->setText(text);
    m_textLabel->setToolTip(text);
}

void CTgStatus::setResult(int32_t status)
{
    m_result = status;
    if (!m_resultLabel) return;
    struct Look {
        const char* text;
        const char* style;
    };
    static const Look looks[] = {
        {"", ""},
        {"PASSED", "background:#2e7d32;color:white;font-weight:bold;"},
        {"FAILED", "background:#c62828;color:white;font-weight:bold;"},
        {"N/A", "background:#757575;color:white;font-weight:bold;"},
    };
    const Look& look = (status >= 0 && status <= 3) ? looks[status] : looks[0];
    m_resultLabel->setText(QString::fromLatin1(look.text));
    m_resultLabel->setStyleSheet(QString::fromLatin1(look.style));
    m_resultLabel->setVisible(look.text[0] != '\0');
}
