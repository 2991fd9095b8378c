#pragma once

#include "HostDataExport.h"
#include "hostapi/HostTypes.h"

#include <QDateTime>

// What a run leaves in the sequence document beside the results, for the head of the report:
//
//   <TestRun Operator="jdoe" Started="2024-05-06T09:12:03+02:00" Ended="2024-05-06T09:14:41+02:00"
//        State="5" Software="quorin-host 1.0.0, ORV480 Safety Analyzer 1.0.0">
//     <Error>the error that ended the run</Error>
//     <Instrument ID="1" PlugIn="ORV480" Type="ORV 480" SerialNo="480123456" Firmware="1.20"/>
//   </TestRun>
//
// Times carry their offset from UTC (the local time of the test); State is the run state the
// last element left (5 stopped by the operator, 2 aborted); the instruments are the run's list,
// whose IDs the results name. An older document without the element has nothing recorded.
struct HOSTDATA_EXPORT RunRecord {
    struct Instrument {
        int32_t id = 0;
        QString plugIn;
        QString type;
        QString serialNo;
        QString firmware;
    };

    QString operatorName;
    QDateTime started;
    QDateTime ended;
    int32_t state = -1; // -1: not recorded
    QString error;
    QString software;
    QList<Instrument> instruments;

    bool isEmpty() const;
    void save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent) const;
    // Raises HOST_E_LOAD_CONTENT (source given) for a time that is not a date and time with its
    // offset, or a state or instrument ID that is not a whole number.
    static RunRecord load(const Ptr<IXmlElement>& element, const QString& source);
    // The time as stored: ISO 8601 with the offset from UTC.
    static QString timeText(const QDateTime& time);
};
