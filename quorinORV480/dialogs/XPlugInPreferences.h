#pragma once

#include "hostapi/ICallBack.h"
#include "hostapi/ICustomControl.h"
#include "quorinORV480/base/PlugInExport.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class IHelpText;
class CPlugInSetup;
class QFrame;
class QLabel;
class QTabBar;
class QToolButton;
class XOptionButtonEx;

// The plug-in's preferences page (ProgID "QuorinORV480.XPlugInPreferences"), hosted by the
// generic dialog host: a General tab with the polarity switching delay and a Nomenclature tab
// with the two sets of applied-part class names. Every edit goes into the settings object at once
// and is reported to the host; what the page fills in itself is neither stored nor reported.
class QUORIN_PLUGIN_EXPORT XPlugInPreferences : public com::Object<ICustomControl> {
public:
    XPlugInPreferences();
    ~XPlugInPreferences() override;

    // ICustomControl
    Ptr<ICallBack> CallBack() override { return mCallBack; }
    void setCallBack(const Ptr<ICallBack>& callBack) override { mCallBack = callBack; }
    QWidget* hWnd() override { return m_page; }
    bool Visible() override;
    void setVisible(bool visible) override;
    // The page is always editable.
    bool Locked() override { return false; }
    void setLocked(bool) override {}
    void Initialize(const QVariant& data) override;
    void Refresh() override;
    void SetFocus() override;

    // For the host's window and the tests.
    QTabBar* tabStrip() const { return m_tabs; }
    QWidget* tabPage(int index) const;
    int page() const { return miPage; }
    QLabel* delayLabel() const { return m_lblPolarityDelay; }
    QToolButton* delayUp() const { return m_up; }
    QToolButton* delayDown() const { return m_down; }
    XOptionButtonEx* nomenclatureOption(int index) const;
    Ptr<IHelpText> helpText() const;

private:
    void SelectNomenclature(int index);
    void onNomenclatureClick(int index);
    void setDelayCaption(const QString& caption);
    void onDelayChanged();
    void NotifyChange();
    void onTabSelected(int tab);
    void layoutPage();

    Ptr<CPlugInSetup> mSetup;
    Ptr<ICallBack> mCallBack;
    bool mfLoading = false;
    int miPage = 0;

    QPointer<QWidget> m_page;
    QTabBar* m_tabs = nullptr;
    QFrame* m_body = nullptr;
    QWidget* m_pages[2] = {};
    QLabel* m_lblPolarityDelay = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    XOptionButtonEx* m_options[2] = {};
    Ptr<IHelpText> m_help;
    QList<QMetaObject::Connection> m_connections;
    QObject* m_hook = nullptr;
};

inline constexpr com::Guid CLSID_XPlugInPreferences = com::guid("{A3C6E1F4-2B7D-4E58-9A10-6C2F8D4B7E91}");
