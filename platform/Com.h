#pragma once

// Reference-counted objects and interfaces in the manner of the component object model:
// interfaces are abstract classes with an identifier, objects answer QueryInterface by that
// identifier, and ref-counted smart pointers hold them.

#include "ComError.h"
#include "Guid.h"
#include "HResult.h"

#include <QMetaType>
#include <QVariant>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace com {

class QUORIN_INTERFACE_VISIBILITY IUnknown {
public:
    static constexpr Guid iid = guid("{00000000-0000-0000-C000-000000000046}");
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;

protected:
    ~IUnknown() = default;
};

// Declares an interface's identifier; optionally the interface it extends.
#define COM_INTERFACE_ID(text) static constexpr ::com::Guid iid = ::com::guid(text);

template <class T>
concept HasIid = requires
{
    T::iid;
};

// The smart pointer: one reference while it holds the object. A call through an empty pointer
// raises "Object variable not set" (91) instead of crashing, as the automation language does.
template <class T> class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) { }
    // Takes a new reference.
    explicit Ptr(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    Ptr(const Ptr& o) : m_p(o.m_p)
    {
        if (m_p) m_p->AddRef();
    }
    Ptr(Ptr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) { }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& o) : m_p(o.get())
    {
        if (m_p) m_p->AddRef();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ptr(Ptr<U>&& o)
    noexcept : m_p(o.detach()) { }
    ~Ptr() { reset(); }

    Ptr& operator=(const Ptr& o)
    {
        Ptr(o).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept
    {
        Ptr(std::move(o)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Adopts a pointer that already carries a reference.
    static Ptr attach(T* p)
    {
        Ptr r;
        r.m_p = p;
        return r;
    }
    T* detach() { return std::exchange(m_p, nullptr); }
    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    void swap(Ptr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const { return m_p; }
    T* operator->() const
    {
        if (!m_p) raise(vberr::ObjectNotSet, QStringLiteral("Ptr"));
        return m_p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return m_p != nullptr; }
    bool isNothing() const { return m_p == nullptr; }

    // QueryInterface for another interface; empty when the object does not have it.
    template <HasIid U> Ptr<U> query() const
    {
        if (!m_p) return {};
        void* out = nullptr;
        if (m_p->QueryInterface(U::iid, &out) != S_OK || !out) return {};
        return Ptr<U>::attach(static_cast<U*>(out));
    }
    // The same, raising "No such interface" (E_NOINTERFACE) or 91 on an empty pointer.
    template <HasIid U> Ptr<U> as() const
    {
        if (!m_p) raise(vberr::ObjectNotSet, QStringLiteral("Ptr"));
        Ptr<U> r = query<U>();
        if (!r)
            raise(vberr::TypeMismatch, QStringLiteral("Ptr"),
                QStringLiteral("Type mismatch: the object does not support the requested interface"));
        return r;
    }

private:
    T* m_p = nullptr;
};

template <class T, class U> bool operator==(const Ptr<T>& a, const Ptr<U>& b)
{
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
}
template <class T> bool operator==(const Ptr<T>& a, std::nullptr_t) { return a.get() == nullptr; }

// Object identity: two pointers to interfaces of the same object.
template <class A, class B> bool sameObject(const Ptr<A>& a, const Ptr<B>& b)
{
    if (!a || !b) return !a && !b;
    return a.template query<IUnknown>().get() == b.template query<IUnknown>().get();
}

using Unknown = Ptr<IUnknown>;

namespace detail {
// Live objects and server locks of the library that compiles this header: hidden visibility
// gives each shared library its own counter, which is what DllCanUnloadNow asks about.
__attribute__((visibility("hidden"))) inline std::atomic<long>& moduleLockCount()
{
    static std::atomic<long> count {0};
    return count;
}

template <class I> bool answersFor(const Guid& iid)
{
    if (I::iid == iid) return true;
    if constexpr (requires { typename I::BaseInterface; }) return answersFor<typename I::BaseInterface>(iid);
    else return false;
}

template <class First, class...> struct FirstOf {
    using type = First;
};
} // namespace detail

// The base of every implementation class: reference count and QueryInterface over the listed
// interfaces (and the interfaces they extend). Create objects with make<>.
template <class... Interfaces> class Object : public Interfaces... {
public:
    using PrimaryInterface = typename detail::FirstOf<Interfaces...>::type;

    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::iid) {
            *out = static_cast<IUnknown*>(static_cast<PrimaryInterface*>(this));
        } else {
            (void)((detail::answersFor<Interfaces>(iid) ? (*out = static_cast<Interfaces*>(this), true) : false) || ...);
        }
        if (!*out) *out = queryOther(iid);
        if (!*out) return E_NOINTERFACE;
        static_cast<IUnknown*>(static_cast<PrimaryInterface*>(this))->AddRef();
        return S_OK;
    }
    uint32_t refCount() const { return m_refs.load(); }

    // This object as one of its interfaces, with a new reference.
    template <class I> Ptr<I> self() { return Ptr<I>(static_cast<I*>(this)); }

protected:
    // The counter is kept so that construction and destruction count in the same library even
    // when the constructor is inlined into another one.
    Object() : m_module(&detail::moduleLockCount()) { ++*m_module; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { --*m_module; }

    // For interfaces answered by another object (delegation); no reference added here.
    virtual void* queryOther(const Guid&) { return nullptr; }

private:
    std::atomic<uint32_t> m_refs {0};
    std::atomic<long>* m_module;
};

// Creates an implementation object and returns the first reference to it.
template <class T, class... Args> Ptr<T> make(Args&&... args) { return Ptr<T>(new T(std::forward<Args>(args)...)); }

// Object references inside variants (the automation language's Object in a Variant).
PLATFORM_EXPORT QVariant toVariant(const Unknown& object);
PLATFORM_EXPORT Unknown objectOf(const QVariant& value);
PLATFORM_EXPORT bool isObject(const QVariant& value);

template <HasIid I> Ptr<I> objectAs(const QVariant& value) { return objectOf(value).template query<I>(); }
template <class I> QVariant toVariant(const Ptr<I>& object) { return toVariant(object.template query<IUnknown>()); }

} // namespace com

Q_DECLARE_METATYPE(com::Unknown)
