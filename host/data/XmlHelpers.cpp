#include "XmlHelpers.h"

#include "hostapi/HostErrors.h"
#include "hostapi/IXmlNodeList.h"

#include <cmath>
#include <limits>

namespace hostdata::xml {

QList<Ptr<IXmlElement>> childElements(const Ptr<IXmlElement>& element)
{
    QList<Ptr<IXmlElement>> result;
    const Ptr<IXmlNodeList> nodes = element->ChildNodes();
    if (!nodes) return result;
    const int32_t n = nodes->Count();
    for (int32_t i = 0; i < n; ++i)
        if (Ptr<IXmlElement> child = nodes->Item(i)) result.append(child);
    return result;
}

Ptr<IXmlElement> firstChildElement(const Ptr<IXmlElement>& element)
{
    const Ptr<IXmlNodeList> nodes = element->ChildNodes();
    if (!nodes || nodes->Count() == 0) return {};
    return nodes->Item(0);
}

Ptr<IXmlElement> createElement(const Ptr<IXmlDocument>& document, const QString& name, const QString& source)
{
    if (!document) com::raise(HOST_E_SAVE, source, QStringLiteral("No document to save into"));
    Ptr<IXmlElement> element = document->CreateElement(name);
    if (!element) com::raise(HOST_E_SAVE, source, QStringLiteral("The document made no element \"%1\"").arg(name));
    return element;
}

Ptr<IXmlElement> appendElement(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent, const QString& name,
                               const QString& source)
{
    Ptr<IXmlElement> element = createElement(document, name, source);
    parent->AppendChild(element);
    return element;
}

void raiseContent(const QString& source, const QString& text) { com::raise(HOST_E_LOAD_CONTENT, source, text); }

QString requiredAttribute(const Ptr<IXmlElement>& element, const QString& name, const QString& source)
{
    if (!element->HasAttribute(name))
        raiseContent(source, QStringLiteral("The element \"%1\" has no attribute \"%2\"").arg(element->TagName(), name));
    return element->GetAttribute(name);
}

int32_t requiredInt(const Ptr<IXmlElement>& element, const QString& name, const QString& source)
{
    const QString text = requiredAttribute(element, name, source);
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok);
    if (!ok)
        raiseContent(source, QStringLiteral("The attribute \"%1\" of \"%2\" is not a whole number: \"%3\"")
                                 .arg(name, element->TagName(), text));
    return value;
}

float requiredFloat(const Ptr<IXmlElement>& element, const QString& name, const QString& source)
{
    const QString text = requiredAttribute(element, name, source);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Every text that rounds to a finite Single is one: the shortest text of the largest Single
    // (3.4028235e+38) lies just above it as a Double. From 2^128 - 2^103 on it rounds to infinity.
    const double beyond = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (!ok || !std::isfinite(value) || std::fabs(value) >= beyond)
        raiseContent(source, QStringLiteral("The attribute \"%1\" of \"%2\" is not a number: \"%3\"")
                                 .arg(name, element->TagName(), text));
    return float(value);
}

QString numberText(float value)
{
    // The shortest text that reads back as the same Single; nine digits always do.
    for (int digits = 6; digits < 9; ++digits) {
        const QString text = QString::number(double(value), 'g', digits);
        if (float(text.toDouble()) == value) return text;
    }
    return QString::number(double(value), 'g', 9);
}

} // namespace hostdata::xml
