#pragma once

#include "hostapi/HostTypes.h"
#include "hostapi/IResultData.h"

#include <functional>

class CModuleSetup;

// The "ResultItem" element that every result of the plug-in is stored as:
//   <ResultItem> <Status/> <Comment/> ..own children.. <PlugInData/> </ResultItem>
namespace MResultXml {

// What every result reads from its element, into new values.
struct Common {
    QString comment;
    int32_t status = RESULT_NOT_PERFORMED;
    Ptr<CModuleSetup> setup;
};

// Reads a result's element for the class named source: opens the plug-in's data block in the
// load context, checks the tag (0x8004A3EB), reads "Comment", "Status" and "PlugInData" (the
// module setup stored with the result: a result keeps the setup its run gave it, and none when
// it was saved without one) into a copy of start and hands every other child to child; then
// commit takes the values. An error closes the data block and reaches the host's error service:
// 0x8004A3EB again with kind 1, any other as it is. Nothing is committed then.
void Load(const QString& source, const Ptr<IXmlElement>& element, const HostObject& context, Common start,
    const std::function<void(const Ptr<IXmlElement>&)>& child, const std::function<void(const Common&)>& commit);

// Refuses an element that a result or a measurement does not read (one renamed, or moved there):
// it would load as nothing and be gone at the next save. Raises the host's load error 0x8004A2C0
// naming it, where it stands ("The result", "The measurement "::ST1"") and what belongs there.
// The children a result element holds: "Status", "Comment", "Measurement", "PlugInData".
const QStringList& ResultParts();
[[noreturn]] void RefuseUnknown(const QString& source, const QString& where, const QString& tag, const QStringList& known);

// A new "ResultItem" with the status and (when not empty) the comment; a document that gives no
// element raises 0x8004A3EC (kind 3).
Ptr<IXmlElement> NewResultItem(const QString& source, const Ptr<IXmlDocument>& document, int32_t status, const QString& comment);
// Appends the module setup's element, when there is a setup.
void AppendSetup(const Ptr<IXmlElement>& item, const Ptr<IXmlDocument>& document, const Ptr<CModuleSetup>& setup);

} // namespace MResultXml
