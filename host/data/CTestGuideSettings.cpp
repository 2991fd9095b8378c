/*
 * Copies the guide settings and moves them to and from their XML element. A delay is held between
 * 0 and MaxContinueDelay on both ways in, the setter and Load, so Clone and Save pass it on
 * unchecked. Load works on a temporary object and copies its four values over at the end.
 */
#include "CTestGuideSettings.h"

#include "hostapi/HostErrors.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

#include <algorithm>

namespace {
const QString kGuideSettingsSource = QStringLiteral("CTestGuideSettings");
const QString kTag = QStringLiteral("TestGuideSettings");

} // namespace

// Out-of-range values are moved to the nearer bound, not refused: 900 becomes 600 and -5 becomes
// 0.
void CTestGuideSettings::setContinueDelay(int32_t seconds) { m_continueDelay = std::clamp(seconds, 0, MaxContinueDelay); }

Ptr<ITestGuideSettings> CTestGuideSettings::Clone()
{
    auto c = com::make<CTestGuideSettings>();
    c->m_showInstruction = m_showInstruction;
    c->m_instruction = m_instruction;
    c->m_autoContinue = m_autoContinue;
    c->m_continueDelay = m_continueDelay;
    return c;
}

void CTestGuideSettings::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    if (!element)
        com::raise(com::vberr::ObjectNotSet, kGuideSettingsSource, QStringLiteral("No element to load the test-guide settings from"));
    const QString tag = element->TagName();
    if (tag != kTag)
        com::raise(HOST_E_WRONGTAG, kGuideSettingsSource, QStringLiteral("The element '%1' is not a %2 element").arg(tag, kTag));

    // Read everything first, so that a failing read leaves the settings as they were.
    CTestGuideSettings read;
    // Without the attribute the fresh object's default of true holds, not the current value of
    // these settings.
    if (element->HasAttribute(QStringLiteral("ShowInstruction")))
        read.m_showInstruction = vb::isTrueText(element->GetAttribute(QStringLiteral("ShowInstruction")));
    read.m_autoContinue = vb::isTrueText(element->GetAttribute(QStringLiteral("AutoContinue")));
    const double delay = vb::val(element->GetAttribute(QStringLiteral("ContinueDelay")));
    // The bounds are tested on the double, because converting one beyond the range of int32_t is
    // undefined. 700 gives 600, -1 gives 0, and 2.5 is rounded to the even 2.
    read.m_continueDelay = delay <= 0 ? 0 : delay >= MaxContinueDelay ? MaxContinueDelay : int32_t(vb::roundHalfEven(delay));
    // An element without Instruction clears an earlier text, which matches Save leaving an empty
    // one out.
    if (const Ptr<IXmlElement> text = element->SelectElement(QStringLiteral("Instruction"), 0)) read.m_instruction = text->Text();

    m_showInstruction = read.m_showInstruction;
    m_instruction = read.m_instruction;
    m_autoContinue = read.m_autoContinue;
    m_continueDelay = read.m_continueDelay;
}

Ptr<IXmlElement> CTestGuideSettings::Save(const Ptr<IXmlDocument>& document)
{
    Ptr<IXmlElement> e = document->CreateElement(kTag);
    e->SetAttribute(QStringLiteral("ShowInstruction"), vb::boolText(m_showInstruction));
    e->SetAttribute(QStringLiteral("AutoContinue"), vb::boolText(m_autoContinue));
    e->SetAttribute(QStringLiteral("ContinueDelay"), QString::number(m_continueDelay));
    if (!m_instruction.isEmpty()) e->AppendTextElement(QStringLiteral("Instruction"), m_instruction);
    return e;
}
