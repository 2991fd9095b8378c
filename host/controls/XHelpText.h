#pragma once

#include "hostapi/IHelpText.h"
#include "platform/PlatformExport.h"

#include <QPointer>

class QFrame;
class QLabel;

// The host's help-text control (ProgID "quorinView.XHelpText"): an information sign beside a
// wrapped text on a light framed panel.
class PLATFORM_EXPORT XHelpText : public com::Object<IHelpText> {
public:
    XHelpText();
    ~XHelpText() override;

    QString Text() override;
    void setText(const QString& text) override;
    QWidget* Widget() override;

private:
    QPointer<QFrame> m_frame;
    QPointer<QLabel> m_text;
};
