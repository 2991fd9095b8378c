/*
 * Declares a tabbed pane that shows controls it does not own, next to pages it creates itself.
 * Widgets are held in QPointers because a form may destroy them first; the accessors then give
 * null or stored values instead of a dangling pointer.
 */
#pragma once

#include "hostapi/ITestSetup.h"
#include "hostapi/ITgContentPane.h"
#include "platform/PlatformExport.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QSplitter;
class QTabWidget;

// The host's test-guide content pane (see ITgContentPane.h). The object owns its window until a
// form takes it in (AttachForm).
class PLATFORM_EXPORT XTgContentPane : public com::Object<ITgContentPane> {
public:
    XTgContentPane();
    ~XTgContentPane() override;

    void SetTestElement(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& setup) override;
    QWidget* MainControl() override { return m_main; }
    void setMainControl(QWidget* control) override;
    QWidget* SideControl() override { return m_side; }
    void setSideControl(QWidget* control) override;
    QString SplitterCaption() override { return m_splitterCaption; }
    void setSplitterCaption(const QString& caption) override;
    int32_t AddPane(const Ptr<IPaneItem>& item, QWidget* control) override;
    // Leaves out the splitter tab, so this is also the highest index SelectPane accepts.
    int32_t PaneCount() override { return int32_t(m_panes.size()); }
    void SelectPane(int32_t index) override;
    int32_t SelectedPane() override;
    void AttachForm(QWidget* form) override;
    void DetachForm(QWidget* form) override;
    void Clear() override;
    QWidget* hWnd() override { return m_widget; }
    void setEvents(ITgContentPaneEvents* events) override { m_events = events; }

    // The setup given with the element (the host's use).
    Ptr<ITestSetup> testSetup() const { return m_setup; }

private:
    struct Pane {
        Ptr<IPaneItem> item;
        // Created by AddPane and deleted by Clear; the control below is handed back instead.
        QPointer<QWidget> page;
        QPointer<QWidget> control;
    };

    QWidget* requireWidget();
    void takeOut(QWidget* control);
    void tabChanged(int index);

    QPointer<QWidget> m_widget;
    QPointer<QTabWidget> m_tabs;
    QPointer<QSplitter> m_splitter;
    QPointer<QLabel> m_title;
    QPointer<QWidget> m_main;
    QPointer<QWidget> m_side;
    QList<Pane> m_panes;
    // Set before the constructor body runs, which uses it as the text of the first tab.
    QString m_splitterCaption = QStringLiteral("Test Results");
    Ptr<ITestSetup> m_setup;
    // Held without a reference: the sink must stay alive until setEvents is called with another
    // one or null.
    ITgContentPaneEvents* m_events = nullptr;
};
