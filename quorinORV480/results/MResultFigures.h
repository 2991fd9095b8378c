#pragma once

#include "hostapi/HostTypes.h"

// The figures a result keeps with it (IResultFigures): copies of the standards that judged its
// readings, stored in the result's element as
//   <JudgedBy> <Standard Source=".." Name=".." Type=".."> <Limit Key=".." .../> ... </Standard> </JudgedBy>
// (the host's own form of a standards collection; an empty "JudgedBy": judged by no standard).
namespace MResultFigures {

// Copies of the standards of the limit data that the selection names (same source and name), in
// the selection's order, with every limit they hold: what the run judges a reading of that
// element by. An empty collection when the element has no limit data or nothing is selected.
Ptr<IStandards> Of(const Ptr<ILimitData>& limits, const Ptr<IStandards>& selected);
// The element's name in a result's element.
bool IsFigures(const Ptr<IXmlElement>& child);
// The figures of such an element; an unreadable one raises the host's load error and is not
// taken.
Ptr<IStandards> Load(const Ptr<IXmlElement>& child);
// Appends the figures' element to the result's element; nothing for Nothing.
void Append(const Ptr<IXmlElement>& item, const Ptr<IXmlDocument>& document, const Ptr<IStandards>& figures);

} // namespace MResultFigures
