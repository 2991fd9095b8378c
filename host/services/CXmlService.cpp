/*
 * Writes statuses and variant values as XML elements, reads them back, and makes new documents and
 * load contexts. When a value is written, varTypeName picks the type name, valueText makes the
 * text, and both go into the node; when it is read, readValueText uses the stored name to rebuild
 * the variant. The write methods create a node but do not append it, which is left to the caller.
 * The read methods assign their output arguments last, after every step that can raise.
 */
#include "CXmlService.h"

#include "CLoadContext.h"
#include "CXmlDocument.h"
#include "InvariantNumber.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

#include <cmath>

namespace {

const QString StatusName = QStringLiteral("Status");
const QString ValueName = QStringLiteral("Value");
const QString ValueTypeAttr = QStringLiteral("ValueType");
const QString VarTypeAttr = QStringLiteral("VarType");

QString nodeName(const QString& name, const QString& fallback) { return name.isEmpty() ? fallback : name; }

Ptr<IXmlElement> findNode(const Ptr<IXmlElement>& element, const QString& name, const QString& source)
{
    if (!element) com::raise(com::vberr::ObjectNotSet, source);
    // The element itself is tried first, then its direct children; a node of that name deeper down
    // is not found.
    if (element->TagName() == name) return element;
    if (Ptr<IXmlElement> child = element->SelectElement(name, 0)) return child;
    com::raise(com::vberr::InvalidProcedureCall, source,
        QStringLiteral("The element '%1' is not a '%2' node and holds none").arg(element->TagName(), name));
}

// Being noreturn lets readValueText end in a call to this without returning a value.
[[noreturn]] void badNode(const QString& name, const QString& text, const QString& source)
{
    com::raise(
        com::vberr::TypeMismatch, source, QStringLiteral("The '%1' node holds '%2', which is not what it should hold").arg(name, text));
}

// Only writing uses this table: readValueText compares the names itself, so a type added here
// needs a branch there too.
struct VarType {
    const char* name;
    int metaType;
};
// Names kept in files: never rename one.
constexpr VarType VarTypes[] = {
    {"Boolean", QMetaType::Bool},
    {"Byte", QMetaType::UChar},
    {"Integer", QMetaType::Short},
    {"Long", QMetaType::Int},
    {"LongLong", QMetaType::LongLong},
    {"Single", QMetaType::Float},
    {"Double", QMetaType::Double},
    {"String", QMetaType::QString},
};

QString varTypeName(const QVariant& value)
{
    if (!value.isValid()) return QStringLiteral("Empty");
    for (const VarType& t : VarTypes)
        if (t.metaType == value.metaType().id()) return QString::fromLatin1(t.name);
    // Types outside the table are stored under a listed name and read back as that type. A UShort
    // of 40000 is past Integer's 32767, so it returns as a Long. A ULongLong becomes a Double,
    // which holds every whole number exactly only up to 9007199254740992.
    switch (value.metaType().id()) {
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar: return QStringLiteral("Long");
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong: return QStringLiteral("LongLong");
    case QMetaType::ULongLong: return QStringLiteral("Double");
    // Objects get this name too, and valueText then refuses them.
    default: return QStringLiteral("String");
    }
}

QString valueText(const QVariant& value, const QString& varType, const QString& source)
{
    if (varType == QLatin1String("Empty")) return {};
    if (varType == QLatin1String("Boolean")) return vb::boolText(value.toBool());
    if (varType == QLatin1String("String")) {
        if (com::isObject(value)) com::raise(com::vberr::TypeMismatch, source, QStringLiteral("An object cannot be written as a value"));
        return value.toString();
    }
    return InvariantNumber::ofVariant(value, source);
}

QVariant readValueText(const QString& text, const QString& varType, const QString& name, const QString& source)
{
    if (varType == QLatin1String("Empty")) return {};
    if (varType == QLatin1String("String")) return text;
    if (varType == QLatin1String("Boolean")) {
        // The match is exact: "true" or "-1" raises a type mismatch.
        if (text == QLatin1String("True")) return true;
        if (text == QLatin1String("False")) return false;
        badNode(name, text, source);
    }
    const std::optional<double> number = InvariantNumber::parse(text);
    if (!number) badNode(name, text, source);
    const double d = *number;
    auto whole = [&](double lo, double hi) {
        // The range test is negated as a whole so that NaN, for which every comparison is false,
        // is refused too. It must come before the casts below, because converting a double outside
        // the target's range is undefined. For an Integer, 12 passes, while 12.5 and 40000 raise.
        if (!(d >= lo && d <= hi) || d != std::floor(d)) badNode(name, text, source);
        return d;
    };
    // A stored reading is a number: NaN, an infinity and a Single beyond its range (which would
    // read as one) are refused, as limits are.
    const bool single = varType == QLatin1String("Single");
    // For example, 1e39 is finite as a Double but past the largest Single, about 3.4e38, so it
    // passes as the one and raises as the other.
    if ((single || varType == QLatin1String("Double")) && (!std::isfinite(d) || (single && !std::isfinite(float(d)))))
        com::raise(com::vberr::TypeMismatch, source,
            QStringLiteral("The '%1' node holds '%2', which is no finite number of type %3").arg(name, text, varType));
    if (varType == QLatin1String("Double")) return d;
    if (single) return float(d);
    if (varType == QLatin1String("Byte")) return QVariant::fromValue(uchar(whole(0, 255)));
    if (varType == QLatin1String("Integer")) return QVariant::fromValue(short(whole(-32768, 32767)));
    if (varType == QLatin1String("Long")) return QVariant::fromValue(int(whole(-2147483648.0, 2147483647.0)));
    // The bounds stop short of the type's own limits: as a double, the largest LongLong rounds up
    // to 2^63, which no LongLong can hold.
    if (varType == QLatin1String("LongLong")) return QVariant::fromValue(qlonglong(whole(-9.2e18, 9.2e18)));
    // An unknown type name ends here, and the message shows that name instead of the node's text.
    badNode(name, varType, source);
}

} // namespace

Ptr<IXmlDocument> CXmlService::NewDocument() { return com::make<CXmlDocument>(); }

Ptr<ILoadContext> CXmlService::NewLoadContext() { return com::make<CLoadContext>(); }

Ptr<IXmlElement> CXmlService::WriteStatus(const Ptr<IXmlDocument>& doc, int32_t status, const QString& name)
{
    Ptr<IXmlElement> node = doc->CreateElement(nodeName(name, StatusName));
    node->setText(QString::number(status));
    return node;
}

void CXmlService::ReadStatus(const Ptr<IXmlElement>& element, int32_t& status, const QString& name)
{
    const QString tag = nodeName(name, StatusName);
    const QString text = findNode(element, tag, Source)->Text().trimmed();
    bool ok = false;
    const int32_t value = text.toInt(&ok);
    if (!ok) badNode(tag, text, Source);
    status = value;
}

Ptr<IXmlElement> CXmlService::WriteValue(const Ptr<IXmlDocument>& doc, const QVariant& value, int32_t valueType, const QString& name)
{
    const QString varType = varTypeName(value);
    // Made before the node, so a value that cannot be written raises before any element is
    // created.
    const QString text = valueText(value, varType, Source);
    Ptr<IXmlElement> node = doc->CreateElement(nodeName(name, ValueName));
    node->SetAttribute(ValueTypeAttr, QString::number(valueType));
    node->SetAttribute(VarTypeAttr, varType);
    node->setText(text);
    return node;
}

void CXmlService::ReadValue(const Ptr<IXmlElement>& element, QVariant& value, int32_t& valueType, const QString& name)
{
    const QString tag = nodeName(name, ValueName);
    const Ptr<IXmlElement> node = findNode(element, tag, Source);
    const QString text = node->Text();
    int32_t type = 0;
    // Without the attribute the type reads as 0; an attribute that is present but no whole number
    // raises.
    if (node->HasAttribute(ValueTypeAttr)) {
        bool ok = false;
        type = node->GetAttribute(ValueTypeAttr).trimmed().toInt(&ok);
        if (!ok) badNode(tag, node->GetAttribute(ValueTypeAttr), Source);
    }
    QString varType = node->GetAttribute(VarTypeAttr);
    // A node without its variant type (written by hand): numbers of type 1, texts otherwise.
    if (varType.isEmpty()) varType = type == 1 ? QStringLiteral("Double") : QStringLiteral("String");
    // Spaces belong to a String and are kept; for other types they are only layout, so " 12.5 "
    // reads as the Double 12.5.
    QVariant read = readValueText(varType == QLatin1String("String") ? text : text.trimmed(), varType, tag, Source);
    value = std::move(read);
    valueType = type;
}
