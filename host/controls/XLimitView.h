#pragma once

#include "hostapi/ICustomControl.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IOwnedLimitView.h"
#include "platform/PlatformExport.h"

#include <QPointer>

class LimitViewWidget;

// The host's limit editor control (ProgID "QuorinView.XLimitView"). The object owns its widget
// until a dialog takes the widget in; a widget destroyed with its dialog leaves the object alive
// but without a window. The limit data that owns the editor is held without a reference
// (IOwnedLimitView).
class PLATFORM_EXPORT XLimitView : public com::Object<ILimitView, ICustomControl, IOwnedLimitView> {
public:
    XLimitView();
    ~XLimitView() override;

    // ILimitView
    void Clear() override;
    void SetLimitData(const Ptr<ILimitData>& limitData) override;
    void AddRow(const QString& key, const QString& caption, const QString& unit, const QString& extra) override;
    int32_t RowCount() override;
    QString RowKey(int32_t row) override;
    QString RowCaption(int32_t row) override;
    QString RowUnit(int32_t row) override;
    Ptr<ILimitData> LimitData() override;
    Ptr<IStandard> SelectedStandard() override;
    bool SelectStandard(const QString& source, const QString& name) override;

    // ICustomControl
    Ptr<ICallBack> CallBack() override { return m_callBack; }
    void setCallBack(const Ptr<ICallBack>& callBack) override { m_callBack = callBack; }
    QWidget* hWnd() override;
    bool Visible() override;
    void setVisible(bool visible) override;
    bool Locked() override { return m_locked; }
    void setLocked(bool locked) override;
    // The data is the limit data (a variant holding an ILimitData); anything else unbinds.
    void Initialize(const QVariant& data) override;
    // Reads the standards of the limit data again (after standards were added or replaced).
    void Refresh() override;
    void SetFocus() override;

    // IOwnedLimitView
    void BindOwner(ILimitData* owner) override;

    LimitViewWidget* widget() const { return m_widget; }

private:
    LimitViewWidget* requireWidget();
    void notifyChange();

    QPointer<LimitViewWidget> m_widget;
    Ptr<ILimitData> m_limitData; // limit data given by others, held
    ILimitData* m_owner = nullptr; // the owning limit data, not held
    bool m_showsOwner = false; // the bound limit data is the owner
    Ptr<ICallBack> m_callBack;
    bool m_locked = false;
};
