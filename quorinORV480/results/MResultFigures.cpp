/*
 * Keeps with a result its own copies of the standards that judged it, and moves them to and from
 * the result's XML. Of builds the collection from the element's limits, Append stores it as one
 * child element, and IsFigures lets a loader recognise that child before Load reads it.
 */
#include "MResultFigures.h"

#include "hostapi/ILimitData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"

namespace MResultFigures {

namespace {
const QString kJudgedBy = QStringLiteral("JudgedBy");

Ptr<IStandards> newFigures() { return com::createObject<IStandards>(CLSID_CStandards); }
} // namespace

Ptr<IStandards> Of(const Ptr<ILimitData>& limits, const Ptr<IStandards>& selected)
{
    const Ptr<IStandards> figures = newFigures();
    const Ptr<IStandards> own = limits ? limits->Standards() : Ptr<IStandards>();
    // Returns an empty collection rather than null, so Append still writes an empty element; only
    // null figures leave no trace.
    if (!own || !selected) return figures;
    for (const Ptr<IStandard>& s : selected->NewEnum()) {
        if (!s) continue;
        // A selected standard that the limit data does not give is left out.
        if (const Ptr<IStandard> standard = own->Item(0, s->Source(), s->Name())) figures->Add(standard->Clone());
    }
    return figures;
}

bool IsFigures(const Ptr<IXmlElement>& child) { return child && child->TagName() == kJudgedBy; }

Ptr<IStandards> Load(const Ptr<IXmlElement>& child)
{
    const Ptr<IStandards> figures = newFigures();
    figures->Load(child);
    return figures;
}

void Append(const Ptr<IXmlElement>& item, const Ptr<IXmlDocument>& document, const Ptr<IStandards>& figures)
{
    if (!figures) return;
    const Ptr<IXmlElement> element = document->CreateElement(kJudgedBy);
    figures->Save(document, element);
    item->AppendChild(element);
}

} // namespace MResultFigures
