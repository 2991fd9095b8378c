#pragma once

#include "hostapi/ITestGuideSettingsView.h"
#include "platform/PlatformExport.h"

#include <QPointer>
#include <memory>

class QWidget;

// The host's test-guide settings control (ProgID "quorinView.XTestGuideSettings"): a check box
// "Show instruction" with the instruction text, and a check box "Continue after" with the delay in
// seconds. Every edit goes straight into the bound settings object and raises the change event;
// what Bind shows raises nothing.
class PLATFORM_EXPORT XTestGuideSettings : public com::Object<ITestGuideSettingsView> {
public:
    XTestGuideSettings();
    ~XTestGuideSettings() override;

    void Bind(const Ptr<ITestGuideSettings>& settings) override;
    Ptr<ITestGuideSettings> Settings() override;
    bool ReadOnly() override;
    void setReadOnly(bool readOnly) override;
    void setOnChange(std::function<void()> handler) override;
    QWidget* Widget() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
    QPointer<QWidget> m_widget;
};
