#pragma once

// Clone, Load and Save of an option set by its field table.

#include "quorinORV480/config/OptionFields.h"

#include "hostapi/HostTypes.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"
#include "quorinORV480/base/MXmlUtils.h"

#include <cstring>

namespace optfields {

template <class Set> void copyFields(const Set& from, Set& to, std::span<const Field<Set>> fields)
{
    for (const Field<Set>& f : fields) f.set(to, f.get(from));
}

inline bool sameChild(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

// Reads the fields in table order; the child elements are looked up once each, in the order of
// their first field. A missing child ends the load with the host's error, the fields read before
// it kept. Nothing is reset first.
template <class Set> void loadFields(Set& set, const Ptr<IXmlElement>& element, std::span<const Field<Set>> fields)
{
    Ptr<IXmlElement> from = element;
    const char* child = nullptr;
    for (const Field<Set>& f : fields) {
        if (!sameChild(f.child, child)) {
            child = f.child;
            from = child ? element->SelectElement(QString::fromLatin1(child), 0) : element;
        }
        const QString name = QString::fromLatin1(f.name);
        int32_t v = 0;
        switch (f.form) {
        case Form::Bool: v = MXmlUtils::GetAttrBool(from, name) ? 1 : 0; break;
        case Form::Long: v = MXmlUtils::GetAttrLong(from, name, f.missing); break;
        case Form::LongBool: v = MXmlUtils::GetAttrLong(from, name, f.missing) != 0 ? 1 : 0; break;
        }
        f.set(set, f.loaded ? f.loaded(v) : v);
    }
}

// Writes the fields in table order into element; each child element is created at its first
// field and appended once its last field is written.
template <class Set>
void saveFields(const Set& set, const Ptr<IXmlDocument>& doc, const Ptr<IXmlElement>& element, std::span<const Field<Set>> fields)
{
    Ptr<IXmlElement> to = element;
    const char* child = nullptr;
    const auto close = [&] {
        if (child) element->AppendChild(to);
    };
    for (const Field<Set>& f : fields) {
        if (!sameChild(f.child, child)) {
            close();
            child = f.child;
            to = child ? doc->CreateElement(QString::fromLatin1(child)) : element;
        }
        const QString name = QString::fromLatin1(f.name);
        const int32_t v = f.get(set);
        switch (f.form) {
        case Form::Bool: MXmlUtils::SetAttrBool(to, name, v != 0); break;
        case Form::Long: MXmlUtils::SetAttrLong(to, name, v); break;
        case Form::LongBool: MXmlUtils::SetAttrLong(to, name, vb::fromBool(v != 0)); break;
        }
    }
    close();
}

} // namespace optfields
