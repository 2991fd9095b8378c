#pragma once

#include "hostapi/ITgStatus.h"
#include "platform/PlatformExport.h"

#include <QLabel>
#include <QPointer>

// The status line and result indicator of the test-guide toolbar.
class PLATFORM_EXPORT CTgStatus : public com::Object<ITgStatus> {
public:
    CTgStatus(QLabel* text, QLabel* result);

    QString Text() override { return m_text; }
    void setText(const QString& text) override;
    int32_t Result() override { return m_result; }
    // 0 to 3; any other value shows nothing, as 0 does.
    void setResult(int32_t status) override;

private:
    QPointer<QLabel> m_textLabel;
    QPointer<QLabel> m_resultLabel;
    QString m_text;
    int32_t m_result = 0;
};
