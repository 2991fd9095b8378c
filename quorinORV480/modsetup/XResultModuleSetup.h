#pragma once

#include "XModuleSetup.h"

class IResultData;
class QPlainTextEdit;

// The module setup and the comment stored with a test result, read-only (ProgID
// "QuorinORV480.XResultModuleSetup"): the module setup editor's tree and details inside a frame
// under a header, the comment below it. The view is locked from Initialize on, whatever the host
// sets, and writes nothing into the result's setup: selecting a module only shows it and redraws
// the lead picture.
class QUORIN_PLUGIN_EXPORT XResultModuleSetup : public XModuleSetup {
    Q_OBJECT
public:
    static constexpr com::Guid clsid = com::guid("{7A1D9E36-5B0C-4F28-9E47-C3B8A2F6D150}");

    XResultModuleSetup();

    QString Caption() const override { return {}; }
    void setCaption(const QString&) override {}

    // The view stays locked: a host that unlocks it changes nothing.
    void setLocked(bool locked) override;
    // Data holds a result: of a single or multi test, or of a test group. Anything else (a
    // configuration too) shows nothing.
    void Initialize(const QVariant& data) override;
    // Shows a module setup and the comment of a result's data (either may be Nothing).
    void showResult(const Ptr<CModuleSetup>& setup, const Ptr<IResultData>& data);

    bool hasComment() const { return m_hasComment; }
    QPlainTextEdit* commentBox() const { return m_comment; }

protected:
    void layoutControls() override;
    void leadsChanged() override;
    void classChanged() override {}
    void groupClicked() override;
    bool setsInfoEnabled() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* m_frame = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_commentCaption = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    bool m_hasComment = false;
};
