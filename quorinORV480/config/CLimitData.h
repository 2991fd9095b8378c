#pragma once

#include "hostapi/ILimitData.h"
#include "hostapi/ILimitView.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480/base/ClassInterface.h"

class IAutoTest;

// The limit data of one test element: the host's standards of the test (one per safety standard,
// each with the limit items of the test's limit keys), a pristine copy taken when the standards
// were last loaded, copied or extended, and the limit editor in which the user enters values.
// Stored as the element "ExpectedResult" holding the standards collection's own form.
class CLimitData : public com::Object<ILimitData> {
    QUORIN_CLASS_INTERFACE("{E0348283-AC5B-43DA-BA08-1A27B5798933}")
public:
    CLimitData();
    ~CLimitData() override;

    // Brings every standard in line with the test's current limit keys (merge with the pristine
    // copy). Errors pass to the caller.
    void UpdateStandardsCollection();
    bool DialogEnabled() const { return m_hasDialog; }
    // Copies the source's standards (its pristine copy becomes a copy of them too) and its dialog
    // flag; owner and editor are not copied.
    void CopyFrom(const Ptr<ILimitData>& source);
    // The ECG test (2100) never has a dialog. Errors are skipped.
    void Initialize(const Ptr<ITestElement>& owner, bool hasDialog);

    // ILimitData
    QString Description() override { return {}; }
    void setDescription(const QString&) override { }
    bool HasDialog() override { return m_hasDialog; }
    Ptr<IStandards> Standards() override { return m_standards; }
    Ptr<ITestElement> Owner() override { return m_owner; }
    Ptr<ILimitData> Clone() override;
    // The host's limit editor in the generic dialog host, its rows filled for the test; Nothing
    // without a dialog (the ECG test) or when the editor cannot be created. The editor is kept
    // for RefreshLimitView and the merges while its dialog lives.
    Ptr<IDialog> CreateDialog() override;
    // The catalogue's template standard of that source and name, or a new one with an empty limit
    // per limit key. Returns the standard the collection holds, so edits on it are kept.
    Ptr<IStandard> CreateStandard(const QString& source, const QString& name) override;
    // An "ExpectedResult" element (exact); another tag raises 0x8004A4EE and keeps the standards.
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    // Nothing without standards.
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    // Fills the process-wide list of standards to print; prints nothing itself.
    void PrintReport(const HostObject& report, const HostObject& option) override;
    void UpdateLimits(const HostObject&) override { }
    // The selected standards (same source and name) of this test that the measurement fails, or
    // Nothing. An over-range reading ("OL", or flagged "O") is judged as lying above every upper
    // limit and meeting every lower limit. Errors are skipped.
    Ptr<IStandards> FindFailedStandards(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& selected) override;

    // The value a standard judges for the measurement: "OL" for an over-range reading ("OL", or
    // flagged "O"), its value as Single otherwise; empty when it has none or it does not read as
    // a number (judged by no standard).
    static QVariant JudgedValue(const Ptr<IMeasurement>& measurement);

    // Creates the editor when there is none; then, for a test ID ending in 00 or when forced,
    // merges the standards, clears the editor and fills it again. Errors are skipped.
    void RefreshLimitView(const Ptr<IAutoTest>& test, const Ptr<ITestElement>& element, bool& force);

    // The limit editor, once CreateDialog made it.
    Ptr<ILimitView> View() const { return m_view; }
    Ptr<IStandards> Pristine() const { return m_pristine; }

    // A new standard with the current standard's limits for the test's current keys that the
    // pristine standard has (see the table in the source file).
    Ptr<IStandard> MergeStandard(const Ptr<IStandard>& current, const Ptr<IStandard>& pristine);

private:
    Ptr<IAutoTest> ownerTest() const;
    void setView(const Ptr<ILimitView>& view);

    Ptr<IStandards> m_standards;
    Ptr<ITestElement> m_owner;
    bool m_hasDialog = true;
    Ptr<ILimitView> m_view;
    Ptr<IStandards> m_pristine;
};
