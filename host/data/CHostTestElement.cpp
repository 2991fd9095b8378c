/*
 * Gives the shared element base a new object of this class.
 */
#include "CHostTestElement.h"

Ptr<hostdata::HostElementBase<IHostTestElement>> CHostTestElement::newBase() { return com::make<CHostTestElement>(); }
