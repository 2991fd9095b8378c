#pragma once

// One filled micro sequence: the list of analyzer commands and directives that the session's
// executor works through for one test. Built from the test code's template in the string table
// (8000 + test code) with the power configuration, the applied-part texts and the test options.

#include "OrvEnums.h"
#include "OrvTypeLib.h"
#include "_COrvTestOptions.h"

#include <QString>
#include <QStringList>
#include <optional>

class QUORIN_VTI_EXPORT CMicroSequence {
public:
    // Resource id of the first template; a test code's template is at this id plus the code.
    static constexpr int32_t kTemplateBase = 8000;

    CMicroSequence() = default;

    // Builds the instruction list. Any failure raises errVTI_InvalidMuSeq (source "CMicroSequence")
    // with the placeholders (template id, the text as filled so far, the directive looked for) and
    // leaves the sequence empty.
    void Initialize(int32_t testCode, int32_t powerConfig, const QString& ap, const QString& nap, const Ptr<_COrvTestOptions>& options);
    // The same with a template given as text (nullopt: no template under that id); the template id
    // only names the template in the error.
    void InitializeFromTemplate(int64_t templateId, const std::optional<QString>& templateText, int32_t powerConfig, const QString& ap,
        const QString& nap, const Ptr<_COrvTestOptions>& options);

    int32_t Count() const { return int32_t(m_instructions.size()); }
    // The instruction at the index (from 0); empty outside 0 to Count - 1.
    QString Instruction(int32_t index) const;

    // The executor's rules for single instructions, kept beside the templates they apply to.

    // The lead configuration instruction ("ap=...") adapted to the analyzer: a type-2 analyzer gets
    // "ap2=" with GND/gnd read as ALL; a type-1 analyzer gets the third field of AP/NAP/third as GND
    // where it names leads. Any other instruction comes back unchanged.
    static QString AdaptLeadConfig(const QString& instruction, bool analyzerType2);
    // The command that sets the analyzer's test standard ("std=none" for codes without one).
    static QString StdCommand(int32_t testStandard);
    // Whether the command word (the text before the first "=") is a test whose after-change stop
    // follows the power-off-screen option.
    static bool IsPowerOffScreenCommand(const QString& command);

private:
    QStringList m_instructions;
};
