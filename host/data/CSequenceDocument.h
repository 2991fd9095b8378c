#pragma once

#include "DeviceRecord.h"
#include "HostDataExport.h"
#include "RunRecord.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"

#include <QHash>
#include <QList>
#include <functional>

class CTestSetup;

// The host's document of a test sequence: the top-level elements in their order (each saved
// through its own Save, with or without its results), the device data of each plug-in (made by
// the plug-in's CreateDUTData) and the standards selected for the run.
//
//   <QuorinSequence Version="1">  "2" when a stored result holds a status 0 (measured, not judged,
//                                or not measured), which a reader of version 1 would take for
//                                "not performed"; both load
//     <Standards> <Standard Source="ORV480" Name="IEC 62353:2014" Type="1"/> ... </Standards>
//     <Device Name="..." .../>   the device under test (DeviceRecord.h), when named
//     <DeviceData PlugIn="ORV480"> the device data's own saved element </DeviceData>
//     <Elements> each top-level element's saved element, in order </Elements>
//     <TestRun ...> operator, times, software and instruments of the run (RunRecord.h); saved
//               with the results only </TestRun>
//   </QuorinSequence>
//
// Loading makes every element through its plug-in (CreateTest with the TestID of the saved
// element, children likewise through the containers' element factory), then the device data (the
// plug-in asked with those elements as the current sequence), which loads first, then the elements.
// A document that does not read (torn XML, another root, an element whose plug-in is unknown or
// refuses it) raises and leaves the document as it was. Saving writes the file atomically.
class HOSTDATA_EXPORT CSequenceDocument {
public:
    using PlugInResolver = std::function<Ptr<IPlugIn>(const QString& plugInId)>;

    explicit CSequenceDocument(PlugInResolver resolver);
    ~CSequenceDocument();
    CSequenceDocument(const CSequenceDocument&) = delete;
    CSequenceDocument& operator=(const CSequenceDocument&) = delete;

    const QList<Ptr<ITestElement>>& elements() const { return m_elements; }
    void addElement(const Ptr<ITestElement>& element);
    // A new element of the plug-in (CreateTest), appended; raises when the plug-in has none.
    Ptr<ITestElement> addTest(const QString& plugInId, int32_t testId);

    Ptr<IStandards> standards() const { return m_standards; }
    // The device data of the plug-in, made by its CreateDUTData on first use with the document's
    // elements as the host's current sequence; Nothing when the plug-in needs none for them.
    HostObject deviceData(const QString& plugInId);
    void setDeviceData(const QString& plugInId, const HostObject& data);
    // The device data the document holds, by plug-in id (none is made for a plug-in without).
    const QHash<QString, HostObject>& heldDeviceData() const { return m_deviceData; }

    // The device under test, as the document names it.
    const DeviceRecord& device() const { return m_device; }
    void setDevice(const DeviceRecord& device) { m_device = device; }
    // What the last run recorded beside its results (empty when nothing was).
    const RunRecord& runRecord() const { return m_run; }
    void setRunRecord(const RunRecord& run) { m_run = run; }

    // A run object for the document: everything selected, the standards and the device data.
    Ptr<CTestSetup> newRunObject();

    void save(const QString& path, bool withResults);
    void load(const QString& path);
    // Terminates the elements (frees the element webs); the document is empty afterwards.
    void clear();

    // The factory the containers use to make children while loading.
    Ptr<ITestElement> createElement(const QString& plugInId, int32_t testId);

private:
    Ptr<IPlugIn> plugIn(const QString& plugInId);

    PlugInResolver m_resolver;
    QList<Ptr<ITestElement>> m_elements;
    Ptr<IStandards> m_standards;
    QHash<QString, HostObject> m_deviceData;
    DeviceRecord m_device;
    RunRecord m_run;
};
