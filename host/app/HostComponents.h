#pragma once

// The classes the host program creates by the role they fill (the component category they
// registered): the registered ones first, then those of the component libraries beside the program
// (build/…/lib), which are found without registering them. A registration without categories (as
// the previous version wrote them) still comes before the libraries beside the program: its
// library, read as the ones beside the program are, tells the role of each class, found then by
// its ProgID. The program names no library or class of its own accord.

#include "platform/Com.h"

#include <QString>
#include <functional>

namespace hostcomponents {

// What to raise when no class serves: `number` with "`nothingFound`: ..." when no class of the
// category is registered or beside the program, `noneTaken` (CLASS_E_CLASSNOTAVAILABLE) when
// there are some but the caller took none of them.
struct NotFound {
    com::HRESULT number;
    QString source;
    QString nothingFound;
    QString noneTaken;
};

// Creates the first class of the category that `take` accepts (the first one, without it).
// A class that fails to be created is passed over; when no other serves, its error is raised.
com::Unknown createFirst(const com::Guid& category, const std::function<bool(const com::Unknown&)>& take, const NotFound& notFound);

} // namespace hostcomponents
