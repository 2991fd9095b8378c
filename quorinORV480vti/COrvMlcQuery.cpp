/*
 * Probes one COM port for the analyzer through a blocking, fixed dialogue: local, escape, stat,
 * ident, sn, stat1 and, if needed, exit. QueryMTI drives it and QueryPort carries each exchange,
 * returning an empty string when a reply is incomplete, so silence shows up as a failed check
 * further on. Serial number and firmware are kept in members as well as in the record, and they
 * stay readable after the port is closed. Errors raised during the dialogue end in a default
 * record instead of reaching the caller.
 */
#include "COrvMlcQuery.h"

#include "MError.h"
#include "StatusWord.h"
#include "VtiErrorTable.h"
#include "hostapi/Host.h"
#include "platform/Operator.h"
#include "platform/Timing.h"
#include "platform/Trace.h"

#include <optional>

namespace {

const QString kType = QStringLiteral("ORV480");
const QString kMlcQueryCrLf = QStringLiteral("\r\n");
const QString kMlcQuerySource = QStringLiteral("COrvMlcQuery");

// Removes CR and LF in any number and order, so "1.20\r\n" becomes "1.20"; an empty text stays
// empty.
QString withoutLineEnding(QString s)
{
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return s;
}

void showMessage(const QString& languageText)
{
    com::skip("COrvMlcQuery::showMessage",
        [&] { platform::Operator::msgBox(host::tr(languageText), platform::mb::OKOnly, QString::fromLatin1(orv::kLibraryName)); });
}

} // namespace

COrvMlcQuery::COrvMlcQuery() : m_channel(std::make_unique<CChannel>()) { }

// The port is closed while the channel still exists; the member itself is released after this
// body.
COrvMlcQuery::~COrvMlcQuery() { closePort(); }

QString COrvMlcQuery::MtiType() { return kType; }
QString COrvMlcQuery::SerialNo() { return m_serialNo; }
QString COrvMlcQuery::FWVersion() { return m_fwVersion; }

bool COrvMlcQuery::PortOpen() const { return m_channel->State() != CChannel::StateClosed; }

void COrvMlcQuery::closePort() noexcept { m_channel->ClosePort(); }

// A partial reply is traced but not returned, so callers need to test only for empty or for
// content.
QString COrvMlcQuery::QueryPort(const QString& command, const QString& ending, int32_t timeOutMs)
{
    platform::Trace::line(QStringLiteral("Send Data ::") + command);
    const SerialTransport::Reply reply = m_channel->Query(command, ending, timeOutMs);
    platform::Trace::line(QStringLiteral("Recieve Data ::") + reply.text);
    if (reply.complete) platform::Trace::line(QStringLiteral("Recieve Data ::") + reply.text);
    return reply.complete ? reply.text : QString();
}

MtiQueryRecord COrvMlcQuery::QueryMTI(int32_t port)
{
    // Cleared first so that a failed query does not show the previous analyzer's data. The members
    // are filled during the dialogue, so after an early return they can hold values that the
    // returned record lacks.
    m_serialNo.clear();
    m_fwVersion.clear();
    MtiQueryRecord record;

    // The analyzer needs a moment after a port scan touched it; this is the one blocking wait.
    platform::Timing::sleep(1000);
    platform::Timing::doEvents();
    platform::Trace::line(QStringLiteral("ORV480 is connected to ::COM") + QString::number(port));

    try {
        m_channel->OpenForQuery(port);
        // The replies to this and to the escape character are ignored: an analyzer that stays
        // silent here can still be found by the stat query.
        QueryPort(QStringLiteral("local\r\n"), kMlcQueryCrLf, 1000);
        QueryPort(QString(QChar(27)), kMlcQueryCrLf, 2000);
        const QString stat = QueryPort(QStringLiteral("stat\r\n"), kMlcQueryCrLf, 2000);
        // The length includes CR LF: "12\r\n" has 4 characters and is rejected, so at least three
        // characters must precede the ending. An incomplete reply is empty and stops here too.
        if (stat.size() <= 4) {
            closePort();
            return record;
        }
        if (stat.startsWith(QLatin1Char('!'))) {
            platform::Trace::line(QStringLiteral("Error ORV_ERROR_PREFIX"));
            closePort();
            return record;
        }
        const auto status = StatusWord::parse(stat);
        if (!status)
            com::raise(
                errVTI_InvalidReply, kMlcQuerySource, QStringLiteral("The status word is not hexadecimal: ") + withoutLineEnding(stat));
        // With the remote bit clear the dialogue stops before ident, so this record carries the
        // type but no serial number or firmware.
        if (!(*status & StatusWord::RemoteEnabled)) {
            record.mtiType = kType;
            record.found = 1;
            closePort();
            return record;
        }

        const QString ident = QueryPort(QStringLiteral("ident\r\n"), kMlcQueryCrLf, 1500);
        if (ident == QLatin1String("!50\r\n")) {
            showMessage(VtiErrorTable::analyzerText(50));
            QueryPort(QStringLiteral("gfir\r\n"), kMlcQueryCrLf, 2500);
        } else if (ident == QLatin1String("!51\r\n")) {
            QueryPort(QStringLiteral("ovr\r\n"), kMlcQueryCrLf, 2500);
            showMessage(VtiErrorTable::analyzerText(51));
        }
        const QStringList fields = ident.split(QLatin1Char(','));
        // An error reply such as "!50\r\n" has no comma, splits into one field and ends here,
        // which gives the caller a default record.
        if (fields.size() < 2)
            com::raise(
                errVTI_InvalidReply, kMlcQuerySource, QStringLiteral("The identity has no firmware version: ") + withoutLineEnding(ident));
        // The identity reply ends the line after the firmware; the version itself has no line ending.
        m_fwVersion = withoutLineEnding(fields.at(1));

        const QString sn = QueryPort(QStringLiteral("sn\r\n"), kMlcQueryCrLf, 1500);
        // The serial number is optional: without a complete reply it stays empty and the
        // identification goes on.
        if (sn.contains(kMlcQueryCrLf)) m_serialNo = sn.left(sn.indexOf(kMlcQueryCrLf));

        // The model is tested by the end of the first field, so text before "480" does not matter.
        if (!fields.at(0).endsWith(QLatin1String("480"))) {
            platform::Trace::line(QStringLiteral("Error PLUGIN_ID_NUMBER"));
            closePort();
            return record;
        }

        // Silence or a garbled word here is no status either: the analyzer is not identified.
        const QString stat1 = QueryPort(QStringLiteral("stat1\r\n"), kMlcQueryCrLf, 1500);
        if (stat1.isEmpty()) {
            closePort();
            return record;
        }
        const auto menu = StatusWord::parse(stat1);
        if (!menu)
            com::raise(
                errVTI_InvalidReply, kMlcQuerySource, QStringLiteral("The status word is not hexadecimal: ") + withoutLineEnding(stat1));
        // Sent only when the analyzer is outside its main menu; the reply does not affect the
        // result.
        if (!(*menu & StatusWord::MainMenu)) QueryPort(QStringLiteral("exit\r\n"), kMlcQueryCrLf, 1500);

        record.mtiType = kType;
        record.serialNo = m_serialNo;
        record.fwVersion = m_fwVersion;
        record.found = 2;
    } catch (const com::Error& e) {
        platform::Trace::line(QStringLiteral("Error ") + e.description());
        // A failed query must not keep the port (and its lock) from the next user.
        closePort();
        // A new record is returned so that nothing filled in before the error gets out.
        return MtiQueryRecord {};
    } catch (...) {
        closePort();
        return MtiQueryRecord {};
    }
    closePort();
    return record;
}
