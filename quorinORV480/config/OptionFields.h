#pragma once

// The stored fields of an option set as one table: where each sits in the set's element, how it is
// written and which member holds it. Clone, Load and Save walk the table, so a new field is one
// row and none of the three can miss it. The walks are in OptionFieldsXml.h.

#include <cstdint>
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

} // namespace optfields
