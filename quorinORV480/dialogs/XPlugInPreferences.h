#pragma once

#include "hostapi/ICallBack.h"
#include "hostapi/ICustomControl.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class IHelpText;
class CPlugInSetup;
class QFrame;
class QLineEdit;
class QTabBar;
class QToolButton;
class XOptionButtonEx;

// The plug-in's preferences page (ProgID "QuorinORV480.XPlugInPreferences"), hosted by the
// generic dialog host: a General tab with the polarity switching delay and a Nomenclature tab
// with the two sets of applied-part class names. Every edit goes into the settings object at once
// and is reported to the host; what the page fills in itself is neither stored nor reported.
class XPlugInPreferences : public com::Object<ICustomControl> {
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
    void setLocked(bool) override { }
    void Initialize(const QVariant& data) override;
    void Refresh() override;
    void SetFocus() override;

    // For the host's window and the tests.
    QTabBar* tabStrip() const;
    QWidget* tabPage(int index) const;
    int page() const { return miPage; }
    QLineEdit* delayBox() const;
    QToolButton* delayUp() const;
    QToolButton* delayDown() const;
    XOptionButtonEx* nomenclatureOption(int index) const;
    Ptr<IHelpText> helpText() const;

private:
    void SelectNomenclature(int index);
    void onNomenclatureClick(int index);
    void stepDelay(int step);
    void setDelayCaption(const QString& caption);
    void onDelayChanged();
    void NotifyChange();
    void onTabSelected(int tab);
    void layoutPage();

    Ptr<CPlugInSetup> mSetup;
    Ptr<ICallBack> mCallBack;
    bool mfLoading = false;
    int miPage = 0;

    // A host may destroy the page with its window before it releases this object: every widget
    // is held by a guarded pointer, and nothing is done to the page once it is gone.
    QPointer<QWidget> m_page;
    QPointer<QTabBar> m_tabs;
    QPointer<QFrame> m_body;
    QPointer<QWidget> m_pages[2];
    QPointer<QLineEdit> m_txtPolarityDelay;
    QPointer<QToolButton> m_up;
    QPointer<QToolButton> m_down;
    QPointer<XOptionButtonEx> m_options[2];
    Ptr<IHelpText> m_help;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QObject> m_hook;
    QPointer<QObject> m_keysHook;
};

inline constexpr com::Guid CLSID_XPlugInPreferences = com::guid("{A3C6E1F4-2B7D-4E58-9A10-6C2F8D4B7E91}");
