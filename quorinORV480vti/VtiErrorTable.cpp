/*
 * Holds the library's error numbers, names and texts in one static table and answers lookups by
 * number or by name. Each lookup builds a hash index on its first call; both indexes store
 * pointers into the table, so the table has to stay in place once built. The text lookup goes
 * through the number index, while the analyzer's reply codes live in a separate array with its own
 * linear search.
 */
#include "VtiErrorTable.h"

#include "MResources.h"
#include "OrvEnums.h"
#include "wireless/CWifiConnector.h"

#include <QHash>
#include <utility>

const std::vector<VtiErrorTable::Entry>& VtiErrorTable::entries()
{
    // Numbers and names must each be unique: the indexes insert in table order, so a later
    // duplicate would hide the earlier entry.
    static const std::vector<Entry> all {
        {errVTI_Error, "errVTI_Error", 0, nullptr, true},
        {errVTI_NotOpen, "errVTI_NotOpen", 901, nullptr, false},
        {errVTI_Busy, "errVTI_Busy", 902, nullptr, false},
        {errVTI_AlreadyOpen, "errVTI_AlreadyOpen", 903, nullptr, false},
        {errVTI_OrvError, "errVTI_OrvError", 904, nullptr, false},
        {errVTI_InvalidMuSeq, "errVTI_InvalidMuSeq", 905, nullptr, false},
        {errVTI_InvalidTest, "errVTI_InvalidTest", 906, nullptr, false},
        {errVTI_NoReply, "errVTI_NoReply", 0, "20922::Instrument is not responding, Please restart the instrument.", false},
        {errVTI_InvalidReply, "errVTI_InvalidReply", 0, "20923::The test could not be completed due to a communication error", false},
        {errVTI_UserAbort, "errVTI_UserAbort", 0, nullptr, true},
        {errVTI_InvalidPort, "errVTI_InvalidPort", 0, nullptr, true},
        {errVTI_WrongFWVer, "errVTI_WrongFWVer", 911, nullptr, false},
        {CWifiConnector::errNotConfigured, "errNotConfigured", 0, "The wireless connector is not set up", false},
        {CWifiConnector::errNotConnected, "errNotConnected", 0, "The wireless link to the analyzer is not open", false},
        {CWifiConnector::errNoReply, "errNoReply", 0, "The analyzer did not answer \"%1\"", false},
        {CWifiConnector::errConnectionLost, "errConnectionLost", 0, "The wireless link to the analyzer was lost", false},
    };
    return all;
}

const VtiErrorTable::Entry* VtiErrorTable::find(int32_t number)
{
    static const QHash<int32_t, const Entry*> byNumber = [] {
        QHash<int32_t, const Entry*> h;
        // Iterating by reference matters, since the stored address must be that of the table
        // element and not of a loop copy.
        for (const Entry& e : entries()) h.insert(e.number, &e);
        return h;
    }();
    return byNumber.value(number, nullptr);
}

const VtiErrorTable::Entry* VtiErrorTable::find(const QString& name)
{
    static const QHash<QString, const Entry*> byName = [] {
        QHash<QString, const Entry*> h;
        for (const Entry& e : entries()) h.insert(QString::fromLatin1(e.name), &e);
        return h;
    }();
    return byName.value(name, nullptr);
}

QString VtiErrorTable::text(int32_t number)
{
    const Entry* e = find(number);
    if (!e) return {};
    // A literal text wins over a resource: errVTI_NoReply returns its string with the "20922::"
    // prefix intact, whereas errVTI_NotOpen has none and loads resource 901.
    if (e->text) return QString::fromUtf8(e->text);
    // Id 0 means no resource, so errVTI_UserAbort falls through to the empty return; a failed load
    // also gives an empty string.
    if (e->resourceId) return MResources::LoadResString(e->resourceId).value_or(QString());
    return {};
}

namespace {
const std::pair<int, const char*> kAnalyzerErrors[] = {
    {33, "21911::Cannot null"},
    {34, "21912::Reading out of calibration"},
    {40, "21913::Over temperature"},
    {50, "21914::Ground Fault Interrupt tripped"},
    {51, "21915::Over voltage detected"},
    {52, "21916::Unit out of calibration"},
    {54, "21917::Open ground"},
};
} // namespace

QString VtiErrorTable::analyzerText(int code)
{
    for (const auto& [c, text] : kAnalyzerErrors)
        if (c == code) return QString::fromUtf8(text);
    // An unlisted code, such as 53 between 52 and 54, ends here with an empty text.
    return {};
}

QList<int> VtiErrorTable::analyzerCodes()
{
    QList<int> codes;
    for (const auto& [c, text] : kAnalyzerErrors) codes << c;
    return codes;
}
