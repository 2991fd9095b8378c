#pragma once

// The host's global service objects, each created on first use and kept as long as the library,
// and the error conventions of host-facing members.

#include "IElementTitle.h"
#include "IErrorService.h"
#include "IHostServices.h"
#include "IRegistryKey.h"
#include "IRunVerdict.h"
#include "IUtility.h"
#include "IXmlService.h"
#include "platform/ClassRegistry.h"

#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace host {

namespace detail {
template <class I> __attribute__((visibility("hidden"))) Ptr<I>& globalSlot()
{
    static Ptr<I> slot;
    return slot;
}
template <class I> Ptr<I> global(const com::Guid& clsid)
{
    Ptr<I>& slot = globalSlot<I>();
    if (!slot) slot = com::createObject<I>(clsid);
    return slot;
}
} // namespace detail

inline Ptr<IHostServices> languageService() { return detail::global<IHostServices>(CLSID_CHostServices); }
inline Ptr<IErrorService> errorService() { return detail::global<IErrorService>(CLSID_CErrorService); }
inline Ptr<IXmlService> xmlService() { return detail::global<IXmlService>(CLSID_CXmlService); }
inline Ptr<IUtility> utility() { return detail::global<IUtility>(CLSID_CUtility); }
inline Ptr<IElementTitle> elementTitle() { return detail::global<IElementTitle>(CLSID_CElementTitle); }
inline Ptr<IRunVerdict> runVerdict() { return detail::global<IRunVerdict>(CLSID_CRunVerdict); }
// The registry key object is created anew for each use.
inline Ptr<IRegistryKey> newRegistryKey() { return com::createObject<IRegistryKey>(CLSID_CRegistry); }

// Releases the global service objects (at library unload, and between tests).
inline void releaseGlobals()
{
    detail::globalSlot<IHostServices>() = nullptr;
    detail::globalSlot<IErrorService>() = nullptr;
    detail::globalSlot<IXmlService>() = nullptr;
    detail::globalSlot<IUtility>() = nullptr;
    detail::globalSlot<IElementTitle>() = nullptr;
    detail::globalSlot<IRunVerdict>() = nullptr;
}

// The id of the plug-in whose library uses these helpers, passed to the language and error
// services. The host does not know it: each library that calls the helpers below defines it once,
// hidden, so that every library keeps its own.
__attribute__((visibility("hidden"))) const QString& plugInId();

// Translates a language id text with the plug-in id.
inline QString tr(const QString& text, const QVariantList& params = {}) { return languageService()->Translate(plugInId(), text, params); }

// The host-facing convention: run the body; an error with one of the member's own numbers is
// raised again through RaiseHostError (plug-in id, the number, the error's source, kind 1), any
// other through RaiseErrObject with the class name as source. Exceptions that are not automation
// errors are turned into one first, so nothing else escapes to the host.
template <class F> decltype(auto) hostCall(const QString& className, const std::function<bool(int32_t)>& isOwn, F&& body)
{
    try {
        return com::guardEntry(className, std::forward<F>(body));
    } catch (const com::Error& e) {
        if (isOwn && isOwn(e.number())) errorService()->RaiseHostError(plugInId(), e.number(), e.source(), 1);
        errorService()->RaiseErrObject(e, className);
        throw; // the service never returns; should one return, the error still passes on
    }
}

template <class F> decltype(auto) hostCall(const QString& className, std::initializer_list<int32_t> own, F&& body)
{
    const std::vector<int32_t> numbers(own);
    return hostCall(
        className, [numbers](int32_t n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); }, std::forward<F>(body));
}

// Raises a host error of the plug-in through the error service (never returns).
[[noreturn]] inline void raiseHostError(int32_t number, const QString& source, int32_t kind)
{
    errorService()->RaiseHostError(plugInId(), number, source, kind);
    // The compiler does not take the virtual member's [[noreturn]] for the call; a service that
    // broke that promise must not let the caller run on.
    std::abort();
}

} // namespace host
