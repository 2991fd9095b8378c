/*
 * Copies a group's module options and moves them to and from XML. The four flags go through the
 * table in Fields(), which Clone, Load and Save share, while the filter and the nested module
 * setup are objects that each method handles by itself. Load starts from fresh objects and fills
 * them from the child elements; Save writes the same children back, filter items first.
 */
#include "CCfgModuleOptions.h"

#include "OptionFieldsXml.h"

#include "CModuleFilter.h"
#include "CModuleFilterItem.h"
#include "CModuleSetup.h"
#include "ConfigErrors.h"
#include "ConfigXml.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/base/MXmlUtils.h"

namespace {
// Narrows the general configuration that CModuleSetup's Clone is handled as. Null passes through
// as null; an object of another class raises a type mismatch instead of turning into null.
Ptr<CModuleSetup> asModuleSetup(const Ptr<IConfigData>& config)
{
    if (!config) return {};
    auto* setup = dynamic_cast<CModuleSetup*>(config.get());
    if (!setup) com::raise(com::vberr::TypeMismatch, QStringLiteral("CCfgModuleOptions"), QStringLiteral("Type mismatch"));
    return Ptr<CModuleSetup>(setup);
}
} // namespace

CCfgModuleOptions::CCfgModuleOptions() : Filter(com::make<CModuleFilter>()), m_moduleSetup(com::make<CModuleSetup>()) { }

CCfgModuleOptions::~CCfgModuleOptions() = default;

std::span<const optfields::Field<CCfgModuleOptions>> CCfgModuleOptions::Fields()
{
    using optfields::field;
    using optfields::Form;
    using C = CCfgModuleOptions;
    // An entry added here takes part in copying, loading and saving at once.
    // m_plConfigurationVisible has no entry, so Clone copies it by hand and Load sets it back to
    // true.
    static const optfields::Field<C> fields[] = {
        field<&C::TestSeparately>(nullptr, "Sep", Form::Bool),
        field<&C::ExpandGroups>(nullptr, "Exp", Form::Bool),
        field<&C::StopAtNew>(nullptr, "Stop", Form::Bool),
        field<&C::m_overridePatientLead>(nullptr, "Override", Form::Bool),
    };
    return fields;
}

Ptr<CCfgModuleOptions> CCfgModuleOptions::Clone()
{
    auto c = com::make<CCfgModuleOptions>();
    Ptr<CModuleSetup> setup;
    if (m_moduleSetup) setup = asModuleSetup(m_moduleSetup->Clone());
    optfields::copyFields(*this, *c, Fields());
    c->m_plConfigurationVisible = m_plConfigurationVisible;
    // A null setup or filter stays null in the clone, replacing the object its constructor made.
    c->m_moduleSetup = setup;
    c->Filter = Filter ? Filter->Clone() : Ptr<CModuleFilter>();
    return c;
}

void CCfgModuleOptions::Load(const Ptr<IXmlElement>& ixeIn, const HostObject& iprLog)
{
    TestSeparately = false;
    ExpandGroups = false;
    StopAtNew = false;
    m_overridePatientLead = true;
    m_plConfigurationVisible = true;
    // A new filter, because the items below are added to it: loading twice into the old one would
    // keep the first document's criteria.
    Filter = com::make<CModuleFilter>();
    m_moduleSetup = com::make<CModuleSetup>();

    optfields::loadFields(*this, ixeIn, Fields());

    configxml::forEachChild(ixeIn, [&](const QString& tag, const Ptr<IXmlElement>& child) {
        // Only FilterItem children are criteria. An item read from any other child, or one
        // without a name, would have an empty name and value, which no module's information
        // matches: the group would silently reject every module. Such children are passed over.
        if (tag != QLatin1String("FilterItem")) return;
        auto item = com::make<CModuleFilterItem>();
        item->Load(child);
        if (item->Name().isEmpty()) return;
        Filter->Add(item->Name(), item->Value(), 0);
    });
    configxml::forEachChild(ixeIn, [&](const QString& tag, const Ptr<IXmlElement>& child) {
        if (tag != QLatin1String("PlugInData")) return;
        auto setup = com::make<CModuleSetup>();
        Ptr<IConfigData>(setup)->Load(child, iprLog);
        // Assigned only after its load succeeded, so an error leaves the empty setup made above.
        // With several PlugInData children the last one wins.
        m_moduleSetup = setup;
    });
}

Ptr<IXmlElement> CCfgModuleOptions::Save(const Ptr<IXmlDocument>& ixdDoc)
{
    Ptr<IXmlElement> e = ixdDoc->CreateElement(QStringLiteral("ModuleOptions"));
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, QStringLiteral("CCfgModuleOptions"), cfgerr::KindOptionSet);
    optfields::saveFields(*this, ixdDoc, e, Fields());
    const int32_t n = Filter->Count();
    // Filter items count from 1: with a count of 2, items 1 and 2 are saved.
    for (int32_t i = 1; i <= n; ++i) {
        // An emptied slot (between a removal and the editor's ReArrange) fails here with 91.
        const Ptr<IXmlElement> item = Filter->Item(i)->Save(ixdDoc);
        if (item) e->AppendChild(item);
    }
    if (m_moduleSetup) {
        if (const Ptr<IXmlElement> setup = Ptr<IConfigData>(m_moduleSetup)->Save(ixdDoc)) e->AppendChild(setup);
    }
    return e;
}
