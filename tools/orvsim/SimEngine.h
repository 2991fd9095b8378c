#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace orvsim {

// The analyzer's protocol state, without any transport: one command line in, the reply out.
//
// Wire format (every reply ends with CR LF):
//   "*"             acknowledge of a command that returns nothing
//   "!NN"           error: 10 unknown command, 11 bad argument, 12 no test selected,
//                   50 ground fault interrupt tripped, 51 over voltage detected (to "ident"),
//                   and whatever a scripted fault sends
//   "HHHH"          a status word, four upper-case hexadecimal digits
//   "ORV 480,1.20"  identity: model, firmware
//   "12.5 uA"       a reading in the unit of the selected test
//
// Status bits (named in quorinORV480vti/StatusWord.h, which the instrument library reads them by):
//   stat   RemoteEnabled
//   stat1  MainMenu (no test selected); a test command clears it, "exit" sets it
//   stat2  OutletPowered by "pol=n"/"pol=r"; ReversedPolarity; HighVoltage (one of the bits of
//          HighVoltageMode, which the session treats as busy)
//   stat3  GroundFault (cleared by "gfir"); OverVoltage (cleared by "ovr")
class SimEngine {
public:
    struct Reply {
        QByteArray bytes; // with its CR LF; empty when the command gets no answer
        bool startStream = false; // "mread": reading lines follow until ESC
        bool stopStream = false; // ESC
    };

    SimEngine();

    // One command: the text of a line without CR LF, or the escape character alone.
    Reply handle(const QByteArray& command);
    // The next line of a running "mread" stream (CR LF included); line numbers count from 1.
    QByteArray streamLine();

    // Identity and configuration.
    QString model = QStringLiteral("ORV 480");
    QString firmware = QStringLiteral("1.20");
    QString serial = QStringLiteral("480123456");
    int analyzerType = 1;
    // Readings per test code; "%n" is replaced by the line number of a stream (1 for "read").
    // Readings separated by "|" are taken line by line, the last one repeating ("12 uA|!21").
    QHash<int, QString> readings;
    QString zeroReading = QStringLiteral("0.012 Ohm");

    // State.
    bool remoteEnabled = true;
    bool groundFault = false;
    bool overVoltage = false;
    bool highVoltage = false;
    bool outletOn = false;
    bool reversed = false;
    bool ecgMode = false;
    int currentTest = 0; // test code of the last test command, 0 at the main menu
    int streamLineNo = 0;
    int rptime = 2;
    QString standard;
    QString leadConfig; // the last "ap=" or "ap2=" argument, with its key
    QString groupConfig; // the last "grp=" argument
    QString waveform;
    QHash<QString, QString> settings; // last value of every "key=value" command

    uint16_t stat() const;
    uint16_t stat1() const;
    uint16_t stat2() const;
    uint16_t stat3() const;

    // The reading of each test code when none is set: those of a healthy device, within every
    // figure of the catalogue (patient leakage and auxiliary current within the d.c. figures, so
    // that a reading in any mode passes).
    static QString defaultReading(int testCode);
    // The test code a test-selection command stands for, or 0.
    static int testCodeOf(const QString& word, const QString& argument);

private:
    static QByteArray line(const QString& text);
    static QByteArray hex4(uint16_t v);
    QString readingText(int lineNo) const;
    bool validLeadConfig(const QString& key, const QString& value) const;
};

} // namespace orvsim
