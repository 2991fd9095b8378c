#include "COrvMlcQuery.h"

#include "MError.h"
#include "StatusWord.h"
#include "hostapi/Host.h"
#include "platform/Operator.h"
#include "platform/Timing.h"
#include "platform/Trace.h"

#include <optional>

namespace {

const QString kType = QStringLiteral("ORV480");
const QString kCrLf = QStringLiteral("\r\n");
const QString kSource = QStringLiteral("COrvMlcQuery");
// Replies are short; a longer "reply" is noise and ends the read.
constexpr int kMaxReplyLength = 4096;

QString withoutLineEnding(QString s)
{
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return s;
}

void showMessage(const QString& languageText)
{
    com::skip([&] {
        platform::Operator::msgBox(host::tr(languageText), platform::mb::OKOnly, QString::fromLatin1(orv::kLibraryName));
    });
}

} // namespace

COrvMlcQuery::COrvMlcQuery() = default;

COrvMlcQuery::~COrvMlcQuery() { com::skip([&] { m_form.reset(); }); }

QString COrvMlcQuery::MtiType() { return kType; }
QString COrvMlcQuery::SerialNo() { return m_serialNo; }
QString COrvMlcQuery::FWVersion() { return m_fwVersion; }

bool COrvMlcQuery::PortOpen() const { return m_form && m_form->Comm()->PortOpen(); }

void COrvMlcQuery::openPort(int32_t port)
{
    if (!m_form) {
        m_form = std::make_unique<FPort>();
        QObject::connect(m_form.get(), &FPort::TimeOut, m_form.get(), [this] {
            if (m_form) m_form->StopTimer();
            m_timeOut = true;
        });
    }
    SerialComm* c = m_form->Comm();
    c->PrepareAnalyzerLine(port);
    c->setPortOpen(true);
    CheckPortStatus(c->PortStatus(), port);
    c->setInBufferCount(0);
}

void COrvMlcQuery::closePort() noexcept
{
    com::skip([&] {
        if (m_form && m_form->Comm()->PortOpen()) m_form->Comm()->setPortOpen(false);
    });
}

QString COrvMlcQuery::QueryPort(const QString& command, const QString& ending, int32_t timeOutMs)
{
    SerialComm* c = m_form->Comm();
    c->setInBufferCount(0);
    c->setOutput(command);
    platform::Trace::line(QStringLiteral("Send Data ::") + command);
    QString text;
    bool complete = false;
    if (!ending.isEmpty()) {
        m_timeOut = false;
        m_form->StartTimer(timeOutMs);
        const qint64 deadline = platform::Timing::nowMs() + timeOutMs;
        while (!complete && !m_timeOut) {
            if (!m_form) break;
            c = m_form->Comm();
            if (c->InBufferCount() == 0) {
                if (c->Lost()) break;   // the device went away: nothing more will come
                const qint64 left = deadline - platform::Timing::nowMs();
                if (left <= 0) break;
                platform::Timing::waitForEvents(left);
                continue;
            }
            text += c->Input();
            complete = text.endsWith(ending);
            if (!complete && text.size() >= kMaxReplyLength) break;
        }
        if (m_form) m_form->StopTimer();
    }
    platform::Trace::line(QStringLiteral("Recieve Data ::") + text);
    if (complete) platform::Trace::line(QStringLiteral("Recieve Data ::") + text);
    return complete ? text : QString();
}

MtiQueryRecord COrvMlcQuery::QueryMTI(int32_t port)
{
    m_serialNo.clear();
    m_fwVersion.clear();
    MtiQueryRecord record;

    // The analyzer needs a moment after a port scan touched it; this is the one blocking wait.
    platform::Timing::sleep(1000);
    platform::Timing::doEvents();
    platform::Trace::line(QStringLiteral("ORV480 is connected to ::COM") + QString::number(port));

    try {
        openPort(port);
        QueryPort(QStringLiteral("local\r\n"), kCrLf, 1000);
        QueryPort(QString(QChar(27)), kCrLf, 2000);
        const QString stat = QueryPort(QStringLiteral("stat\r\n"), kCrLf, 2000);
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
        if (!status) com::raise(errVTI_InvalidReply, kSource, QStringLiteral("The status word is not hexadecimal: ") + withoutLineEnding(stat));
        if (!(*status & StatusWord::RemoteEnabled)) {
            record.mtiType = kType;
            record.found = 1;
            closePort();
            return record;
        }

        const QString ident = QueryPort(QStringLiteral("ident\r\n"), kCrLf, 1500);
        if (ident == QLatin1String("!50\r\n")) {
            showMessage(QStringLiteral("21914::Ground Fault Interrupt tripped"));
            QueryPort(QStringLiteral("gfir\r\n"), kCrLf, 2500);
        } else if (ident == QLatin1String("!51\r\n")) {
            QueryPort(QStringLiteral("ovr\r\n"), kCrLf, 2500);
            showMessage(QStringLiteral("21915::Over voltage detected"));
        }
        const QStringList fields = ident.split(QLatin1Char(','));
        if (fields.size() < 2) com::raise(errVTI_InvalidReply, kSource, QStringLiteral("The identity has no firmware version: ") + withoutLineEnding(ident));
        // The identity reply ends the line after the firmware; the version itself has no line ending.
        m_fwVersion = withoutLineEnding(fields.at(1));

        const QString sn = QueryPort(QStringLiteral("sn\r\n"), kCrLf, 1500);
        if (sn.contains(kCrLf)) m_serialNo = sn.left(sn.indexOf(kCrLf));

        if (!fields.at(0).endsWith(QLatin1String("480"))) {
            platform::Trace::line(QStringLiteral("Error PLUGIN_ID_NUMBER"));
            closePort();
            return record;
        }

        // Silence or a garbled word here is no status either: the analyzer is not identified.
        const QString stat1 = QueryPort(QStringLiteral("stat1\r\n"), kCrLf, 1500);
        if (stat1.isEmpty()) {
            closePort();
            return record;
        }
        const auto menu = StatusWord::parse(stat1);
        if (!menu) com::raise(errVTI_InvalidReply, kSource, QStringLiteral("The status word is not hexadecimal: ") + withoutLineEnding(stat1));
        if (!(*menu & StatusWord::MainMenu)) QueryPort(QStringLiteral("exit\r\n"), kCrLf, 1500);

        record.mtiType = kType;
        record.serialNo = m_serialNo;
        record.fwVersion = m_fwVersion;
        record.found = 2;
    } catch (const com::Error& e) {
        platform::Trace::line(QStringLiteral("Error ") + e.description());
        // A failed query must not keep the port (and its lock) from the next user.
        closePort();
        return MtiQueryRecord{};
    } catch (...) {
        closePort();
        return MtiQueryRecord{};
    }
    closePort();
    return record;
}
