#include "MResultXml.h"

#include "ResultErrors.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IResultData.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "quorinORV480/config/CModuleSetup.h"

namespace MResultXml {

namespace {
const QString kDataVersion = QStringLiteral("5");
}

void Load(const QString& source, const Ptr<IXmlElement>& element, const HostObject& context, Common start,
    const std::function<void(const Ptr<IXmlElement>&)>& child, const std::function<void(const Common&)>& commit)
{
    const Ptr<ILoadContext> loadContext = context.query<ILoadContext>();
    std::optional<int32_t> cookie;
    try {
        com::guardEntry(source, [&] {
            if (loadContext) cookie = loadContext->BeginPlugInData(host::plugInId(), kDataVersion);
            if (element->TagName() != QLatin1String("ResultItem")) host::raiseHostError(reserr::ResultLoad, source, 4);

            // Read into new values: a damaged document changes nothing.
            Common read = std::move(start);
            read.status = RESULT_NOT_PERFORMED;
            const Ptr<IXmlNodeList> children = element->ChildNodes();
            const int32_t n = children ? children->Count() : 0;
            for (int32_t i = 0; i < n; ++i) {
                const Ptr<IXmlElement> c = children->Item(i);
                const QString tag = c->TagName();
                if (tag == QLatin1String("Comment")) {
                    read.comment = c->Text();
                } else if (tag == QLatin1String("Status")) {
                    host::xmlService()->ReadStatus(c, read.status, QString());
                } else if (tag == QLatin1String("PlugInData")) {
                    const Ptr<CModuleSetup> loaded = com::make<CModuleSetup>();
                    loaded->Load(c, context);
                    read.setup = loaded;
                } else {
                    child(c);
                }
            }
            commit(read);
            if (cookie) loadContext->EndPlugInData(*cookie);
            cookie.reset();
        });
    } catch (const com::Error& e) {
        if (cookie) com::skip("MResultXml::Load/EndPlugInData", [&] { loadContext->EndPlugInData(*cookie); });
        if (e.number() == reserr::ResultLoad) host::errorService()->RaiseHostError(host::plugInId(), e.number(), e.source(), 1);
        host::errorService()->RaiseErrObject(e, source);
        throw;
    }
}

const QStringList& ResultParts()
{
    static const QStringList parts = {QStringLiteral("Status"), QStringLiteral("Comment"), QStringLiteral("Measurement"),
        QStringLiteral("JudgedBy"), QStringLiteral("PlugInData")};
    return parts;
}

void RefuseUnknown(const QString& source, const QString& where, const QString& tag, const QStringList& known)
{
    com::raise(HOST_E_LOAD_ELEMENT, source,
        QStringLiteral("%1 holds \"%2\", which is no part of it (%3): an element renamed or moved there would be lost at the next save")
            .arg(where, tag, known.join(QStringLiteral(", "))));
}

Ptr<IXmlElement> NewResultItem(const QString& source, const Ptr<IXmlDocument>& document, int32_t status, const QString& comment)
{
    const Ptr<IXmlElement> element = document->CreateElement(QStringLiteral("ResultItem"));
    if (!element) host::raiseHostError(reserr::ResultSave, source, 3);
    if (const Ptr<IXmlElement> s = host::xmlService()->WriteStatus(document, status, QString())) element->AppendChild(s);
    if (!comment.isEmpty()) element->AppendTextElement(QStringLiteral("Comment"), comment);
    return element;
}

void AppendSetup(const Ptr<IXmlElement>& item, const Ptr<IXmlDocument>& document, const Ptr<CModuleSetup>& setup)
{
    if (!setup) return;
    if (const Ptr<IXmlElement> e = setup->Save(document)) item->AppendChild(e);
}

} // namespace MResultXml
