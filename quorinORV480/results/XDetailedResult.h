#pragma once

#include "hostapi/ICallBack.h"
#include "hostapi/ICustomControl.h"

#include <QPointer>

class DetailedResultWidget;

// The result comment pane that the host places beside a result (ProgID
// "QuorinORV480.XDetailedResult"): the result's comment, read only, under a title. It keeps no
// call-back and is never editable. The object owns its widget until a window takes it in.
class XDetailedResult : public com::Object<ICustomControl> {
public:
    static constexpr com::Guid clsid = com::guid("{3D7B9E21-6A4C-4F08-B5E2-91C0D8A7F346}");

    XDetailedResult();
    ~XDetailedResult() override;

    // ICustomControl
    Ptr<ICallBack> CallBack() override;
    void setCallBack(const Ptr<ICallBack>& callBack) override;
    QWidget* hWnd() override;
    bool Visible() override;
    void setVisible(bool visible) override;
    bool Locked() override { return false; }
    void setLocked(bool) override { }
    // Data holding a result shows its comment; other data leaves the text as it was.
    void Initialize(const QVariant& data) override;
    void Refresh() override;
    void SetFocus() override;

    DetailedResultWidget* widget() const;

private:
    QPointer<DetailedResultWidget> m_widget;
};
