#include "CLimitData.h"

#include "ConfigErrors.h"
#include "ConfigGlobals.h"
#include "IPlugInSettings.h"
#include "LimitKeyTables.h"
#include "MTestLimits.h"
#include "hostapi/Host.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/IDialog.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IOwnedLimitView.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/base/IAutoTest.h"

namespace {
const QString kLimitDataClass = QStringLiteral("QuorinVPI.CLimitData");

Ptr<IStandards> newStandards() { return com::createObject<IStandards>(CLSID_CStandards); }
Ptr<IStandard> newStandard() { return com::createObject<IStandard>(CLSID_CStandard); }

// The first limit of the standard with that key (exact), or Nothing.
Ptr<ILimit> firstLimit(const Ptr<IStandard>& standard, const QString& key)
{
    const Ptr<ILimitList> limits = standard->Limits();
    const int32_t n = limits->Count();
    for (int32_t i = 1; i <= n; ++i) {
        Ptr<ILimit> l = limits->Item(i);
        if (l && l->Key() == key) return l;
    }
    return {};
}

// Adds a copy of the limit (key, caption, unit, values) to the standard.
void addLimitCopy(const Ptr<IStandard>& standard, const Ptr<ILimit>& limit)
{
    const Ptr<ILimit> copy = standard->Limits()->Add(limit->Key(), limit->Caption(), limit->Unit());
    for (int32_t which : {LIMIT_UPPER, LIMIT_LOWER}) {
        if (limit->HasValue(which)) copy->SetValue(which, limit->Value(which));
        else copy->ClearValue(which);
    }
}

QStringList limitKeys(const Ptr<IStandard>& standard)
{
    QStringList keys;
    const Ptr<ILimitList> limits = standard->Limits();
    const int32_t n = limits->Count();
    for (int32_t i = 1; i <= n; ++i) keys << limits->Item(i)->Key();
    return keys;
}

} // namespace

// What a reading is judged as: a number as a Single; an over-range reading as the analyzer's "OL",
// which the standards judge above every upper and within every lower limit; anything else (no
// value, a text that is no number) as nothing, which no standard judges: never as 0.
QVariant CLimitData::JudgedValue(const Ptr<IMeasurement>& measurement)
{
    const QVariant value = measurement->Value();
    bool overRange
        = value.metaType().id() == QMetaType::QString && value.toString().trimmed().compare(QLatin1String("OL"), Qt::CaseInsensitive) == 0;
    com::skip("CLimitData::JudgedValue/Flags", [&] {
        if (measurement->Flags().contains(QLatin1Char('O'))) overRange = true;
    });
    if (overRange) return QStringLiteral("OL");
    // Nothing read is not 0: an empty value is judged by no standard.
    if (!value.isValid() || value.isNull()) return QVariant();
    // A value that does not read as a number (text from the analyzer) is judged by no standard.
    return com::valueOr(QVariant(), [&] { return QVariant(vb::cSng(value)); });
}

CLimitData::CLimitData() = default;

CLimitData::~CLimitData()
{
    // The editor may outlive this object (a dialog still shows it): it must not keep a pointer here.
    setView(nullptr);
    // Destructors also run at shutdown, when the trace may already be gone: this one stays quiet.
    com::skip([&] { m_owner = nullptr; });
    if (m_standards) {
        // The pristine copy first: a copy still sharing the standards then copies nothing.
        // Destructors also run at shutdown, when the trace may already be gone: these stay quiet.
        com::skip([&] { m_pristine->Clear(); });
        com::skip([&] { m_standards->Clear(); });
    }
    m_standards = nullptr;
    m_pristine = nullptr;
}

Ptr<IAutoTest> CLimitData::ownerTest() const { return m_owner.as<IAutoTest>(); }

void CLimitData::setView(const Ptr<ILimitView>& view)
{
    // The editor refers back to this object without a reference, or the two would keep each
    // other alive for ever.
    if (const Ptr<IOwnedLimitView> old = m_view.query<IOwnedLimitView>()) old->BindOwner(nullptr);
    m_view = view;
    if (const Ptr<IOwnedLimitView> link = m_view.query<IOwnedLimitView>()) link->BindOwner(this);
}

void CLimitData::Initialize(const Ptr<ITestElement>& owner, bool hasDialog)
{
    com::skip("CLimitData::Initialize.owner", [&] { m_owner = owner; });
    com::skip("CLimitData::Initialize.hasDialog", [&] { m_hasDialog = hasDialog; });
    com::skip("CLimitData::Initialize/TestID", [&] {
        if (m_owner->TestID() == 2100) m_hasDialog = false;
    });
}

void CLimitData::CopyFrom(const Ptr<ILimitData>& source)
{
    if (!source) return;
    m_standards = nullptr;
    m_pristine = nullptr;
    if (const Ptr<IStandards> standards = source->Standards()) {
        m_standards = standards->Clone();
        m_pristine = m_standards->Clone();
    }
    com::skip("CLimitData::CopyFrom", [&] {
        if (const Ptr<CLimitData> other = source.query<CLimitData>()) m_hasDialog = other->DialogEnabled();
    });
}

void CLimitData::UpdateStandardsCollection()
{
    if (!m_pristine) return;
    const int32_t p = m_pristine->Count();
    const int32_t s = m_standards->Count();
    for (int32_t i = 1; i <= p; ++i) {
        const Ptr<IStandard> pristine = m_pristine->Item(i, QString(), QString());
        for (int32_t j = 1; j <= s; ++j) {
            const Ptr<IStandard> current = m_standards->Item(j, QString(), QString());
            if (current->Source() != pristine->Source() || current->Name() != pristine->Name()) continue;
            const Ptr<IStandard> merged = MergeStandard(current, pristine);
            m_standards->Remove(current->Source(), current->Name());
            m_standards->Add(merged);
            break;
        }
    }
}

// Outcome by case (result limits in the order of the test's current keys):
//   the pristine standard has a current key | the current standard has one of those keys
//   yes | yes: the current standard's limits for the keys both have; other keys are dropped
//   yes | no : the pristine standard's limits for the keys it has
//   no  | yes: the current standard's limits for the current keys it has
//   no  | no : one empty limit per current key, type code 1
Ptr<IStandard> CLimitData::MergeStandard(const Ptr<IStandard>& current, const Ptr<IStandard>& pristine)
{
    Ptr<IStandard> work = pristine->Clone();
    work->Limits()->Clear();
    if (m_owner) MTestLimits::AddStandardLimitItems(work, ownerTest(), m_owner);

    Ptr<IStandard> kept = work->Clone();
    kept->Limits()->Clear();
    for (const QString& key : limitKeys(work))
        if (const Ptr<ILimit> l = firstLimit(pristine, key)) addLimitCopy(kept, l);
    if (kept->Limits()->Count() == 0) {
        work->Init(work->Source(), work->Name(), 1);
        kept = work->Clone();
    }

    work = kept->Clone();
    kept->Limits()->Clear();
    for (const QString& key : limitKeys(work))
        if (const Ptr<ILimit> l = firstLimit(current, key)) addLimitCopy(kept, l);
    if (kept->Limits()->Count() == 0) {
        work->Init(work->Source(), work->Name(), work->StandardType());
        kept = work->Clone();
    }
    return kept;
}

Ptr<ILimitData> CLimitData::Clone()
{
    return host::hostCall(kLimitDataClass, std::initializer_list<int32_t> {}, [&] {
        auto c = com::make<CLimitData>();
        c->CopyFrom(self<ILimitData>());
        return Ptr<ILimitData>(c);
    });
}

Ptr<IDialog> CLimitData::CreateDialog()
{
    if (!m_hasDialog) return {};
    const Ptr<FElementSetup> form = com::make<FElementSetup>();
    const Ptr<ICustomControl> control = form->CreateSetupCtrl(QString::fromLatin1(PROGID_XLimitView));
    const Ptr<ILimitView> view = control.query<ILimitView>();
    if (!view) {
        form->Unload();
        return {};
    }
    setView(view);
    com::skip("CLimitData::CreateDialog/UpdateStandardsCollection", [&] { UpdateStandardsCollection(); });
    com::skip("CLimitData::CreateDialog/SetupLimitView", [&] { MTestLimits::SetupLimitView(m_view, ownerTest(), m_owner); });
    form->Initialize(com::toVariant(self<ILimitData>()));
    return form;
}

Ptr<IStandard> CLimitData::CreateStandard(const QString& source, const QString& name)
{
    return host::hostCall(kLimitDataClass, std::initializer_list<int32_t> {}, [&] {
        const int32_t testId = m_owner->TestID();
        Ptr<IStandard> standard;
        if (const Ptr<IPlugInSettings> plugIn = IPlugInSettings::current()) standard = plugIn->GetTemplateStandard(testId, source, name);
        if (!standard) {
            standard = newStandard();
            standard->Init(source, name, 1);
            MTestLimits::AddStandardLimitItems(standard, ownerTest(), m_owner);
        }
        if (!m_standards) m_standards = newStandards();
        m_standards->Add(standard);
        // The former pristine copy goes first, so that the new one needs no copy of it.
        m_pristine = nullptr;
        m_pristine = m_standards->Clone();
        if (m_view) {
            const int32_t n = m_standards->Count();
            const Ptr<IStandard> last = m_standards->Item(n, QString(), QString());
            const Ptr<IStandard> merged = MergeStandard(last, m_pristine->Item(n, QString(), QString()));
            m_standards->Remove(last->Source(), last->Name());
            m_standards->Add(merged);
        }
        // The collection may hold a merged copy: hand out that one, or edits would be lost.
        const Ptr<IStandard> held = m_standards->Item(0, standard->Source(), standard->Name());
        return held ? held : standard;
    });
}

void CLimitData::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    host::hostCall(kLimitDataClass, {cfgerr::WrongLimitTag}, [&] {
        if (element->TagName() != QLatin1String("ExpectedResult"))
            host::errorService()->RaiseHostError(QString(), cfgerr::WrongLimitTag, kLimitDataClass, cfgerr::KindModel);
        // Read into a new collection first: a load that fails keeps the former standards.
        const Ptr<IStandards> loaded = newStandards();
        loaded->Load(element);
        const Ptr<IStandards> pristine = loaded->Clone();
        if (loaded->Count() == 0) {
            m_standards = nullptr;
            m_pristine = nullptr;
        } else {
            m_standards = loaded;
            m_pristine = pristine;
        }
    });
}

Ptr<IXmlElement> CLimitData::Save(const Ptr<IXmlDocument>& document)
{
    if (!m_standards) return {};
    Ptr<IXmlElement> element = document->CreateElement(QStringLiteral("ExpectedResult"));
    m_standards->Save(document, element);
    return element;
}

void CLimitData::PrintReport(const HostObject&, const HostObject&)
{
    host::hostCall(kLimitDataClass, std::initializer_list<int32_t> {}, [&] {
        if (!m_standards || m_standards->Count() == 0) return;
        const int32_t n = m_standards->Count();
        QList<Ptr<IStandard>> list;
        list.reserve(n + 1);
        for (int32_t k = 1; k <= n; ++k) {
            const Ptr<IStandard> s = m_standards->Item(k, QString(), QString());
            list << m_standards->Item(0, s->Source(), s->Name());
        }
        list << Ptr<IStandard>();
        gStandards = list;
    });
}

Ptr<IStandards> CLimitData::FindFailedStandards(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& selected)
{
    return com::valueOr("CLimitData::FindFailedStandards/Count", Ptr<IStandards>(), [&]() -> Ptr<IStandards> {
        if (!m_standards || !measurement || m_standards->Count() == 0) return {};
        QString key;
        com::skip("CLimitData::FindFailedStandards/LimitKey", [&] { key = measurement->LimitKey(); });
        const QVariant value = JudgedValue(measurement);
        const Ptr<IStandards> failed = newStandards();
        QList<Ptr<IStandard>> judging;
        com::skip("CLimitData::FindFailedStandards/NewEnum", [&] { judging = selected->NewEnum(); });
        for (const Ptr<IStandard>& s : judging) {
            com::skip("CLimitData::FindFailedStandards/Item", [&] {
                const Ptr<IStandard> own = m_standards->Item(0, s->Source(), s->Name());
                if (own && own->Evaluate(key, value) == STANDARD_FAILED) failed->Add(own);
            });
        }
        return failed->Count() > 0 ? failed : Ptr<IStandards>();
    });
}

void CLimitData::RefreshLimitView(const Ptr<IAutoTest>&, const Ptr<ITestElement>& element, bool& force)
{
    // Without a dialog the editor stands alone: a dialog made here would end with this call.
    bool created = false;
    if (!m_view)
        com::skip("CLimitData::RefreshLimitView/setView", [&] {
            setView(com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView)));
            created = bool(m_view);
        });
    // A new editor is filled once, as a dialog's is.
    bool due = force || created;
    com::skip("CLimitData::RefreshLimitView/endsIn00", [&] { due = due || limitkeys::endsIn00(element->TestID()); });
    if (!due) return;
    com::skip("CLimitData::RefreshLimitView/UpdateStandardsCollection", [&] { UpdateStandardsCollection(); });
    com::skip("CLimitData::RefreshLimitView/Clear", [&] { m_view->Clear(); });
    com::skip("CLimitData::RefreshLimitView/SetupLimitView", [&] { MTestLimits::SetupLimitView(m_view, ownerTest(), m_owner); });
    com::skip("CLimitData::RefreshLimitView/SetLimitData", [&] { m_view->SetLimitData(self<ILimitData>()); });
}
