/*
 * Interprets analyzer commands as a state machine with no input or output of its own: handle takes
 * one command's bytes and returns a Reply with the answer and stream flags. Words without '='
 * query, act or select a test; words with '=' check an argument. currentTest ties them together:
 * test commands set it, read and mread take their text from it, stat1 reports whether it is zero,
 * and exit clears it. After mread, streamLine supplies the further lines. There is no locking
 * here, so callers sharing an engine must serialise access.
 */
#include "SimEngine.h"

#include "quorinORV480vti/StatusWord.h"

#include <QSet>

namespace orvsim {

namespace {

// Fixed replies carry their line end already, so they must not go through line(), which would add
// a second one.
const QByteArray kAck = QByteArrayLiteral("*\r\n");
const QByteArray kUnknown = QByteArrayLiteral("!10\r\n");
const QByteArray kBadArgument = QByteArrayLiteral("!11\r\n");
const QByteArray kNoTest = QByteArrayLiteral("!12\r\n");

// Compares whole strings without regard to case, so "OFF" matches "off" but "of" does not.
bool oneOf(const QString& v, std::initializer_list<const char*> allowed)
{
    for (const char* a : allowed)
        if (v.compare(QLatin1String(a), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Accepts any letter case. ALL counts as a name here, so callers that must refuse it check for it
// themselves.
bool isLeadName(const QString& s)
{
    static const QSet<QString> names {QStringLiteral("RA"), QStringLiteral("LL"), QStringLiteral("LA"), QStringLiteral("RL"),
        QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3"), QStringLiteral("V4"), QStringLiteral("V5"), QStringLiteral("V6"),
        QStringLiteral("ALL")};
    return names.contains(s.toUpper());
}

// A comma-separated list of lead names; empty allowed.
bool isLeadList(const QString& s)
{
    // Needed before the split, because splitting an empty string gives one empty part, which is no
    // lead name. For the same reason "RA," and "RA,,LL" are refused.
    if (s.isEmpty()) return true;
    for (const QString& part : s.split(QLatin1Char(',')))
        if (!isLeadName(part)) return false;
    return true;
}

// Holds the spelling that handle stores in waveform, whatever case the command arrived in.
const QStringList& waveformCommands()
{
    static const QStringList w {QStringLiteral("CPL30"), QStringLiteral("CPL60"), QStringLiteral("CPL120"), QStringLiteral("CPL180"),
        QStringLiteral("CPL240"), QStringLiteral("PLS30"), QStringLiteral("PLS60"), QStringLiteral("SQ125"), QStringLiteral("SQ2"),
        QStringLiteral("SN10"), QStringLiteral("SN40"), QStringLiteral("SN50"), QStringLiteral("SN60"), QStringLiteral("SN100"),
        QStringLiteral("TR2"), QStringLiteral("VFIB")};
    return w;
}

} // namespace

SimEngine::SimEngine()
{
    // Fills every code from 1 to 24, so each selectable test has a reading before any is
    // configured.
    for (int code = 1; code <= 24; ++code) readings.insert(code, defaultReading(code));
}

// Gives the built-in reading for a test. Codes 3 to 7 share one value; 24 and any code outside the
// list give "*".
QString SimEngine::defaultReading(int testCode)
{
    switch (testCode) {
    case 1: return QStringLiteral("230.4 V");
    case 2: return QStringLiteral("0.105 Ohm");
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return QStringLiteral("550.0 MOhm");
    case 8: return QStringLiteral("120 uA");
    case 9: return QStringLiteral("35 uA");
    case 10: return QStringLiteral("4 uA");
    case 11: return QStringLiteral("3 uA");
    case 12: return QStringLiteral("15 uA");
    case 13: return QStringLiteral("0.8 V");
    case 14: return QStringLiteral("0.120 Ohm");
    case 15: return QStringLiteral("25 uA");
    case 16: return QStringLiteral("1.2 A");
    case 17: return QStringLiteral("180 uA");
    case 18: return QStringLiteral("95 uA");
    case 19: return QStringLiteral("45 uA");
    case 20: return QStringLiteral("14 uA");
    case 21: return QStringLiteral("30 uA");
    case 22: return QStringLiteral("18 uA");
    case 23: return QStringLiteral("0.5 V");
    default: return QStringLiteral("*");
    }
}

// Maps a command to its test code, or 0 if it selects no test. A null argument means the command
// had no '=', which differs from an empty one: bare "map" is test 12, but "map" with an argument
// gives 0. handle sets codes 1 and 2 itself after checking the argument, so keep the two in step.
int SimEngine::testCodeOf(const QString& word, const QString& argument)
{
    static const QHash<QString, int> plain {
        {QStringLiteral("mins"), 3},
        {QStringLiteral("apins"), 4},
        {QStringLiteral("inse"), 5},
        {QStringLiteral("insb"), 6},
        {QStringLiteral("insd"), 7},
        {QStringLiteral("earthl"), 8},
        {QStringLiteral("encl"), 9},
        {QStringLiteral("pat"), 10},
        {QStringLiteral("aux"), 11},
        {QStringLiteral("ppv"), 13},
        {QStringLiteral("ppr"), 14},
        {QStringLiteral("ppl"), 15},
        {QStringLiteral("eqcurr"), 16},
        {QStringLiteral("saf"), 17},
        {QStringLiteral("diff"), 18},
        {QStringLiteral("dirl"), 19},
        {QStringLiteral("dmap"), 20},
        {QStringLiteral("accl"), 21},
        {QStringLiteral("spat"), 22},
        {QStringLiteral("accv"), 23},
        {QStringLiteral("ecg"), 24},
    };
    const QString w = word.toLower();
    if (argument.isNull()) {
        if (w == QLatin1String("map")) return 12;
        return plain.value(w, 0);
    }
    if (w == QLatin1String("mains")) return 1;
    if (w == QLatin1String("eres")) return 2;
    return 0;
}

uint16_t SimEngine::stat() const { return remoteEnabled ? StatusWord::RemoteEnabled : 0; }
// Derived from currentTest rather than stored, so selecting a test clears the bit and "exit"
// brings it back.
uint16_t SimEngine::stat1() const { return currentTest == 0 ? StatusWord::MainMenu : 0; }
uint16_t SimEngine::stat2() const
{
    uint16_t v = 0;
    if (outletOn) v |= StatusWord::OutletPowered;
    // Reversed polarity is reported only while the outlet is on, whatever the reversed flag holds.
    if (outletOn && reversed) v |= StatusWord::ReversedPolarity;
    if (highVoltage) v |= StatusWord::HighVoltage;
    return v;
}
uint16_t SimEngine::stat3() const
{
    uint16_t v = 0;
    if (groundFault) v |= StatusWord::GroundFault;
    if (overVoltage) v |= StatusWord::OverVoltage;
    return v;
}

// Adds the CR LF that ends a reply. Text is sent as Latin-1, so a reading with characters outside
// that set does not survive the conversion.
QByteArray SimEngine::line(const QString& text) { return text.toLatin1() + "\r\n"; }

QByteArray SimEngine::hex4(uint16_t v) { return line(StatusWord::text(v)); }

QString SimEngine::readingText(int lineNo) const
{
    QString r = readings.value(currentTest, defaultReading(currentTest));
    // "A|B|C": line 1 reads A, line 2 B, every later line C.
    if (r.contains(QLatin1Char('|'))) {
        const QStringList lines = r.split(QLatin1Char('|'));
        r = lines.at(qBound(1, lineNo, int(lines.size())) - 1);
    }
    r.replace(QLatin1String("%n"), QString::number(lineNo));
    return r;
}

// Checks up to three fields separated by '/': two lead lists and a third field whose special words
// depend on the analyzer type.
bool SimEngine::validLeadConfig(const QString& key, const QString& value) const
{
    // Type 1 takes "ap=" with GND or OPEN in the third field, type 2 "ap2=" with ALL or OPEN.
    if (analyzerType == 2 ? key != QLatin1String("ap2") : key != QLatin1String("ap")) return false;
    // Missing fields are allowed: value() returns an empty string past the end, and empty passes
    // each check below. So "RA/LL" is accepted, and "RA/LL/V1/V2" is refused for its fourth field.
    const QStringList f = value.split(QLatin1Char('/'));
    if (f.size() > 3) return false;
    if (!isLeadList(f.value(0)) || !isLeadList(f.value(1))) return false;
    const QString third = f.value(2);
    if (third.isEmpty() || oneOf(third, {"OPEN"})) return true;
    if (analyzerType == 2) return oneOf(third, {"ALL"}) || (isLeadList(third) && !oneOf(third, {"GND"}));
    // isLeadList alone would let ALL through as a lead name, so type 1 has to exclude it here.
    return oneOf(third, {"GND"}) || (isLeadList(third) && !oneOf(third, {"ALL"}));
}

// Advances the counter before reading. "mread" sets it to 0, so its own line is number 1 and the
// next call gives number 2.
QByteArray SimEngine::streamLine() { return line(readingText(++streamLineNo)); }

// Answers one command, which must arrive without its line end, since words are compared whole.
// Every path fills r.bytes; the stream flags are set only by the escape character and "mread", and
// acting on them is up to the caller.
SimEngine::Reply SimEngine::handle(const QByteArray& command)
{
    Reply r;
    // Matches only when the escape character is the entire command. It ends streaming and ECG mode
    // but keeps the selected test, so "read" still works afterwards.
    if (command == QByteArray(1, '\x1b')) {
        r.stopStream = true;
        ecgMode = false;
        r.bytes = kAck;
        return r;
    }
    const QString text = QString::fromLatin1(command);
    const int eq = text.indexOf(QLatin1Char('='));
    // Only the word is lower-cased; the argument keeps its case. "AP=RA/LL/GND" gives the word
    // "ap" and the argument "RA/LL/GND".
    const QString word = (eq < 0 ? text : text.left(eq)).toLower();
    const QString arg = eq < 0 ? QString() : text.mid(eq + 1);
    // Stored before any check, so settings holds the last argument received for each word,
    // including refused ones.
    if (eq >= 0) settings.insert(word, arg);

    // Both lambdas change the shared r and return a copy of it, so flags set earlier would be
    // kept. In the conditional expressions below only the chosen one runs.
    auto ack = [&] {
        r.bytes = kAck;
        return r;
    };
    auto bad = [&] {
        r.bytes = kBadArgument;
        return r;
    };

    if (eq < 0) {
        if (word == QLatin1String("stat")) {
            r.bytes = hex4(stat());
            return r;
        }
        if (word == QLatin1String("stat1")) {
            r.bytes = hex4(stat1());
            return r;
        }
        if (word == QLatin1String("stat2")) {
            r.bytes = hex4(stat2());
            return r;
        }
        if (word == QLatin1String("stat3")) {
            r.bytes = hex4(stat3());
            return r;
        }
        if (word == QLatin1String("remote")) {
            remoteEnabled = true;
            return ack();
        }
        if (word == QLatin1String("local")) return ack();
        if (word == QLatin1String("pca_type?")) {
            r.bytes = line(QStringLiteral("PCA/480/%1").arg(analyzerType));
            return r;
        }
        if (word == QLatin1String("ident")) {
            // The ground fault is tested first. With both conditions set, "ident" answers !50
            // until "gfir" clears the first, then !51 until "ovr" clears the second, and only then
            // the identity.
            if (groundFault) {
                r.bytes = QByteArrayLiteral("!50\r\n");
                return r;
            }
            if (overVoltage) {
                r.bytes = QByteArrayLiteral("!51\r\n");
                return r;
            }
            r.bytes = line(model + QLatin1Char(',') + firmware);
            return r;
        }
        if (word == QLatin1String("sn")) {
            r.bytes = line(serial);
            return r;
        }
        if (word == QLatin1String("gfir")) {
            groundFault = false;
            return ack();
        }
        if (word == QLatin1String("ovr")) {
            overVoltage = false;
            return ack();
        }
        // Leaves ECG mode but keeps currentTest, unlike "exit", which also returns to the main
        // menu state.
        if (word == QLatin1String("quit")) {
            ecgMode = false;
            return ack();
        }
        if (word == QLatin1String("exit")) {
            currentTest = 0;
            ecgMode = false;
            return ack();
        }
        if (word == QLatin1String("read")) {
            // Code 0 means that no test is selected, so there is no reading to give.
            if (currentTest == 0) {
                r.bytes = kNoTest;
                return r;
            }
            r.bytes = line(readingText(1));
            return r;
        }
        if (word == QLatin1String("mread")) {
            if (currentTest == 0) {
                r.bytes = kNoTest;
                return r;
            }
            streamLineNo = 0;
            r.bytes = streamLine();
            r.startStream = true;
            return r;
        }
        if (word == QLatin1String("zero")) {
            r.bytes = line(zeroReading);
            return r;
        }
        // Choosing a waveform leaves currentTest and ecgMode alone, so it is accepted outside ECG
        // mode too.
        for (const QString& w : waveformCommands())
            if (word.compare(w, Qt::CaseInsensitive) == 0) {
                waveform = w;
                return ack();
            }
        // A code of 0 falls through to the unknown-command reply. Otherwise the test replaces the
        // current one, and ECG mode is on for code 24 and off for the others.
        if (const int code = testCodeOf(word, QString())) {
            currentTest = code;
            ecgMode = code == 24;
            return ack();
        }
        r.bytes = kUnknown;
        return r;
    }

    if (word == QLatin1String("rptime")) {
        bool ok = false;
        const int v = arg.toInt(&ok);
        // Text that is not a number fails like one outside 0..99, and the previous rptime stays.
        if (!ok || v < 0 || v > 99) return bad();
        rptime = v;
        return ack();
    }
    if (word == QLatin1String("std")) {
        if (!oneOf(arg, {"aami", "601", "1010", "353", "asnz", "none"})) return bad();
        standard = arg.toLower();
        return ack();
    }
    // The test is selected only after the argument passes, so a refused "mains=" leaves the
    // current test as it was; "eres=" works the same way.
    if (word == QLatin1String("mains")) {
        if (!oneOf(arg, {"l1-l2", "l1-gnd", "l2-gnd"})) return bad();
        currentTest = 1;
        return ack();
    }
    if (word == QLatin1String("eres")) {
        if (!oneOf(arg, {"low", "high"})) return bad();
        currentTest = 2;
        return ack();
    }
    // Checked and acknowledged only; the value has no effect beyond its entry in settings. The
    // other one-line commands below work this way too.
    if (word == QLatin1String("rwire")) return oneOf(arg, {"2", "4"}) ? ack() : bad();
    if (word == QLatin1String("ins")) return oneOf(arg, {"high", "low"}) ? ack() : bad();
    if (word == QLatin1String("pol")) {
        // Clears both flags, so the stat2 bits for outlet and reversal drop together.
        if (oneOf(arg, {"off"})) {
            outletOn = false;
            reversed = false;
            return ack();
        }
        if (oneOf(arg, {"n"})) {
            outletOn = true;
            reversed = false;
            return ack();
        }
        if (oneOf(arg, {"r"})) {
            outletOn = true;
            reversed = true;
            return ack();
        }
        return bad();
    }
    if (word == QLatin1String("neut") || word == QLatin1String("earth") || word == QLatin1String("altearth"))
        return oneOf(arg, {"c", "o"}) ? ack() : bad();
    if (word == QLatin1String("mode")) return oneOf(arg, {"acdc", "ac", "dc"}) ? ack() : bad();
    if (word == QLatin1String("mdual") || word == QLatin1String("nominal")) return oneOf(arg, {"on", "off"}) ? ack() : bad();
    // With an argument this does not select a test; bare "map" does that, through testCodeOf.
    if (word == QLatin1String("map")) return oneOf(arg, {"low", "high", "norm", "rev"}) ? ack() : bad();
    if (word == QLatin1String("grp")) {
        // An empty list is refused here although isLeadList accepts it.
        if (arg.isEmpty() || !isLeadList(arg)) return bad();
        groupConfig = arg;
        return ack();
    }
    if (word == QLatin1String("ap") || word == QLatin1String("ap2")) {
        // Each analyzer type knows only its own word: "ap2=" on type 1 is an unknown command
        // (!10), not a bad argument (!11).
        if ((analyzerType == 2) != (word == QLatin1String("ap2"))) {
            r.bytes = kUnknown;
            return r;
        }
        if (!validLeadConfig(word, arg)) return bad();
        // Keeps the word with the value, so the stored text shows which form was used.
        leadConfig = word + QLatin1Char('=') + arg;
        return ack();
    }
    // Also reached by query words sent with '=': "stat=1" answers !10, because those are matched
    // only without an argument.
    r.bytes = kUnknown;
    return r;
}

} // namespace orvsim
