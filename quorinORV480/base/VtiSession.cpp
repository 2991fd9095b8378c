#include "VtiSession.h"

#include "quorinORV480vti/_COrvVti.h"

namespace MGlobalVTI {

namespace {
// A function-local static is created on first use, so initialization order between source files
// doesn't matter.
Ptr<_COrvVti>& sessionSlot()
{
    static Ptr<_COrvVti> s;
    return s;
}
} // namespace

Ptr<_COrvVti> GetVti() { return sessionSlot(); }

void SetVti(const Ptr<_COrvVti>& session) { sessionSlot() = session; }

} // namespace MGlobalVTI
