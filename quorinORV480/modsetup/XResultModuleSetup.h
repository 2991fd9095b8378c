#pragma once

#include "XModuleSetup.h"

#include "hostapi/IResultData.h"

class QPlainTextEdit;
class QTableWidget;

// The module setup, the readings and the comment stored with a test result (ProgID
// "QuorinORV480.XResultModuleSetup"): the module setup editor's tree and details inside a frame
// under a header, then the result's readings (name, value, verdict), then the comment. Setup and
// readings are read-only: the view is locked from Initialize on, whatever the host sets, and
// writes nothing into the result's setup (selecting a module only shows it and redraws the lead
// picture). The comment is the technician's to write: each edit goes into the result and is
// reported as a "Change".
class XResultModuleSetup : public XModuleSetup {
    Q_OBJECT
public:
    static constexpr com::Guid clsid = com::guid("{7A1D9E36-5B0C-4F28-9E47-C3B8A2F6D150}");

    XResultModuleSetup();

    QString Caption() const override { return {}; }
    void setCaption(const QString&) override { }

    // The view stays locked: a host that unlocks it changes nothing.
    void setLocked(bool locked) override;
    // Data holds a result: of a single or multi test, or of a test group. Anything else (a
    // configuration too) shows nothing.
    void Initialize(const QVariant& data) override;
    // Shows a module setup and the comment of a result's data (either may be Nothing).
    void showResult(const Ptr<CModuleSetup>& setup, const Ptr<IResultData>& data);

    bool hasComment() const { return m_hasComment; }
    QPlainTextEdit* commentBox() const { return m_comment; }
    // The readings: a row per measurement of the result, in its order.
    QTableWidget* readings() const { return m_readings; }

protected:
    void layoutControls() override;
    void leadsChanged() override;
    void classChanged() override { }
    void groupClicked() override;
    bool setsInfoEnabled() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReadings(const Ptr<IResultData>& data);
    // Height in twips of the readings' caption and table, 0 without readings.
    int readingsHeight() const;

    QFrame* m_frame = nullptr;
    QLabel* m_readingsCaption = nullptr;
    QTableWidget* m_readings = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_commentCaption = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    bool m_hasComment = false;
    // The result shown, whose comment the box edits.
    Ptr<IResultData> m_result;
    // The box is being filled from the result, not typed into.
    bool m_showing = false;
};
