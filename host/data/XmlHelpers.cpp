#include "XmlHelpers.h"

#include "hostapi/HostErrors.h"
#include "hostapi/IXmlNodeList.h"

#include <charconv>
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

Ptr<IXmlElement> appendElement(
    const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent, const QString& name, const QString& source)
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
        raiseContent(
            source, QStringLiteral("The attribute \"%1\" of \"%2\" is not a whole number: \"%3\"").arg(name, element->TagName(), text));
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
        raiseContent(source, QStringLiteral("The attribute \"%1\" of \"%2\" is not a number: \"%3\"").arg(name, element->TagName(), text));
    return float(value);
}

QString numberText(float value)
{
    // The shortest text of six to nine significant digits ("%g") that reads back as the same
    // Single; nine digits always do. A save writes thousands: six digits, which most values need,
    // are tried in a buffer. Where six read back, the two ways of rounding a tie cannot differ (a
    // tie lies half a sixth digit away, farther than a Single's spacing), so the text is the one
    // QString::number gives; seven and eight are left to it, whose ties round away from zero.
    if (value == 0) return QStringLiteral("0"); // -0 too
    char text[32];
    const std::to_chars_result six = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    double back = 0;
    if (std::from_chars(text, six.ptr, back).ec == std::errc() && float(back) == value) return QString::fromLatin1(text, six.ptr - text);
    for (int digits = 7; digits < 9; ++digits) {
        const QString longer = QString::number(double(value), 'g', digits);
        if (float(longer.toDouble()) == value) return longer;
    }
    return QString::number(double(value), 'g', 9);
}

} // namespace hostdata::xml
