/*
 * Matches a reading to modules by lead range or by class.
 */
#include "MeasuredInstance.h"

#include "quorinORV480/config/CModule.h"

bool MeasuredInstance::measures(const Ptr<CModule>& module) const
{
    const int32_t first = module->FirstLead();
    // First lead 4 with 3 leads covers leads 4 to 6.
    return (leadNo >= first && leadNo <= first + module->Leads() - 1) || wholeClass == module->ClassID();
}
