/*
 * Finds the text for a host error number. The first call to text() fills a hash from the constant
 * table, and later calls only read that hash.
 */
#include "HostErrorTexts.h"

#include <QHash>

namespace {

struct Entry {
    // Unsigned because the listed numbers lie above the largest int32_t, and a signed field would
    // reject them in the braces as narrowing.
    uint32_t number;
    const char* text;
};

// Ranges: 0x8004A22x-0x8004A28x plug-in start-up, 0x8004A2Cx-0x8004A2Fx test elements and
// groups, 0x8004A3Cx-0x8004A40x plug-in data, results and measurements, 0x8004A4EE limits,
// 0x8004A68x the registry key object.
constexpr Entry Entries[] = {
    {0x8004A229, "The plug-in has not been initialized"},
    {0x8004A22A, "The test catalogue file of the plug-in was not found"},
    {0x8004A22C, "The test catalogue of the plug-in is not valid"},
    {0x8004A233, "The plug-in's list of tests is not available"},
    {0x8004A28E, "The registry key of the plug-in could not be opened"},
    {0x8004A28F, "The test catalogue file of the plug-in could not be read"},
    {0x8004A2C0, "The test element could not be loaded"},
    {0x8004A2C1, "The stored test element has no valid test ID"},
    {0x8004A2C2, "The stored data does not belong to this test element"},
    {0x8004A2C3, "The element cannot be added to the group"},
    {0x8004A2C8, "The XML element has the wrong tag name for a test element"},
    {0x8004A2CD, "The test element could not be saved"},
    {0x8004A2F1, "The element is not a member of this group"},
    {0x8004A2F2, "The element already belongs to a group"},
    {0x8004A3C2, "The XML element is not the expected one or belongs to another plug-in"},
    {0x8004A3C3, "The XML element could not be created"},
    {0x8004A3C4, "The module ID is missing"},
    {0x8004A3EB, "The test result could not be loaded"},
    {0x8004A3EC, "The test result could not be saved"},
    {0x8004A3FF, "The measurement could not be loaded"},
    {0x8004A400, "The measurement could not be saved"},
    {0x8004A4EE, "The limit data element has the wrong tag name"},
    {0x8004A68B, "No registry key is open"},
    {0x8004A68D, "The registry operation failed"},
    {0x8004A68E, "The registry value could not be read"},
};

} // namespace

QString HostErrorTexts::text(int32_t number)
{
    // A static local is filled once, on the first call, and the language makes simultaneous first
    // calls wait for it.
    static const QHash<int32_t, QString> table = [] {
        QHash<int32_t, QString> t;
        // The cast gives the signed form that callers pass: 0x8004A229 is stored under
        // -2147179991. If a number were listed twice, the later text would replace the earlier
        // one.
        for (const Entry& e : Entries) t.insert(int32_t(e.number), QString::fromLatin1(e.text));
        return t;
    }();
    // A number without an entry gives a default QString, which is the empty text.
    return table.value(number);
}
