/*
 * Holds the plug-in's error table and looks entries up by number or by name. kEntries is the
 * single source: both find functions build a hash over it on their first call, and text goes
 * through the lookup by number. The entries handed out are pointers into that table, so callers
 * neither own nor free them.
 */
#include "PlugInErrors.h"

#include "hostapi/HostErrors.h"

#include <QHash>

namespace {

using TextFrom = PlugInErrors::TextFrom;

// The constant's own spelling becomes the entry's name, so renaming a constant in plugerr also
// changes the key that find by name answers to.
#define PLUGIN_ERROR(name, from, text)                                                                                                     \
    PlugInErrors::Entry { plugerr::name, #name, from, text }
// The host's element and container errors, which the plug-in's members raise again.
#define HOST_ERROR(name)                                                                                                                   \
    PlugInErrors::Entry { name, #name, TextFrom::Host, nullptr }

// Texts belong to TextFrom::Table entries alone; the others carry nullptr. Numbers and names must
// each stay unique, because a later duplicate would replace the earlier one in the lookup hashes.
const std::vector<PlugInErrors::Entry> kEntries = {
    PLUGIN_ERROR(Abort, TextFrom::None, nullptr),
    PLUGIN_ERROR(KeyTaken, TextFrom::Table, "This key is already associated with an element of this collection"),
    PLUGIN_ERROR(NotInitialized, TextFrom::Host, nullptr),
    PLUGIN_ERROR(CatalogueMissing, TextFrom::Host, nullptr),
    PLUGIN_ERROR(CatalogueInvalid, TextFrom::Host, nullptr),
    PLUGIN_ERROR(TestsState, TextFrom::Host, nullptr),
    PLUGIN_ERROR(CatalogueUnreadable, TextFrom::Host, nullptr),
    PLUGIN_ERROR(KeyNotOpen, TextFrom::Host, nullptr),
    PLUGIN_ERROR(WrongElement, TextFrom::Host, nullptr),
    PLUGIN_ERROR(ElementNotCreated, TextFrom::Host, nullptr),
    PLUGIN_ERROR(ModuleIdMissing, TextFrom::Host, nullptr),
    PLUGIN_ERROR(WrongLimitTag, TextFrom::Host, nullptr),
    PLUGIN_ERROR(ResultLoad, TextFrom::Host, nullptr),
    PLUGIN_ERROR(ResultSave, TextFrom::Host, nullptr),
    PLUGIN_ERROR(MeasurementLoad, TextFrom::Host, nullptr),
    PLUGIN_ERROR(MeasurementSave, TextFrom::Host, nullptr),
    PLUGIN_ERROR(VtiError, TextFrom::Instrument, nullptr),
    PLUGIN_ERROR(VtiUserAbort, TextFrom::Instrument, nullptr),
    PLUGIN_ERROR(VtiWrongFirmware, TextFrom::Instrument, nullptr),
    PLUGIN_ERROR(SetupError1, TextFrom::Raiser, nullptr),
    PLUGIN_ERROR(SetupError2, TextFrom::Raiser, nullptr),
    PLUGIN_ERROR(BothWaysWithAllLeads, TextFrom::Table,
        "\"%1\" cannot measure the unused applied parts both floating and earthed with the values of all leads, "
        "so nothing was measured. In its test group's settings, set the unused applied parts to floating or "
        "earthed, or the values per applied part to worst case."),
    PLUGIN_ERROR(AuxiliaryTotalLeakage, TextFrom::Table,
        "\"%1\" measures the current between the leads of a module and has no total leakage, so nothing was "
        "measured. In its test group's settings, clear \"Measure total leakage\"."),
    PLUGIN_ERROR(ModuleOutOfRange, TextFrom::Table,
        "%1 holds applied parts the analyzer cannot test: %2. A module needs a class (1 B, 2 BF, 3 CF, 4 NI, 5 I) and "
        "at least one lead, on lead posts 1 to 10 that no other applied part uses. Correct the module setup."),
    HOST_ERROR(HOST_E_ADD),
    HOST_ERROR(HOST_E_NOTCHILD),
    HOST_ERROR(HOST_E_BADPARENT),
    HOST_ERROR(HOST_E_LOAD_ELEMENT),
    HOST_ERROR(HOST_E_LOAD_CONTENT),
    HOST_ERROR(HOST_E_LOAD_CREATE),
    HOST_ERROR(HOST_E_WRONGTAG),
    HOST_ERROR(HOST_E_SAVE),
};

#undef HOST_ERROR
#undef PLUGIN_ERROR

} // namespace

const std::vector<PlugInErrors::Entry>& PlugInErrors::entries() { return kEntries; }

const PlugInErrors::Entry* PlugInErrors::find(int32_t number)
{
    // Built once, on the first call, and never refreshed. That call must come after kEntries is
    // constructed, so not from the initializer of a global in another source file. The stored
    // pointers stay valid because the const vector never reallocates.
    static const QHash<int32_t, const Entry*> byNumber = [] {
        QHash<int32_t, const Entry*> h;
        for (const Entry& e : kEntries) h.insert(e.number, &e);
        return h;
    }();
    return byNumber.value(number, nullptr);
}

const PlugInErrors::Entry* PlugInErrors::find(const QString& name)
{
    // The same scheme keyed by name, matched exactly and with case: "KeyTaken" finds the entry
    // numbered 457, "keytaken" finds nothing.
    static const QHash<QString, const Entry*> byName = [] {
        QHash<QString, const Entry*> h;
        for (const Entry& e : kEntries) h.insert(QString::fromLatin1(e.name), &e);
        return h;
    }();
    return byName.value(name, nullptr);
}

QString PlugInErrors::text(int32_t number)
{
    // An unknown number and an entry without its own text both give an empty string. Placeholders
    // such as %1 come back unfilled, for the caller to replace. Texts are decoded as Latin-1, so
    // the table must keep to those characters.
    const Entry* e = find(number);
    return e && e->text ? QString::fromLatin1(e->text) : QString();
}
