// run: performs a sequence document in the test guide against the analyzer and saves the results.

#include "DeviceArguments.h"
#include "DialogWindow.h"
#include "DocumentLock.h"
#include "HostCommand.h"
#include "HostPlugIns.h"
#include "KnownStandards.h"
#include "OutputFiles.h"
#include "ResultLines.h"
#include "SerialDevice.h"
#include "SoftwareVersions.h"
#include "StopSignals.h"
#include "WirelessAddress.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgToolbar.h"

#include "host/controls/PromptDefaults.h"
#include "host/data/CMlcService.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/CStandard.h"
#include "host/data/CTestSetup.h"
#include "host/data/SequenceReport.h"
#include "host/services/CReport.h"
#include "host/services/RunVerdict.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IMtiData.h"
#include "hostapi/IMtiDataList.h"
#include "hostapi/IPlugInElements.h"
#include "hostapi/IResultData.h"
#include "hostapi/IResultOutcome.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "platform/Operator.h"
#include "platform/SerialPortMap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kRunPlugIn = QStringLiteral("ORV480");

struct RunUsage {
    QString text;
};

struct RunRequest {
    QString file, device, wireless, save, report, operatorName;
    QStringList standards;
    QList<DeviceArguments::Change> deviceUnderTest; // --device: fields of the device at the bench
    bool autoAnswer = false;
    bool replace = false; // --replace: the results FILE holds may be replaced by this run's
};

// --- The record of the run: who ran it, when, with which analyzer and software ---------------

// The person testing: --operator NAME, else the login name.
QString operatorOption(const QString& name)
{
    if (name.trimmed().isEmpty()) throw RunUsage {QStringLiteral("--operator needs a name")};
    return name.trimmed();
}

QString loginName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    for (const char* variable : {"LOGNAME", "USER"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty()) return name;
    return QString();
}

// The host program and the plug-ins of the document's elements, with their versions.
QString softwareText(const CSequenceDocument& doc)
{
    QStringList ids;
    for (const Ptr<ITestElement>& e : doc.elements())
        if (!ids.contains(e->PlugInID())) ids << e->PlugInID();
    return SoftwareVersions::text(ids);
}

// What the run leaves beside its results: saved with the document and printed at the head of
// its report.
void recordRun(CSequenceDocument& doc, const Ptr<CTestSetup>& setup, const QString& operatorName, const QDateTime& started,
    int32_t lastState, const QString& error)
{
    RunRecord run;
    run.operatorName = operatorName;
    run.started = started;
    run.ended = QDateTime::currentDateTime();
    run.state = lastState;
    run.error = error;
    run.software = softwareText(doc);
    com::skip("CmdRun::recordRun", [&] {
        for (const Ptr<IMtiData>& mti : setup->MtiList()->NewEnum())
            if (mti)
                run.instruments << RunRecord::Instrument {mti->ID(), mti->PlugInID(), mti->MtiType(), mti->SerialNo(), mti->FWVersion()};
    });
    doc.setRunRecord(run);
}

// The PDF report; returns its page count.
int writeReport(CSequenceDocument& doc, const QString& path)
{
    const Ptr<CReport> report = com::make<CReport>();
    SequenceReport::print(doc, *report);
    return report->savePdf(path);
}

RunRequest parseRun(const CommandLine& line)
{
    RunRequest r;
    r.file = line.arguments().value(0);
    r.device = line.value(QStringLiteral("port"));
    r.wireless = line.value(QStringLiteral("wireless"));
    r.standards = line.values(QStringLiteral("standard"));
    const QString answer = line.isSet(QStringLiteral("answer")) ? line.value(QStringLiteral("answer")) : QStringLiteral("ask");
    r.save = line.value(QStringLiteral("save"));
    r.report = line.value(QStringLiteral("report"));
    r.replace = line.isSet(QStringLiteral("replace"));
    for (const QString& name : line.values(QStringLiteral("operator"))) r.operatorName = operatorOption(name);
    if (QString refusal;
        !DeviceArguments::changes(line.values(QStringLiteral("device")), DeviceArguments::Use::Change, &r.deviceUnderTest, &refusal))
        throw RunUsage {refusal};
    if (r.file.isEmpty()) throw RunUsage {QStringLiteral("name the sequence document FILE")};
    if (r.device.isEmpty() == r.wireless.isEmpty())
        throw RunUsage {QStringLiteral("name the analyzer with either --port DEVICE or --wireless HOST:PORT")};
    if (answer != QLatin1String("auto") && answer != QLatin1String("ask"))
        throw RunUsage {QStringLiteral("--answer is auto or ask, not \"%1\"").arg(answer)};
    r.autoAnswer = answer == QLatin1String("auto");
    if (r.operatorName.isEmpty()) r.operatorName = loginName();
    if (!r.wireless.isEmpty() && !QRegularExpression(QStringLiteral("^[^:\\s]+:\\d{1,5}$")).match(r.wireless).hasMatch())
        throw RunUsage {QStringLiteral("--wireless takes HOST:PORT, not \"%1\"").arg(r.wireless)};
    if (!r.report.isEmpty() && !r.report.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        throw RunUsage {QStringLiteral("--report writes a PDF file: FILE.pdf")};
    if (!r.autoAnswer && !DialogWindow::canAsk())
        throw RunUsage {QStringLiteral("--answer ask needs a display (set DISPLAY, or use --answer auto)")};
    return r;
}

QString savePathOf(const RunRequest& r) { return r.save.isEmpty() ? r.file : r.save; }

// Where a run's results go when the file it was to save into changed under it:
// "NAME.run-yyyyMMdd-HHmmss.xml" beside it, never a file that exists.
QString besidePath(const QString& path, const QDateTime& started)
{
    const QFileInfo info(path);
    const QString stem
        = info.dir().filePath(info.completeBaseName() + QStringLiteral(".run-") + started.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString candidate = stem + QStringLiteral(".xml");
    for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = stem + QStringLiteral("-%1.xml").arg(n);
    return candidate;
}

// Before the test guide opens: no output replaces the document or the other output, and both can
// be written, so that a run never ends with its results unsaved.
void checkFiles(const RunRequest& r)
{
    const QString clash = OutputFiles::clash(
        {{QStringLiteral("FILE"), r.file}, {QStringLiteral("--save"), r.save}}, {{QStringLiteral("--report"), r.report}});
    if (!clash.isEmpty()) throw RunUsage {clash};
    for (const QString& path : {savePathOf(r), r.report}) {
        if (path.isEmpty()) continue;
        const QString why = OutputFiles::whyNotWritable(path);
        if (!why.isEmpty()) throw RunUsage {QStringLiteral("%1 cannot be written, so the run did not start: %2").arg(path, why)};
    }
}

// A port that is no serial line, or a wireless address where nothing answers, would fail the run
// at its first command.
void checkPort(const RunRequest& r)
{
    if (!r.wireless.isEmpty()) {
        if (const QString problem = WirelessAddress::problem(r.wireless); !problem.isEmpty()) throw RunUsage {problem};
        return;
    }
    static const QRegularExpression com(QStringLiteral("^(?:COM)?(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    QString device = r.device.trimmed();
    if (const auto m = com.match(device); m.hasMatch()) {
        const int port = m.captured(1).toInt();
        if (port < platform::SerialPortMap::kFirstPort || port > platform::SerialPortMap::kLastPort)
            throw RunUsage {QStringLiteral("no port number for %1").arg(r.device)};
        device = platform::SerialPortMap::devicePath(port);
        if (device.isEmpty())
            throw RunUsage {QStringLiteral("COM%1 names no device (set %2 or the registry value COM%1)")
                                .arg(port)
                                .arg(platform::SerialPortMap::environmentName(port))};
    }
    const QString problem = SerialDevice::problem(device);
    if (!problem.isEmpty()) throw RunUsage {problem};
}

// --standard names only standards that some test of the document has limits of: another would
// judge nothing of this run.
QString unknownStandard(const RunRequest& r, const CSequenceDocument& doc)
{
    if (r.standards.isEmpty()) return {};
    KnownStandards known(kRunPlugIn);
    for (const Ptr<ITestElement>& e : doc.elements()) known.addTests(e);
    return known.refusal(r.standards, QStringLiteral("the document"));
}

QStringList standardNames(const Ptr<IStandards>& standards)
{
    QStringList names;
    for (const Ptr<IStandard>& s : standards->NewEnum()) names << s->Name();
    return names;
}

QString quotedList(const QStringList& names) { return QLatin1Char('"') + names.join(QStringLiteral("\", \"")) + QLatin1Char('"'); }

// Module data the analyzer cannot test (the device's applied parts, a group's own, those kept
// with an earlier result, which the run takes over) would have tests skipped or one applied part
// measured as two: the run is refused before anything is measured. The record still prints.
QString untestableModules(const CSequenceDocument& doc)
{
    try {
        const auto elementsOf = [](const QString& plugInId) { return hostplugins::plugIn(plugInId).query<IPlugInElements>(); };
        const QHash<QString, HostObject>& devices = doc.heldDeviceData();
        for (auto it = devices.cbegin(); it != devices.cend(); ++it)
            if (const Ptr<IPlugInElements> plugIn = *it ? elementsOf(it.key()) : Ptr<IPlugInElements>()) plugIn->CheckModules(*it);
        for (const Ptr<ITestElement>& e : doc.elements())
            if (const Ptr<IPlugInElements> plugIn = elementsOf(e->PlugInID())) plugIn->CheckModules(e.query<com::IUnknown>());
    } catch (const com::Error& e) {
        return e.description();
    }
    return {};
}

// The analyzer's port for the plug-in: the host's instrument locator names its COM port.
void connectAnalyzer(const RunRequest& r)
{
    if (!r.wireless.isEmpty()) {
        qputenv("QUORIN_WIFI", r.wireless.toUtf8());
        return;
    }
    qunsetenv("QUORIN_WIFI");
    static const QRegularExpression com(QStringLiteral("^(?:COM)?(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    int port = 0;
    if (const auto m = com.match(r.device.trimmed()); m.hasMatch()) port = m.captured(1).toInt();
    else port = platform::SerialPortMap::assign(SerialDevice::path(r.device));
    if (port <= 0 || port > platform::SerialPortMap::kLastPort) throw RunUsage {QStringLiteral("no port number for %1").arg(r.device)};
    com::make<CMlcService>()->SetPort(kRunPlugIn, QString(), port);
}

void clickLater(QWidget* window, const std::function<void()>& action) { QTimer::singleShot(0, window, action); }

// QUORIN_GRAB_DIR: pictures of the test guide before Play, during the run (at its first prompt)
// and after it, as PNG files in that folder.
void grab(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUORIN_GRAB_DIR");
    if (dir.isEmpty() || !window) return;
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QPointer<QWidget>& currentGuide()
{
    static QPointer<QWidget> guide;
    return guide;
}

// ---- stopping the run: Ctrl+C, SIGTERM, SIGHUP and SIGQUIT ----

// A stop was asked for (a signal): the run in progress stops as with the Stop button, and no
// further element is performed.
bool& stopRequested()
{
    static bool requested = false;
    return requested;
}

QToolButton* toolbarButton(QWidget* guide, int id) { return guide->findChild<QToolButton*>(QStringLiteral("tgButton%1").arg(id)); }

// Stops the test guide in use the way the person does: Stop while a reading runs, Play again
// while the session still opens. A window that is not running is closed: it returns its command
// (RUN_STOPPED after a stopped run; a window shown again is answered so by stoppingOperator).
void stopTestGuide()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("FTestGuide") || !w->isVisible()) continue;
        QToolButton* stop = toolbarButton(w, TGBUTTON_STOP);
        QToolButton* play = toolbarButton(w, TGBUTTON_PLAY);
        if (stop && stop->isEnabled()) stop->click();
        else if (play && play->isEnabled() && play->isChecked()) play->click();
        else if (!play || play->isEnabled()) w->close(); // idle (while stopping, Play is disabled)
    }
}

void requestStop(QTextStream& out, int signal)
{
    out << "stop: " << StopSignals::name(signal) << ", the run stops and keeps what was measured\n";
    out.flush();
    if (stopRequested()) return;
    stopRequested() = true;
    stopTestGuide();
}

// Around the operator of the run: once a stop was asked for, a test guide shown again ends as
// stopped, keeping its results.
platform::OperatorHook stoppingOperator(platform::OperatorHook inner)
{
    return [inner](const platform::Prompt& p) -> std::optional<int> {
        if (stopRequested() && p.kind == QLatin1String("FTestGuide")) return RUN_STOPPED;
        return inner ? inner(p) : std::nullopt;
    };
}

// --answer auto: the test guide's Play is pressed; when the run has ended, Next keeps the results
// (or, with nothing to go next to or after a stop, the close box leaves the window with its
// command); a window shown again after its run ended is answered RUN_STOPPED, which keeps what
// was measured. Every other prompt gets the answer that ends it without repeating a step or making
// up a verdict (PromptDefaults::answerAutomatically).
platform::OperatorHook autoOperator(QTextStream& out)
{
    return [&out](const platform::Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("MsgBox")) {
            out << "message: " << p.text.simplified() << "\n";
            out.flush();
            return platform::Operator::defaultAnswer(p.style);
        }
        QWidget* w = p.window;
        if (!w) return std::nullopt;
        if (p.kind == QLatin1String("FTestGuide")) {
            if (w->property("quorinPlayed").toBool()) return RUN_STOPPED;
            clickLater(w, [w] {
                QToolButton* play = toolbarButton(w, TGBUTTON_PLAY);
                if (!play || !w->isVisible()) return;
                w->setProperty("quorinPlayed", true);
                currentGuide() = w;
                grab(w, QStringLiteral("testguide-before"));
                play->click();
                grab(w, QStringLiteral("testguide-after"));
                if (!w->isVisible()) return;
                QToolButton* next = toolbarButton(w, TGBUTTON_NEXT);
                if (next && next->isEnabled() && !stopRequested()) next->click();
                else w->close();
            });
            return std::nullopt;
        }
        out << "prompt: " << (p.title.isEmpty() ? p.kind : p.title) << ": " << p.text.simplified() << "\n";
        if (QWidget* guide = currentGuide(); guide && guide->isVisible()) {
            grab(guide, QStringLiteral("testguide-during"));
            currentGuide() = nullptr;
        }
        out.flush();
        return PromptDefaults::answerAutomatically(p, [&out](const QString& answer) {
            out << "  -> " << answer << "\n";
            out.flush();
        });
    };
}

QString elementName(const Ptr<ITestElement>& element)
{
    const Ptr<IElementInfo> info = element->Info();
    return info ? info->Name() : QString();
}

// Calls fn for every test at or below the element that has a result.
void forEachResult(const Ptr<ITestElement>& element, const std::function<void(const Ptr<ITestElement>&, const Ptr<IResultData>&)>& fn)
{
    if (const Ptr<ITestContainer> c = element.query<ITestContainer>()) {
        for (const Ptr<ITestElement>& child : c->NewEnum()) forEachResult(child, fn);
        return;
    }
    if (const Ptr<IResultData> result = element->Result()) fn(element, result);
}

// When the document holds results of an earlier run: which run, for the refusal to name. Empty
// for a document without results.
QString earlierResults(const CSequenceDocument& doc)
{
    bool any = !doc.runRecord().isEmpty();
    for (const Ptr<ITestElement>& e : doc.elements()) {
        if (any) break;
        any = e->Result() != nullptr;
        forEachResult(e, [&any](const Ptr<ITestElement>&, const Ptr<IResultData>&) { any = true; });
    }
    if (!any) return {};
    const RunRecord& run = doc.runRecord();
    const QDateTime when = run.started.isValid() ? run.started : run.ended;
    if (!when.isValid()) return QStringLiteral("the results of an earlier run whose date was not recorded");
    return QStringLiteral("the results of the run of %1 (%2)")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), when.timeZoneAbbreviation());
}

} // namespace

int commands::run(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    RunRequest r;
    try {
        r = parseRun(line);
        checkFiles(r);
        checkPort(r);
        connectAnalyzer(r);
    } catch (const RunUsage& u) {
        err << "quorin-host run: " << u.text << "\n";
        return 2;
    }
    // One run at a time saves a document: a second would silently replace the first one's results.
    DocumentLock lock(savePathOf(r));
    if (QString why, tookOver; !lock.tryLock(&why, &tookOver)) {
        err << "quorin-host run: " << why << (r.save.isEmpty() ? " Or save this run elsewhere with --save FILE." : "") << "\n";
        return 2;
    } else if (!tookOver.isEmpty()) {
        err << "quorin-host run: " << tookOver << "\n";
    }
    lock.noteRead();

    CSequenceDocument doc([](const QString& id) { return hostplugins::plugIn(id); });
    try {
        doc.load(r.file);
    } catch (const com::Error& e) {
        err << "quorin-host run: " << e.description() << "\n";
        return 2;
    }
    // Earlier results are replaced only when the person asked for it.
    if (const QString held = earlierResults(doc); !held.isEmpty() && r.save.isEmpty() && !r.replace) {
        err << "quorin-host run: " << r.file << " holds " << held
            << "; this run would replace them. Save it elsewhere with --save FILE, or give --replace to replace them.\n";
        doc.clear();
        hostplugins::release();
        return 2;
    }
    QString refusal = untestableModules(doc);
    if (refusal.isEmpty()) refusal = unknownStandard(r, doc);
    if (!refusal.isEmpty()) {
        err << "quorin-host run: " << refusal << "\n";
        doc.clear();
        hostplugins::release();
        return 2;
    }
    // The standards chosen for the run are those the saved document judges by from now on: its
    // results keep what judged them, and its next run judges by the same unless told otherwise.
    if (const QStringList named = standardNames(doc.standards()); !r.standards.isEmpty() && named != r.standards) {
        out << "standards: this run judges by " << quotedList(r.standards) << "; the saved document " << savePathOf(r)
            << " keeps this choice (" << r.file << " named " << (named.isEmpty() ? QStringLiteral("none") : quotedList(named)) << ")\n";
        out.flush();
    }
    if (!r.deviceUnderTest.isEmpty()) {
        DeviceRecord device = doc.device();
        DeviceArguments::apply(device, r.deviceUnderTest);
        doc.setDevice(device);
    }
    if (!r.standards.isEmpty()) {
        doc.standards()->Clear();
        for (const QString& name : std::as_const(r.standards)) {
            Ptr<CStandard> s = com::make<CStandard>();
            s->Init(kRunPlugIn, name, 1);
            doc.standards()->Add(s);
        }
    }

    const platform::ScopedOperatorHook hook(stoppingOperator(r.autoAnswer ? autoOperator(out) : platform::OperatorHook()));
    // From here on Ctrl+C, SIGTERM, SIGHUP and SIGQUIT stop the run as its Stop button does; what
    // was measured is saved and reported, and a signal during the saving does not cut it short.
    const StopSignals stopSignals([&out](int signal) { requestStop(out, signal); });
    const Ptr<CTestSetup> setup = doc.newRunObject();
    // Each test's lines as it ends, while the window is still open.
    ResultLines resultLines(doc.standards(), out);
    setup->setUpdateHandler([&resultLines](const Ptr<ITestElement>& element) { resultLines.updated(element); });
    const QDateTime started = QDateTime::currentDateTime();
    QString runError;
    int32_t lastState = RUN_NEXT;
    try {
        const QList<Ptr<ITestElement>> elements = doc.elements();
        for (int i = 0; i < elements.size();) {
            setup->setRunState(RUN_NEXT);
            elements[i]->Perform(setup);
            lastState = setup->RunState();
            if (stopRequested()) {
                lastState = RUN_STOPPED;
                break;
            }
            if (lastState == RUN_ABORTED) break;
            if (lastState == RUN_PREVIOUS && i > 0) --i;
            else ++i;
        }
    } catch (const com::Error& e) {
        err << "quorin-host run: " << e.description() << "\n";
        runError = e.description();
    }
    recordRun(doc, setup, r.operatorName, started, lastState, runError);

    setup->setUpdateHandler({});
    resultLines.finish(doc.elements());
    for (const Ptr<ITestElement>& e : doc.elements()) {
        // A session that never opened measured nothing: the element's own result says why.
        QString notOpened;
        if (RunVerdict::outcomeOf(e->Result(), &notOpened) == resoutcome::NotOpened)
            out << elementName(e) << ": " << RunVerdict::outcomeName(resoutcome::NotOpened) << ": " << notOpened << "\n";
    }
    // The one verdict of the run, as the report and the window give it.
    const RunVerdict verdict(doc.elements(), doc.standards(), {lastState, runError});
    int status = verdict.exitStatus();
    QString savePath = savePathOf(r);
    // Another program wrote the file during the run (the lock keeps only our own commands out):
    // neither what it wrote nor this run's readings may be lost.
    if (const QString changed = lock.changedSinceRead(); !changed.isEmpty()) {
        savePath = besidePath(savePath, started);
        err << "quorin-host run: " << changed << "; this run's results go to " << savePath << " instead\n";
        status = std::max(status, 1);
    }
    // No session, no reading: what the file holds is worth more than a record of a run that never
    // reached the analyzer.
    const bool sessionOpened = setup->MtiList() && setup->MtiList()->Count() > 0;
    if (!sessionOpened && QFileInfo::exists(savePath)) {
        out << "not saved: the session with the analyzer never opened, nothing was measured; " << savePath << " keeps what it held\n";
    } else {
        try {
            doc.save(savePath, true);
            out << "saved: " << savePath << "\n";
        } catch (const com::Error& e) {
            err << "quorin-host run: the results were not saved: " << e.description() << "\n";
            status = 1;
        }
    }
    if (!r.report.isEmpty()) {
        try {
            const int pages = writeReport(doc, r.report);
            out << "report: " << r.report << " (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
        } catch (const com::Error& e) {
            err << "quorin-host run: the report was not written: " << e.description() << "\n";
            if (status == 0) status = 1;
        }
    }
    out << verdict.line() << "\n";
    out.flush();
    doc.clear();
    hostplugins::release();
    return status;
}
