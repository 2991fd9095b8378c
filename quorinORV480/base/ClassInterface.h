#pragma once

// Taking an object "as" one of this library's classes, the way a variable of a class type does:
// the class answers QueryInterface for its own identifier with itself, so code that holds only a
// host interface (a configuration as IConfigData, an element as IAutoTest) can reach the class.

#include "platform/Com.h"

// Inside a class derived from com::Object<...>: gives the class its identifier and answers it.
// A class that needs queryOther for something else answers its identifier there itself.
#define QUORIN_CLASS_INTERFACE(text)                                                                                                       \
public:                                                                                                                                    \
    static constexpr ::com::Guid iid = ::com::guid(text);                                                                                  \
                                                                                                                                           \
protected:                                                                                                                                 \
    void* queryOther(const ::com::Guid& id) override { return id == iid ? static_cast<void*>(this) : nullptr; }                            \
                                                                                                                                           \
public:

namespace core {

// Nothing stays Nothing; an object of another class raises Type mismatch (13).
template <class T, class I> com::Ptr<T> asClass(const com::Ptr<I>& object, const QString& source = QStringLiteral("asClass"))
{
    if (!object) return {};
    com::Ptr<T> r = object.template query<T>();
    if (!r) com::raise(com::vberr::TypeMismatch, source, QStringLiteral("Type mismatch"));
    return r;
}

// Whether the object is of that class ("TypeOf x Is T").
template <class T, class I> bool isClass(const com::Ptr<I>& object) { return bool(object.template query<T>()); }

} // namespace core
