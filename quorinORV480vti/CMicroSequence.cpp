/*
 * Turns a test's text template into the list of instructions for the analyzer. Initialize picks
 * the template by test code and hands it to InitializeFromTemplate, which fills the % placeholders
 * from the power configuration, the applied-part texts and the options, checks for two directives
 * and splits the text at ";". Instruction then reads that list by index. The remaining functions
 * work on single commands without touching the list: they reword a lead configuration, give the
 * command for a standard and recognise certain commands by their first word.
 */
#include "CMicroSequence.h"

#include "MError.h"
#include "MResources.h"

#include <limits>

namespace {

const QString kMicroSequenceSource = QStringLiteral("CMicroSequence");

// A duration in seconds as milliseconds; a result outside a Long is an overflow.
QString milliseconds(int64_t seconds)
{
    // The product is taken in 64 bits so that the range check sees its true value: 2147483 s gives
    // 2147483000 and passes, 2147484 s gives 2147484000, above 2147483647, and raises.
    const int64_t ms = seconds * 1000;
    if (ms < std::numeric_limits<int32_t>::min() || ms > std::numeric_limits<int32_t>::max())
        com::raise(com::vberr::Overflow, kMicroSequenceSource, QStringLiteral("Overflow"));
    return QString::number(ms);
}

// Four functions read the same power configuration, each for its own placeholder and with a
// fallback for codes it doesn't list: epcONRM yields polarity "r", earth "c", neutral "o" and
// mains "l1-l2".
QString polarityText(int32_t pc) { return (pc == epcONRM || pc == epcNCRM || pc == epcOERM) ? QStringLiteral("r") : QStringLiteral("n"); }
QString earthText(int32_t pc) { return (pc == epcOffOE || pc == epcOE || pc == epcOERM) ? QStringLiteral("o") : QStringLiteral("c"); }
QString neutralText(int32_t pc) { return (pc == epcON || pc == epcONRM) ? QStringLiteral("o") : QStringLiteral("c"); }
QString mainsText(int32_t pc)
{
    if (pc == epcMainsL1Gnd) return QStringLiteral("l1-gnd");
    if (pc == epcMainsL2Gnd) return QStringLiteral("l2-gnd");
    return QStringLiteral("l1-l2");
}

QString peCurrentText(int32_t v) { return v == epec_25A ? QStringLiteral("high") : QStringLiteral("low"); }
QString resWiresText(int32_t v) { return v == erw_4wire ? QStringLiteral("4") : QStringLiteral("2"); }
QString testVoltageText(int32_t v) { return v == etv_250 ? QStringLiteral("low") : QStringLiteral("high"); }
QString measTypeText(int32_t v)
{
    if (v == emt_AC) return QStringLiteral("ac");
    if (v == emt_DC) return QStringLiteral("dc");
    return QStringLiteral("acdc");
}
// An unlisted value gives an empty text here and in the two functions below, so the placeholder
// vanishes instead of taking a default.
QString mapVoltageText(int32_t v)
{
    if (v == eomv_100) return QStringLiteral("low");
    if (v == eomv_110) return QStringLiteral("high");
    return {};
}
QString mapPolarityText(int32_t v)
{
    if (v == eomp_Normal) return QStringLiteral("norm");
    if (v == eomp_Reverse) return QStringLiteral("rev");
    return {};
}
QString mapCurrentText(int32_t v)
{
    if (v == eomc_1mA) return QStringLiteral("1ma");
    if (v == eomc_3_5mA) return QStringLiteral("3.5ma");
    if (v == eomc_7_5mA) return QStringLiteral("7.5ma");
    return {};
}

// An applied-part text is substituted into an instruction of a list split at ";", and each
// instruction becomes one line to the analyzer: a ";" or a control character in it would let
// the text add commands of its own.
bool isSafeLeadText(const QString& text)
{
    for (QChar c : text)
        if (c == QLatin1Char(';') || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

} // namespace

void CMicroSequence::Initialize(
    int32_t testCode, int32_t powerConfig, const QString& ap, const QString& nap, const Ptr<_COrvTestOptions>& options)
{
    const int64_t templateId = int64_t(kTemplateBase) + testCode;
    // Only the test codes have templates; the ids around them hold headings and other texts.
    std::optional<QString> source;
    if (testCode >= etcMains && testCode <= etcECGTest) source = MResources::LoadResString(templateId);
    // An unset source is passed on too: InitializeFromTemplate raises for it, so an unknown test
    // code fails the same way as a bad template.
    InitializeFromTemplate(templateId, source, powerConfig, ap, nap, options);
}

void CMicroSequence::InitializeFromTemplate(int64_t templateId, const std::optional<QString>& templateText, int32_t powerConfig,
    const QString& ap, const QString& nap, const Ptr<_COrvTestOptions>& options)
{
    m_instructions.clear();
    QString text;
    QString directive;
    try {
        if (!templateText) com::raise(errVTI_InvalidMuSeq, kMicroSequenceSource, QStringLiteral("No template"));
        text = *templateText;

        text.replace(QLatin1String("%P"), polarityText(powerConfig));
        text.replace(QLatin1String("%E"), earthText(powerConfig));
        text.replace(QLatin1String("%N"), neutralText(powerConfig));
        text.replace(QLatin1String("%V"), mainsText(powerConfig));

        if (!isSafeLeadText(ap) || !isSafeLeadText(nap))
            com::raise(errVTI_InvalidMuSeq, kMicroSequenceSource, QStringLiteral("Applied-part text with a separator"));
        text.replace(QLatin1String("%A"), ap);
        // With nap empty the whole group instruction goes, its ";" included, so that no empty
        // entry is left in its place.
        if (!nap.isEmpty()) text.replace(QLatin1String("%X"), nap);
        else text.remove(QLatin1String("grp=%X;"));

        text.replace(QLatin1String("%R"), peCurrentText(options->PECurrent()));
        text.replace(QLatin1String("%W"), resWiresText(options->ResWires()));
        text.replace(QLatin1String("%I"), testVoltageText(options->TestVoltage()));
        text.replace(QLatin1String("%U"), measTypeText(options->measType()));
        text.replace(QLatin1String("%C"), options->SetWaveformCmd().toString());
        text.replace(QLatin1String("%T"), milliseconds(options->ECGDuration()));
        text.replace(QLatin1String("%D"), milliseconds(options->Duration()));
        text.replace(QLatin1String("%MV"), mapVoltageText(options->MAPVoltage()));
        text.replace(QLatin1String("%MP"), mapPolarityText(options->MAPPolarity()));
        text.replace(QLatin1String("%MC"), mapCurrentText(options->MAPCurrent()));

        for (const char* required : {"#stop", "#wait"}) {
            // Set before the search, so that the handler below can report which directive was
            // missing.
            directive = QString::fromLatin1(required);
            if (!text.contains(directive)) com::raise(errVTI_InvalidMuSeq, kMicroSequenceSource, QStringLiteral("Missing directive"));
        }
        m_instructions = text.split(QLatin1Char(';'));
    } catch (...) {
        // Whatever failed, an overflowing duration included, no list is left and the error becomes
        // errVTI_InvalidMuSeq, with the template id, the text as far as it was filled in and the
        // directive last looked for (empty if the search wasn't reached).
        m_instructions.clear();
        RaiseVtiError(errVTI_InvalidMuSeq, kMicroSequenceSource, QString(),
            QVariantList {QVariant::fromValue<qlonglong>(templateId), text, directive});
    }
}

QString CMicroSequence::Instruction(int32_t index) const
{
    // An index out of range gives an empty text, and so does an empty entry (the split keeps them,
    // as after a final ";"), so the end of the list is told by Count(), not by an empty answer.
    if (index < 0 || index >= Count()) return {};
    return m_instructions.at(index);
}

// Changes only instructions that start with "ap=". For analyzerType2 the key becomes ap2 and GND
// becomes ALL: "ap=RA//GND" gives "ap2=RA//ALL". Otherwise leads named in the third field become
// GND: "ap=RA/LL/LA" gives "ap=RA/LL/GND", while "ap=RA/LL" stays as it is.
QString CMicroSequence::AdaptLeadConfig(const QString& instruction, bool analyzerType2)
{
    if (!instruction.startsWith(QLatin1String("ap="))) return instruction;
    const QStringList keyValue = instruction.split(QLatin1Char('='));
    if (keyValue.size() < 2) return instruction;
    const QString& value = keyValue.at(1);
    if (analyzerType2) {
        QString r = QStringLiteral("ap2=") + value;
        r.replace(QLatin1String("GND"), QLatin1String("ALL"));
        r.replace(QLatin1String("gnd"), QLatin1String("ALL"));
        return r;
    }
    // Must come before the split at single slashes, which has no exception for OPEN: "ap=RA//OPEN"
    // stays unchanged here but would become "ap=RA//GND" there.
    if (value.contains(QLatin1String("//"))) {
        // Empty NAP: a third field naming leads means "the other leads grounded".
        const QStringList parts = instruction.split(QLatin1String("//"));
        const QString& third = parts.at(1);
        if (third != QLatin1String("OPEN") && third != QLatin1String("open") && !third.isEmpty())
            return parts.at(0) + QStringLiteral("//GND");
        return instruction;
    }
    const QStringList parts = instruction.split(QLatin1Char('/'));
    if (parts.size() >= 3 && !parts.at(2).isEmpty()) return parts.at(0) + QLatin1Char('/') + parts.at(1) + QStringLiteral("/GND");
    return instruction;
}

QString CMicroSequence::StdCommand(int32_t testStandard)
{
    switch (testStandard) {
    case etsAAMI: return QStringLiteral("std=aami");
    case ets601: return QStringLiteral("std=601");
    case ets1010: return QStringLiteral("std=1010");
    case ets353: return QStringLiteral("std=353");
    case etsASNZ: return QStringLiteral("std=asnz");
    // A code not listed above selects no standard rather than raising.
    default: return QStringLiteral("std=none");
    }
}

bool CMicroSequence::IsPowerOffScreenCommand(const QString& command)
{
    const qsizetype eq = command.indexOf(QLatin1Char('='));
    // The whole word before "=" is compared, in either case: "mains=l1-l2" matches MAINS,
    // "mainsx=1" doesn't, and a command without "=" is compared in full.
    const QString word = eq < 0 ? command : command.left(eq);
    static const char* const words[] = {"SAF", "PPL", "PPR", "PPV", "INSB", "INSD", "INSE", "APINS", "MINS", "ERES", "MAINS"};
    for (const char* w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}
