#pragma once

// The stored fields of an option set as one table: where each sits in the set's element, how it is
// written and which member holds it. Clone, Load and Save walk the table, so a new field is one
// row and none of the three can miss it.

#include "hostapi/HostTypes.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"
#include "quorinORV480/core/MXmlUtils.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace optfields {

enum class Form {
    Bool, // "True" or "False"
    Long, // a decimal number
    LongBool, // a Boolean written as the number -1 or 0
};

template <class Set> struct Field {
    const char* child; // the child element holding the attribute; nullptr: the set's own element
    const char* name; // the attribute
    Form form;
    int32_t missing; // what a load takes for a missing number
    int32_t (*get)(const Set&);
    void (*set)(Set&, int32_t);
    int32_t (*loaded)(int32_t); // what a load keeps of the number read; nullptr: the number itself
};

template <class M> struct MemberOf;
template <class S, class V> struct MemberOf<V S::*> {
    using Set = S;
    using Value = V;
};

// A row for the member Member. Every member type (bool, 16- and 32-bit numbers, the instrument
// library's enums) passes through int32_t unchanged; a 16-bit field keeps the low 16 bits.
template <auto Member>
constexpr Field<typename MemberOf<decltype(Member)>::Set> field(
    const char* child, const char* name, Form form, int32_t missing = 0, int32_t (*loaded)(int32_t) = nullptr)
{
    using M = MemberOf<decltype(Member)>;
    return {child, name, form, missing, [](const typename M::Set& s) { return static_cast<int32_t>(s.*Member); },
        [](typename M::Set& s, int32_t v) { s.*Member = static_cast<typename M::Value>(v); }, loaded};
}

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
