/*
 * Creates both module setups up front, so neither pointer starts out null.
 */
#include "RunContext.h"

#include "quorinORV480/config/CModuleSetup.h"

RunContext::RunContext() : modules(com::make<CModuleSetup>()), resultModules(com::make<CModuleSetup>()) { }

RunContext::~RunContext() = default;
