#pragma once

#include "hostapi/IDropDown.h"
#include "platform/PlatformExport.h"

#include <QPointer>

class DropDownWidget;

// The host's drop-down control (ProgID "quorinView.XDropDown"). The object owns its window until
// a container takes it in.
class PLATFORM_EXPORT XDropDown : public com::Object<IDropDown> {
public:
    XDropDown();
    ~XDropDown() override;

    QString Text() override;
    void setText(const QString& text) override;
    bool ReadOnly() override;
    void setReadOnly(bool readOnly) override;
    bool Enabled() override;
    void setEnabled(bool enabled) override;
    void setOnDropButtonClick(std::function<void()> handler) override;
    void setOnChange(std::function<void()> handler) override;
    void setOnKeyDown(std::function<void(int32_t keyCode)> handler) override;
    QWidget* Widget() override;

private:
    DropDownWidget* requireWidget();
    QPointer<DropDownWidget> m_widget;
};
