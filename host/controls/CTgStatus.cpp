/*
 * Keeps the status text and result code and mirrors them to two labels, either of which may be
 * gone while the object still answers.
 */
#include "CTgStatus.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <iterator>

// Going through setResult puts the result label into its empty, hidden state from the start.
CTgStatus::CTgStatus(QLabel* text, QLabel* result) : m_textLabel(text), m_resultLabel(result) { setResult(TGRESULT_NONE); }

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
    // By indicator code, TGRESULT_NONE to TGRESULT_INCOMPLETE.
    static const Look looks[] = {
        {"", ""},
        {"PASSED", "background:#2e7d32;color:white;font-weight:bold;"},
        {"FAILED", "background:#c62828;color:white;font-weight:bold;"},
        {"N/A", "background:#757575;color:white;font-weight:bold;"},
        {"NOT JUDGED", "background:#f9a825;color:black;font-weight:bold;"},
        {"STOPPED", "background:#455a64;color:white;font-weight:bold;"},
        {"INCOMPLETE", "background:#6d4c41;color:white;font-weight:bold;"},
    };
    // The code is the index into the table, so the order of the entries matters. A code outside
    // it, such as -1 or 7, looks like no result, though Result still returns it as given.
    const Look& look = (status >= TGRESULT_NONE && status < int32_t(std::size(looks))) ? looks[status] : looks[TGRESULT_NONE];
    m_resultLabel->setText(QString::fromLatin1(look.text));
    m_resultLabel->setStyleSheet(QString::fromLatin1(look.style));
    // Wide enough for the whole word in bold ("NOT JUDGED", "INCOMPLETE").
    QFont bold = m_resultLabel->font();
    bold.setBold(true);
    // The bold comes from the style sheet, so a bold copy of the font is measured; 12 pixels are
    // added, and short words still get 60.
    m_resultLabel->setMinimumWidth(std::max(60, QFontMetrics(bold).horizontalAdvance(m_resultLabel->text()) + 12));
    m_resultLabel->setVisible(look.text[0] != '\0');
}
