#include "CModule.h"

#include "CModuleFilter.h"
#include "CModuleFilterItem.h"
#include "ModuleClassNames.h"
#include "hostapi/Host.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/IReport.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"
#include "quorinORV480/base/PlugInErrors.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
const QString kModuleSource = QStringLiteral("CModule");
const QString kModuleTag = QStringLiteral("Module");

// Whether the text starts with something the leading-number conversion reads as a number.
bool startsWithNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\s*(\\d|\\.\\d|&[HhOo]?[0-9A-Fa-f])"));
    return re.match(text).hasMatch();
}

// Whether the number a text starts with (as the leading-number conversion reads it) is whole:
// "3 (CF)" reads as 3, but "2.5" is no class, no lead count and no lead post.
bool isWholeNumber(const QString& text)
{
    const double v = vb::val(text);
    return std::isfinite(v) && v == std::floor(v);
}

// The text of a module's key field, else of its first field with a value (as its code).
QString keyText(const Ptr<IInfoList>& info)
{
    QString first, key;
    com::skip("CModule::keyText", [&] {
        const int32_t n = info->Count();
        for (int32_t i = 1; i <= n; ++i) {
            const Ptr<IInfoItem> item = info->Item(i);
            if (!item) continue;
            if (first.isEmpty()) first = item->Value();
            if (item->IsKey()) key = item->Value();
        }
    });
    return key.isEmpty() ? first : key;
}

int16_t toInteger(int32_t value, const QString& source)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        com::raise(com::vberr::Overflow, source, QStringLiteral("Overflow"));
    return int16_t(value);
}
} // namespace

CModule::CModule() : m_info(com::createObject<IInfoList>(CLSID_CInfoList)) { }

CModule::~CModule() = default;

Ptr<CModule> CModule::fromVariant(const QVariant& value) { return com::objectOf(value).query<CModule>(); }

QString CModule::Class() const { return MModuleUtils::ModuleClassName(ClassID(), false); }

void CModule::setClass(const QString& name) { setClassID(MModuleUtils::ModuleClassCode(name)); }

QString CModule::ClassForReport() const { return MModuleUtils::ModuleClassName(ClassID(), true); }

QString CModule::code() const
{
    if (m_id == 0) return m_storedCode;
    QString firstValue;
    QString keyValue;
    int32_t n = 0;
    com::skip("CModule::code/Count", [&] { n = m_info->Count(); });
    for (int32_t i = 1; i <= n; ++i) {
        com::skip("CModule::code/Item", [&] {
            const Ptr<IInfoItem> item = m_info->Item(i);
            const QString value = item->Value();
            if (firstValue.isEmpty() && !value.isEmpty()) firstValue = value;
            if (item->IsKey()) keyValue = value;
        });
    }
    return keyValue.isEmpty() ? firstValue : keyValue;
}

void CModule::setCode(const QString& text)
{
    com::skip("CModule::setCode", [&] {
        Ptr<IInfoItem> target;
        const int32_t n = m_info->Count();
        for (int32_t i = 1; i <= n && !target; ++i) {
            const Ptr<IInfoItem> item = m_info->Item(i);
            if (item && item->IsKey()) target = item;
        }
        if (!target && n >= 1) target = m_info->Item(1);
        if (target) target->setValue(text);
    });
    if (m_id == 0) m_storedCode = text;
}

QVariant CModule::ToolTipText() const
{
    const QString name = code();
    // A module without fields shows its code alone rather than an empty pair of brackets.
    std::optional<QString> first;
    com::skip("CModule::ToolTipText", [&] {
        if (const Ptr<IInfoItem> item = m_info->Item(1)) first = item->Value();
    });
    if (first && *first != name) return QVariant(name + QStringLiteral(" (") + *first + QLatin1Char(')'));
    return QVariant(name);
}

bool CModule::ApplyFilter(const Ptr<CModuleFilter>& filter) const
{
    bool matched = false;
    if (!filter || filter->Count() == 0) {
        matched = true;
    } else {
        const int32_t n = filter->Count();
        for (int32_t i = 1; i <= n && !matched; ++i) {
            com::skip("CModule::ApplyFilter", [&] {
                const Ptr<CModuleFilterItem> criterion = filter->Item(i);
                if (!criterion) return;
                const Ptr<IInfoItem> field = m_info->Item(0, criterion->Name());
                if (field && field->Value() == criterion->Value()) matched = true;
            });
        }
    }
    return matched && ClassID() != 0 && Leads() >= 1;
}

QString CModule::CreateReportData(const Ptr<IReport>& report) const
{
    const QString from = QStringLiteral("|;{}");
    const QString to = QStringLiteral(" ,()");
    // The module by its name ("ECG"), as the technician knows it, not by the name of the field
    // that holds it; its further fields follow, each with its name.
    const QString name = code();
    bool named = name.isEmpty();
    QString further;
    int32_t n = 0;
    com::skip("CModule::CreateReportData/Count", [&] { n = m_info->Count(); });
    for (int32_t k = 1; k <= n; ++k) {
        com::skip("CModule::CreateReportData/Item", [&] {
            const Ptr<IInfoItem> item = m_info->Item(k);
            if (!named && item->Value() == name) {
                named = true;
                return;
            }
            further += QLatin1Char('|') + report->ReplaceChars(item->Name(), from, to) + QLatin1Char('|')
                + report->ReplaceChars(item->Value(), from, to) + QLatin1Char(';');
        });
    }
    // The name's row keeps both field cells, or the class and the leads would slide into them.
    return QString::number(ID()) + QLatin1Char('|') + report->ReplaceChars(name, from, to) + QStringLiteral("||") + ClassForReport()
        + QLatin1Char('|') + QString::number(Leads()) + QLatin1Char(';') + further;
}

void CModule::CopyFrom(const Ptr<CModule>& source)
{
    if (!source) return;
    setID(source->ID());
    setLeads(source->Leads());
    setGroupID(source->GroupID());
    setClassID(source->ClassID());
    setFirstLead(source->FirstLead());
    setModuleInfo(source->ModuleInfo()->Clone());
}

Ptr<IConfigData> CModule::Clone()
{
    return host::hostCall(kModuleSource, {}, [&]() -> Ptr<IConfigData> {
        Ptr<CModule> copy = com::make<CModule>();
        copy->CopyFrom(self<CModule>());
        return copy;
    });
}

CModule::StoredNumbers CModule::readNumbers(const Ptr<IXmlElement>& element, const QString& source)
{
    if (element->TagName() != kModuleTag) host::raiseHostError(ErrWrongElement, source, 1);
    StoredNumbers n;
    const QString id = element->GetAttribute(QStringLiteral("ID"));
    // An ID that is not a number is as good as none: it would turn into 0, "not yet numbered".
    if (id.trimmed().isEmpty() || !startsWithNumber(id)) host::raiseHostError(ErrIdMissing, source, 1);
    n.id = vb::valLng(id);
    const auto read = [&](const QString& name) -> std::optional<int32_t> {
        const QString text = element->GetAttribute(name);
        if (text.trimmed().isEmpty()) return std::nullopt;
        if (!isWholeNumber(text) && n.notWhole.isEmpty()) n.notWhole = QStringLiteral("%1 \"%2\"").arg(name, text);
        return vb::valLng(text);
    };
    n.classId = read(QStringLiteral("Class"));
    if (const auto leads = read(QStringLiteral("Leads"))) n.leads = toInteger(*leads, source);
    if (const auto first = read(QStringLiteral("FirstLead"))) n.firstLead = toInteger(*first, source);
    return n;
}

void CModule::refuseNotWhole(const StoredNumbers& n, const QString& name, const QString& source)
{
    if (n.notWhole.isEmpty()) return;
    const QString module = name.isEmpty() ? QString::number(n.id) : QStringLiteral("%1 \"%2\"").arg(n.id).arg(name);
    raiseUntestable(QStringLiteral("The module setup"),
        {QStringLiteral("applied part %1 has %2, which is no whole number").arg(module, n.notWhole)}, source);
}

QString CModule::UntestableReason() const
{
    // Posts beyond the connector, or none at all, would have tests skipped or measured on leads
    // of another module.
    constexpr int32_t kPosts = 10;
    const int32_t classId = ClassID();
    const int32_t leads = Leads();
    const int32_t firstLead = FirstLead();
    if (classId < 1 || classId > 5) return QStringLiteral("Class %1").arg(classId);
    if (leads < 1) return QStringLiteral("Leads %1").arg(leads);
    if (firstLead < 1) return QStringLiteral("FirstLead %1").arg(firstLead);
    if (firstLead + leads - 1 > kPosts) return QStringLiteral("lead posts %1 to %2").arg(firstLead).arg(firstLead + leads - 1);
    return {};
}

QString CModule::NameForMessages() const
{
    const QString name = IsGroup() ? QString() : keyText(m_info);
    return name.isEmpty() ? QString::number(ID()) : QStringLiteral("%1 \"%2\"").arg(ID()).arg(name);
}

void CModule::raiseUntestable(const QString& where, const QStringList& problems, const QString& source)
{
    com::raise(
        cfgerr::ModuleOutOfRange, source, PlugInErrors::text(cfgerr::ModuleOutOfRange).arg(where, problems.join(QStringLiteral("; "))));
}

void CModule::writeNumber(const Ptr<IXmlElement>& element, const QString& name, int32_t value)
{
    element->SetAttribute(name, host::utility()->FormatValue(QVariant(value)));
}

void CModule::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    host::hostCall(kModuleSource, {ErrWrongElement, ErrIdMissing}, [&] {
        if (element->TagName() != kModuleTag) host::raiseHostError(ErrWrongElement, kModuleSource, 1);
        if (vb::isTrueText(element->GetAttribute(QStringLiteral("Group")))) {
            // The group itself is read by CModuleGroup::Load; this module only marks the place.
            m_isGroup = true;
            return;
        }
        const StoredNumbers n = readNumbers(element, kModuleSource);
        // Numbers are checked first and the list loads before anything is assigned, so a
        // failing element leaves the module as it was.
        m_info->Load(element, context);
        refuseNotWhole(n, keyText(m_info), kModuleSource);
        m_id = n.id;
        if (n.classId) m_classId = *n.classId;
        if (n.leads) m_leads = *n.leads;
        if (n.firstLead) m_firstLead = *n.firstLead;
    });
}

Ptr<IXmlElement> CModule::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kModuleSource, {ErrNotCreated}, [&]() -> Ptr<IXmlElement> {
        const Ptr<IXmlElement> element = m_info->Save(document);
        if (!element) return {};
        element->setTagName(kModuleTag);
        writeNumber(element, QStringLiteral("ID"), ID());
        writeNumber(element, QStringLiteral("Class"), ClassID());
        writeNumber(element, QStringLiteral("Leads"), Leads());
        writeNumber(element, QStringLiteral("FirstLead"), FirstLead());
        return element;
    });
}
