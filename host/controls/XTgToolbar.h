#pragma once

#include "hostapi/ITgToolbar.h"
#include "platform/PlatformExport.h"

#include <QHash>
#include <QList>
#include <QPointer>

class CTgBusy;
class CTgButton;
class CTgStatus;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class TgToolbarWidget;

// The host's test-guide toolbar (see ITgToolbar.h). The object owns its window until a form takes
// it in; a window destroyed with its form leaves the object answering from its stored state.
class PLATFORM_EXPORT XTgToolbar : public com::Object<ITgToolbar> {
public:
    XTgToolbar();
    ~XTgToolbar() override;

    void SetButtonGroups(int32_t shown, int32_t enabled) override;
    Ptr<ITgButton> AddButton(int32_t id, const QString& caption) override;
    void ConfigureButton(int32_t id, int16_t image, int32_t style) override;
    void SetTestElement(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& setup) override;
    void ShowContextMenu() override;
    Ptr<ITgStandardItem> SelectedStandard() override;
    bool SelectStandard(const QString& source, const QString& name) override;
    Ptr<ITgButton> Button(int32_t id) override;
    Ptr<ITgStatus> Status() override;
    Ptr<ITgBusy> Busy() override;
    int32_t Height() override;
    QWidget* hWnd() override;
    void setEvents(ITgToolbarEvents* events) override { m_events = events; }

    // Clicks the button as the operator does (mouse: flag is the button's pressed state).
    void click(int32_t id);
    // The go key (F5): the play button clicked with the flag set.
    void pressGoKey();
    // The menu of the last ShowContextMenu (tests look at it).
    QMenu* contextMenu() const { return m_menu; }

private:
    struct Standard {
        QString source;
        QString name;
    };

    Ptr<CTgButton> addButton(int32_t id, const QString& caption, int insertAt);
    void raiseClick(int32_t id, bool flag);
    void pickStandard(int index);

    QPointer<TgToolbarWidget> m_widget;
    QHBoxLayout* m_buttonRow = nullptr;
    QHBoxLayout* m_rightRow = nullptr;
    QPointer<QComboBox> m_standards;
    QPointer<QLabel> m_elementName;
    QPointer<QMenu> m_menu;
    QHash<int32_t, Ptr<CTgButton>> m_buttons;
    Ptr<CTgStatus> m_status;
    Ptr<CTgBusy> m_busy;
    QList<Standard> m_standardList;
    ITgToolbarEvents* m_events = nullptr;
};
