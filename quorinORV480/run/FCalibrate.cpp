/*
 * Leads the operator through zeroing the test lead before resistance tests. Everything visible
 * follows from mlState, which SetState alone changes together with texts, pictures and buttons.
 * DoCalibrate moves it from 1 (running) to 2 (done) or 3 (failed), or back to 0 after a cancel or
 * an error. It blocks in the instrument call, so clicks and the close box merely set mfCancel,
 * which it checks between its steps.
 */
#include "FCalibrate.h"

#include "CRunFont.h"
#include "MRunPictures.h"
#include "hostapi/Host.h"
#include "hostapi/ITestSetup.h"
#include "platform/Operator.h"
#include "platform/Timing.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/core/MError.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kCalibrate = QStringLiteral("20012::C&alibrate");
const QString kSkip = QStringLiteral("20013::&Skip");
const QString kContinue = QStringLiteral("20010::C&ontinue");
const QString kZeroAgain = QStringLiteral("20207::&Zero the lead again");
const QString kCancel = QStringLiteral("2::&Cancel");
const QString kCalibrating = QStringLiteral("20203::Calibrating test lead, please wait...");
const QString kMoveLead = QStringLiteral("20204::Disconnect the lead from the nulling post and reconnect to the DUT enclosure at "
                                         "desired points.");
// A message box without a title of its own carries the library's title.
const QString kLibraryTitle = QStringLiteral("Quorin ORV480 plug-in");
// The bar gains one step per timer tick, so at the nominal 1000 ms it is full after about 12
// seconds. It shows elapsed time, not progress reported by the instrument.
constexpr int kProgressMax = 12;

// The lead resistance a completed zeroing measured, in ohms as the resistance readings are; empty
// without a reading.
QString leadResistanceText(const Ptr<_COrvTestResult>& reading)
{
    // SetState keeps the resistance label hidden when this text is empty.
    if (!reading || reading->State() != etsCompleted) return {};
    // Six significant digits: a value of 0.1234567 appears as 0.123457.
    return host::tr(
        QStringLiteral("20209::Lead resistance measured by the zeroing: %%1 Ω"), {QString::number(double(reading->Value()), 'g', 6)});
}
} // namespace

FCalibrate::FCalibrate() : FRunDialog(QStringLiteral("FCalibrate"), QStringLiteral("20200::Test Lead Calibration"), 6975, 3645)
{
    addIcon(QStringLiteral("Image2"), MRunPictures::LoadResPicture(QStringLiteral("RUN:CALIBRATE")), 0, 120);
    lblHelpTxt = addLabel(QStringLiteral("lblHelpTxt"),
        QStringLiteral("20201::Before performing a Resistance test you should zero the test lead."), 1080, 120, 5715, 675);
    lblHelpTxt->setFont(CRunFont::font(QStringLiteral("Verdana"), 8.25, true));
    // The three arrays describe the rows together, by index. The last row ends at 1800 + 720 =
    // 2520, just above the progress bar at 2640.
    const double tops[3] = {840, 1440, 1800};
    const double widths[3] = {4815, 3660, 4950};
    const double heights[3] = {480, 240, 720};
    const QString texts[3] = {QStringLiteral("20202::Please connect the RED 2-wire test lead jack to the nulling post and click CALIBRATE "
                                             "button to calibrate."),
        kCalibrating, QString()};
    for (int i = 0; i < 3; ++i) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("imgStatus%1").arg(i));
        CTwips::place(image, 1080, tops[i], 240, 240);
        imgStatus[size_t(i)] = image;
        lblStatus[size_t(i)] = addLabel(QStringLiteral("lblStatus%1").arg(i), texts[i], 1440, tops[i], widths[i], heights[i]);
        lblStatus[size_t(i)]->setFont(CRunFont::font(QStringLiteral("Tahoma"), 8.25));
    }
    pbrProgress = new QProgressBar(this);
    pbrProgress->setObjectName(QStringLiteral("pbrProgress"));
    pbrProgress->setRange(0, kProgressMax);
    pbrProgress->setTextVisible(false);
    CTwips::place(pbrProgress, 1080, 2640, 4815, 255);

    QWidget* bar = addButtonBar(QStringLiteral("shpGray"), 3100, 545);
    cmdCalibrate = addButton(QStringLiteral("cmdCalibrate"), kCalibrate, 3850, 80, 1450, 375, bar);
    cmdContinue = addButton(QStringLiteral("cmdContinue"), kSkip, 5400, 80, 1450, 375, bar);
    // Lies over cmdCalibrate (2950 to 5300 against 3850 to 5300), so only one of the two may be
    // visible; SetState swaps them in state 2.
    cmdZeroAgain = addButton(QStringLiteral("cmdZeroAgain"), kZeroAgain, 2950, 80, 2350, 375, bar);
    cmdZeroAgain->hide();
    // Shares its place with the progress bar, which is shown in state 1 only, while this label is
    // shown in state 2 only.
    lblLeadResistance = addLabel(QStringLiteral("lblLeadResistance"), QString(), 1080, 2640, 5715, 255);
    lblLeadResistance->setFont(CRunFont::font(QStringLiteral("Tahoma"), 8.25, true));
    lblLeadResistance->hide();
    setButtons(cmdCalibrate, cmdContinue);
    connect(cmdCalibrate, &QPushButton::clicked, this, &FCalibrate::cmdCalibrateClick);
    // Needs no detour through cmdCalibrateClick, because this button is never visible while a
    // calibration runs and so never means cancel.
    connect(cmdZeroAgain, &QPushButton::clicked, this, &FCalibrate::DoCalibrate);
    connect(cmdContinue, &QPushButton::clicked, this, [this] { done(ResultContinue); });

    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    connect(tmrProgress, &QTimer::timeout, this, &FCalibrate::tick);
}

// Belongs before Display, which only shows the window: the status pictures, the third step's text
// and the hidden progress bar come from state 0.
void FCalibrate::Initialize()
{
    loadForm();
    SetState(0);
}

void FCalibrate::Display() { showModal(testGuideWindow()); }

void FCalibrate::cmdCalibrateClick()
{
    // The same button reads Cancel in state 1. Routing the click to the flag also keeps a second
    // calibration from starting inside the first.
    if (mlState != 1) DoCalibrate();
    else mfCancel = true;
}

void FCalibrate::closeBox()
{
    if (mlState == 1) mfCancel = true; // the window stays until the calibration returns
    else done(0);
}

QString FCalibrate::statusPicture(int index) const
{
    return (index >= 0 && index < 3) ? imgStatus[size_t(index)]->property("picture").toString() : QString();
}

// Unlike statusPicture this does not check the index, so callers must stay within 0 to 2.
void FCalibrate::setStatusPicture(int index, const QString& name)
{
    QLabel* image = imgStatus[size_t(index)];
    // The name is kept beside the image because a pixmap cannot tell which picture it was loaded
    // from.
    image->setProperty("picture", name);
    image->setPixmap(name.isEmpty() ? QPixmap() : MRunPictures::LoadResPicture(name));
}

void FCalibrate::SetState(int32_t state)
{
    mlState = state;
    // Each text is set on its own, so a translation that fails leaves that one control's old text
    // and the state change goes on.
    auto set = [](QWidget* w, const QString& text) {
        com::skip("FCalibrate::SetState/tr", [&] {
            const QString t = host::tr(text);
            if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(t);
            else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
        });
    };
    switch (state) {
    case 0:
        set(cmdCalibrate, kCalibrate);
        set(cmdContinue, kSkip);
        set(lblStatus[2], kMoveLead);
        break;
    case 1:
        set(cmdCalibrate, kCancel);
        set(lblStatus[1], kCalibrating);
        break;
    case 2: {
        set(cmdCalibrate, kCalibrate);
        set(cmdContinue, kContinue);
        lblLeadResistance->setText(m_leadResistance);
        // Step 1 becomes its text up to the first comma and " - done"; without a comma it stays.
        const QString current = lblStatus[1]->text();
        // For the English text the comma is at index 21, so "Calibrating test lead, please
        // wait..." becomes "Calibrating test lead - done".
        const qsizetype comma = current.indexOf(QLatin1Char(','));
        if (comma > 0)
            com::skip("FCalibrate::SetState/setText",
                [&] { lblStatus[1]->setText(current.left(comma) + host::tr(QStringLiteral("20206:: - done"))); });
        set(lblStatus[2], kMoveLead);
        break;
    }
    case 3:
        set(cmdCalibrate, kCalibrate);
        set(cmdContinue, kSkip);
        set(lblStatus[1], QStringLiteral("20208::Calibrating test lead."));
        set(lblStatus[2], QStringLiteral("20205::Calibration failed. Connect the test lead and retry calibration."));
        break;
    default: break;
    }
    cmdCalibrate->setVisible(state != 2);
    cmdZeroAgain->setVisible(state == 2);
    // Continue also serves as the Esc button, so disabling it keeps the dialog from being left
    // during a calibration.
    cmdContinue->setEnabled(state != 1);
    pbrProgress->setVisible(state == 1);
    // Reads the text set in the switch above, so it has to come after it.
    lblLeadResistance->setVisible(state == 2 && !lblLeadResistance->text().isEmpty());
    // After a zeroing the lead is on its way to the device: Enter continues.
    setButtons(state == 2 ? cmdContinue : cmdCalibrate, cmdContinue);
    if (state == 2) cmdContinue->setFocus();
    if (state >= 0 && state <= 2) {
        // Steps before the current one are checked, the current one is marked running and later
        // ones stay blank: state 1 gives check, running, none.
        for (int i = 0; i < 3; ++i)
            setStatusPicture(i, i < state ? QStringLiteral("PROG:CHECK") : (i == state ? QStringLiteral("PROG:RUNNING") : QString()));
    } else if (state == 3) {
        // The first picture is left alone and keeps the check mark that state 1 gave it.
        setStatusPicture(1, QStringLiteral("PROG:FAILED"));
        setStatusPicture(2, QStringLiteral("PROG:RUNNING"));
    }
    // Paints at once instead of queuing, because DoCalibrate goes on to block the event loop right
    // after state 1.
    repaint();
}

void FCalibrate::CheckCancel()
{
    // Uses the abort number, which DoCalibrate's handler recognises and passes over without a
    // message box.
    if (mfCancel) MError::RaiseError(plugerr::Abort, QStringLiteral("FCalibrate"));
}

void FCalibrate::DoCalibrate()
{
    // Records whether the session was opened here, since a session that was already open belongs
    // to someone else and must be left open.
    bool opened = false;
    try {
        SetState(1);
        // Without this reset a cancel from an earlier attempt would end the new one at its first
        // check.
        mfCancel = false;
        pbrProgress->setValue(0);
        tmrProgress->setInterval(platform::Timing::realMs(1000));
        tmrProgress->start();
        Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
        if (!vti) {
            vti = MGlobalVTI::OpenVti(nullptr, nullptr);
            opened = true;
        }
        CheckCancel();
        vti->Calibrate();
        CheckCancel();
        // The result is read while the session is still open, and the resistance text is stored
        // before SetState(2) displays it.
        const bool success = vti->TestResult()->State() == etsCompleted;
        m_leadResistance = leadResistanceText(vti->TestResult());
        // Gives up this method's own reference before the session may be closed.
        vti = nullptr;
        if (opened) MGlobalVTI::CloseVti();
        CheckCancel();
        tmrProgress->stop();
        pbrProgress->setValue(pbrProgress->maximum());
        // A reading that did not complete leads to state 3 with its retry text; errors and cancels
        // leave through the handlers and end in state 0.
        SetState(success ? 2 : 3);
        return;
    } catch (const com::Error& e) {
        // The instrument library has shown its own message, and a cancel has none.
        if (e.number() != plugerr::VtiError && e.number() != plugerr::VtiUserAbort && e.number() != plugerr::Abort)
            platform::Operator::msgBox(e.description(), platform::mb::Exclamation, kLibraryTitle);
    } catch (const std::exception& e) {
        platform::Operator::msgBox(QString::fromLocal8Bit(e.what()), platform::mb::Exclamation, kLibraryTitle);
    }
    // A session this attempt opened never stays in remote mode. The timer keeps running: after a
    // cancel it runs the bar back.
    if (opened) com::skip("FCalibrate::DoCalibrate", [] { MGlobalVTI::CloseVti(); });
    SetState(0);
}

// The bar climbs to its maximum and waits there. After a cancel it steps down instead: from 5 it
// reaches 0 in five ticks.
void FCalibrate::tick()
{
    if (!mfCancel) {
        if (pbrProgress->value() < pbrProgress->maximum()) pbrProgress->setValue(pbrProgress->value() + 1);
    } else if (pbrProgress->value() > 0) {
        pbrProgress->setValue(pbrProgress->value() - 1);
    }
}
