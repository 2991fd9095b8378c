/*
 * Turns a ClassEntry's create function into a COM class factory whose failures leave as HRESULTs
 * rather than exceptions.
 */
#include "ClassFactory.h"

namespace com {

SimpleClassFactory::SimpleClassFactory(ClassEntry entry, std::atomic<long>* moduleLocks) : m_entry(std::move(entry)), m_locks(moduleLocks)
{
}

HRESULT SimpleClassFactory::CreateInstance(IUnknown* outer, const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
        Unknown object = m_entry.create();
        if (!object) return E_FAIL;
        return object->QueryInterface(iid, out);
    } catch (const Error& e) {
        Err::set(e);
        // Only a negative number is a failing HRESULT; a positive one such as 53 would pass for
        // success, so it becomes E_FAIL, while Err keeps the full error.
        return e.number() < 0 ? e.number() : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT SimpleClassFactory::LockServer(bool lock)
{
    if (m_locks) {
        if (lock) ++*m_locks;
        else --*m_locks;
    }
    return S_OK;
}

} // namespace com
