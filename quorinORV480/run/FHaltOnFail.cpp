/*
 * Builds a modal dialog for a failed safety test, fills it from the measurement and turns the
 * operator's choice, or the end of a countdown, into an answer code. Initialize comes first: it
 * writes the texts and sets miCountdown. Display then starts the timer and blocks in showModal
 * until the dialog is closed. The buttons just pass a result to done; once showModal has returned,
 * Display calls cmdOKClick or cmdCancelClick, which set mlAnswer and mfUseOnAll. The hidden value,
 * limit and sign widgets serve as working state from which Initialize words the verdict.
 */
#include "FHaltOnFail.h"

#include "CRunFont.h"
#include "hostapi/Host.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "platform/Timing.h"
#include "platform/Vb.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CCfgButtonOptions.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/RunContext.h"
#include "quorinORV480/results/CMeasurement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

FHaltOnFail::FHaltOnFail() : FRunDialog(QStringLiteral("FHaltOnFail"), QStringLiteral("20220::Safety Test Failed"), 6975, 4200)
{
    addIcon(QStringLiteral("imgIcon"), style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32), 240, 120);
    lblHeading = addLabel(QStringLiteral("lblHeading"), QString(), 1080, 120, 5715, 915);
    lblHeading->setFont(CRunFont::font(QStringLiteral("Verdana"), 8.25, true));
    QLabel* titles[2] = {addLabel(QStringLiteral("lblValTitle0"), QStringLiteral("231::Value:"), 1080, 960),
        addLabel(QStringLiteral("lblValTitle1"), QStringLiteral("150::Limit"), 3135, 960)};
    txtValue = addValueBox(QStringLiteral("txtValue"), 1080, 1200, 1410, 450);
    txtLimit = addValueBox(QStringLiteral("txtLimit"), 3135, 1200, 1410, 450);
    lblDiff = addSignLabel(QStringLiteral("lblDiff"), QStringLiteral(">"), 2490, 1170);
    // Wide enough for a unit with its AC/DC suffix ("µA AC+DC") on one line.
    lblUnit = addLabel(QStringLiteral("lblUnit"), QString(), 4635, 1380, 1800, 300);
    // These stay in use while hidden, because Initialize reads txtValue, txtLimit and lblDiff
    // back. lblWhere and lblVerdict take over their space.
    for (QWidget* w : {static_cast<QWidget*>(titles[0]), static_cast<QWidget*>(titles[1]), static_cast<QWidget*>(txtValue),
             static_cast<QWidget*>(txtLimit), static_cast<QWidget*>(lblDiff), static_cast<QWidget*>(lblUnit)})
        w->hide();
    lblWhere = addLabel(QStringLiteral("lblWhere"), QString(), 1080, 960, 5715, 270);
    lblWhere->setFont(CRunFont::font(QStringLiteral("Verdana"), 8.25, true));
    lblVerdict = addLabel(QStringLiteral("lblVerdict"), QString(), 1080, 1230, 5715, 600);
    lblVerdict->setFont(CRunFont::font(QStringLiteral("Verdana"), 9.75, true));
    lblVerdict->setWordWrap(true);
    lblVerdict->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    addLabel(QStringLiteral("lblHlpTxt"), QStringLiteral("20222::What do you want to do:"), 1080, 1920);

    const char* options[3] = {"20223::&Save test result and continue Auto Sequence",
        "20225::&Discard test result and continue Auto Sequence", "20226::&Repeat the test"};
    const double tops[3] = {2220, 2700, 3000};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QLatin1String(options[i]), this);
        option->setObjectName(QStringLiteral("optSelection%1").arg(i));
        CTwips::place(option, 1440, tops[i], 5400, 255);
        // The group id and the array index equal the Answer value (save 0, discard 1, repeat 2),
        // and cmdOKClick returns the index as the answer. A new order here needs the same order in
        // the enum.
        group->addButton(option, i);
        optSelection[size_t(i)] = option;
        // The lambda uses chkUseOnAll and lblUseOnAll, which are created after the loop. This
        // works because setChecked emits no clicked signal, so preselecting option 0 below does
        // not run the lambda while both pointers are still null.
        connect(option, &QRadioButton::clicked, this, [this] {
            StopAutoContinue();
            chkUseOnAll->setEnabled(optSelection[0]->isChecked());
            lblUseOnAll->setEnabled(optSelection[0]->isChecked());
        });
    }
    optSelection[0]->setChecked(true);
    chkUseOnAll = new QCheckBox(this);
    chkUseOnAll->setObjectName(QStringLiteral("chkUseOnAll"));
    CTwips::place(chkUseOnAll, 1740, 2460, 285, 195);
    connect(chkUseOnAll, &QCheckBox::clicked, this, &FHaltOnFail::StopAutoContinue);
    lblUseOnAll = addLabel(QStringLiteral("lblUseOnAll"), QStringLiteral("20224::Use on all subsequent tests"), 2025, 2460);
    // The text is a label apart from the check box, so a click on it does not reach the box by
    // itself; eventFilter toggles the box instead.
    lblUseOnAll->installEventFilter(this);

    QWidget* bar = addButtonBar(QStringLiteral("pboButtonBar"), 3705, 495);
    lblAutoCont = addLabel(QStringLiteral("lblAutoCont"), QString(), 120, 60, 3840, 375, bar);
    lblAutoCont->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette grey = lblAutoCont->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    lblAutoCont->setPalette(grey);
    cmdOK = addButton(QStringLiteral("cmdOK"), QStringLiteral("20010::C&ontinue"), 4080, 60, 1335, 375, bar);
    cmdCancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("20011::Stop &Test"), 5520, 60, 1335, 375, bar);
    setButtons(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(ResultContinue); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(ResultStopTest); });

    tmrAutoCont = new QTimer(this);
    tmrAutoCont->setObjectName(QStringLiteral("tmrAutoCont"));
    connect(tmrAutoCont, &QTimer::timeout, this, &FHaltOnFail::tick);
    loadForm();
}

// The order of steps matters: the verdict reads back what the value and limit steps wrote, so it
// must follow both. The countdown is set here but starts to run in Display.
void FHaltOnFail::Initialize(
    const com::Ptr<ITestElement>& element, const com::Ptr<CMeasurement>& meas, const com::Ptr<CCfgButtonOptions>& buttons)
{
    QString testName;
    com::skip("FHaltOnFail::Initialize/Info", [&] {
        const com::Ptr<IElementInfo> info = element->Info();
        testName = info->TestType();
        if (!info->Parameter().isEmpty()) testName += QStringLiteral(", ") + info->Parameter();
    });
    com::skip("FHaltOnFail::Initialize/setText.tr", [&] {
        lblHeading->setText(
            host::tr(QStringLiteral("20221::The %%1 test failed the limit of the standard %%2."), {testName, meas->FailedStandard()}));
    });
    com::skip("FHaltOnFail::Initialize/setText.ValueFormat",
        [&] { txtValue->setText(readingText(meas->Flags(), meas->Value(), meas->ValueFormat())); });
    // FindLimitText also sets the sign in lblDiff, which later picks between the two verdict
    // sentences.
    com::skip("FHaltOnFail::Initialize/setText.meas", [&] { txtLimit->setText(FindLimitText(element->Limits(), meas)); });
    com::skip("FHaltOnFail::Initialize/setText.Unit", [&] { lblUnit->setText(meas->Unit()); });
    com::skip("FHaltOnFail::Initialize/WhereText", [&] {
        const QString where = WhereText(meas);
        lblWhere->setText(where);
        lblWhere->setVisible(!where.isEmpty());
    });
    com::skip("FHaltOnFail::Initialize/unit", [&] {
        // The reading with its unit ("OL" alone), the limit with the unit without the AC/DC mark
        // of the reading.
        const QString unit = meas->Unit().trimmed();
        const QString value = txtValue->text() == QLatin1String("OL") ? txtValue->text() : txtValue->text() + QLatin1Char(' ') + unit;
        // Takes the mark off the limit's unit. With the texts 110.0 and 100.0 and the unit "µA
        // AC+DC", value becomes "110.0 µA AC+DC" and limit "100.0 µA". The mark must follow white
        // space, so a unit written "VAC" stays whole.
        static const QRegularExpression kind(QStringLiteral("\\s+(AC\\+DC|AC|DC)$"));
        const QString limit = txtLimit->text() + QLatin1Char(' ') + QString(unit).remove(kind);
        // An empty limit text means that no violated bound was found. The reading then stands
        // alone, and the sign in lblDiff is not consulted, since it says nothing in that case.
        if (txtLimit->text().isEmpty()) lblVerdict->setText(host::tr(QStringLiteral("231::Value:")) + QLatin1Char(' ') + value);
        else if (lblDiff->text() == QLatin1String("<"))
            lblVerdict->setText(
                host::tr(QStringLiteral("20229::%%1 exceeds the limit of %%2 (%%3)"), {value, limit, meas->FailedStandard()}));
        else
            lblVerdict->setText(
                host::tr(QStringLiteral("20218::%%1 is below the limit of %%2 (%%3)"), {value, limit, meas->FailedStandard()}));
    });
    miCountdown = CountdownSeconds;
    com::skip("FHaltOnFail::Initialize/setCountdownText", [&] { setCountdownText(); });
    if (buttons) optSelection[1]->setEnabled(buttons->EnableSkip);
}

QString FHaltOnFail::FindLimitText(const com::Ptr<ILimitData>& limits, const com::Ptr<CMeasurement>& meas)
{
    QString text;
    com::skip("FHaltOnFail::FindLimitText", [&] {
        const QString key = meas->LimitKey();
        com::Ptr<ILimit> taken;
        for (const com::Ptr<IStandard>& standard : limits->Standards()->NewEnum()) {
            if (standard->Name() != meas->FailedStandard()) continue;
            // The first standard with the failed name decides. If it has no limit under the key,
            // taken stays null and the text stays empty; later standards are not searched.
            taken = standard->Limits()->ItemByKey(key);
            break;
        }
        if (!taken) return;
        const double value = vb::cDbl(meas->Value());
        // Both comparisons are strict, so a reading equal to its limit violates nothing. With
        // bounds 1 and 100, a reading of 0.5 yields the lower limit and ">", 110 yields the upper
        // limit and "<", and 100 yields an empty text.
        if (taken->HasValue(LIMIT_LOWER) && value < taken->Value(LIMIT_LOWER)) {
            text = CMeasurement::LimitFigure(taken->Value(LIMIT_LOWER));
            lblDiff->setText(QStringLiteral(">"));
        } else if (taken->HasValue(LIMIT_UPPER) && value > taken->Value(LIMIT_UPPER)) {
            text = CMeasurement::LimitFigure(taken->Value(LIMIT_UPPER));
            lblDiff->setText(QStringLiteral("<"));
        }
    });
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString FHaltOnFail::WhereText(const com::Ptr<CMeasurement>& meas)
{
    const QString key = meas->key();
    if (!key.startsWith(QLatin1String("::"))) return {};
    // The module part lies between the leading "::" and the next one. In "::4$7::" the next one is
    // at index 5, so mid(2, 3) gives "4$7". A key of another shape gives an empty string, and
    // Initialize then hides lblWhere.
    const qsizetype end = key.indexOf(QLatin1String("::"), 2);
    if (end < 0) return {};
    // The module part: a module ID, a group's and its member's ("4$7"), or a class row ("C",
    // "BF_TOT") whose reading names its parts itself.
    const QString part = key.mid(2, end - 2);
    const QString description = meas->description().trimmed();
    const bool lead = key.contains(QLatin1Char('#'));
    QString module;
    bool ok = false;
    // Section -1 is the text after the last "$", or the whole part when there is none: "4$7" gives
    // 7 and "12" gives 12. "BF_TOT" is no number, so ok turns false and the setup is not searched.
    const int32_t id = part.section(QLatin1Char('$'), -1).toInt(&ok);
    if (ok && id > 0)
        com::skip("FHaltOnFail::WhereText", [&] {
            if (const auto window = MGlobalTestGuide::GetTestGuide())
                if (const com::Ptr<CModuleSetup> setup = window->Context()->modules)
                    if (const com::Ptr<CModule> m = setup->Item(0, id)) module = m->code();
        });
    // A lead reading's description names the lead, so it cannot stand in for the module. Without a
    // module name such a reading gets no text at all.
    if (module.isEmpty() && !lead) module = description;
    if (module.isEmpty()) return {};
    if (!lead) return host::tr(QStringLiteral("20228::Applied part %%1"), {module});
    return host::tr(QStringLiteral("20227::Applied part %%1, lead %%2"), {module, description});
}

bool FHaltOnFail::countdownRunning() const { return tmrAutoCont->isActive(); }

void FHaltOnFail::setCountdownText()
{
    lblAutoCont->setText(host::tr(QStringLiteral("20030::The test will automatically continue in %%1 seconds."), {miCountdown}));
}

void FHaltOnFail::tick()
{
    com::skip("FHaltOnFail::tick", [&] {
        --miCountdown;
        setCountdownText();
        // Starting from 90, the 90th tick gets here. The timer stops first so that no further tick
        // can click again, and the click takes the operator's own path through
        // done(ResultContinue), with whichever option is checked.
        if (miCountdown <= 0) {
            tmrAutoCont->stop();
            cmdOK->click();
        }
    });
}

// Nothing but Display starts the timer again, so after a click on a choice the dialog waits for
// the operator without a time limit.
void FHaltOnFail::StopAutoContinue()
{
    tmrAutoCont->stop();
    lblAutoCont->hide();
}

bool FHaltOnFail::eventFilter(QObject* watched, QEvent* event)
{
    // Toggling with setChecked emits no clicked signal, so the countdown has to be stopped here
    // explicitly. The isEnabled test leaves the box alone while discard or repeat is selected.
    if (watched == lblUseOnAll && event->type() == QEvent::MouseButtonRelease && lblUseOnAll->isEnabled()) {
        StopAutoContinue();
        chkUseOnAll->setChecked(!chkUseOnAll->isChecked());
        return true;
    }
    return FRunDialog::eventFilter(watched, event);
}

void FHaltOnFail::cmdOKClick()
{
    // A disabled box still counts.
    mfUseOnAll = chkUseOnAll->isChecked();
    // Saving is the fallback should no option be checked, so a result is not dropped without a
    // choice.
    mlAnswer = AnswerSave;
    for (int i = 0; i < 3; ++i) {
        if (optSelection[size_t(i)]->isChecked()) {
            mlAnswer = i;
            break;
        }
    }
}

void FHaltOnFail::cmdCancelClick()
{
    // A tick in the box is ignored on Stop Test, so UseOnAll reports true only after Continue.
    mfUseOnAll = false;
    mlAnswer = AnswerStopTest;
}

int32_t FHaltOnFail::Display()
{
    // The timer must start before showModal, which returns only when the dialog has closed. The
    // stop afterwards covers the exits that leave the countdown running, such as an early click on
    // Continue.
    tmrAutoCont->setInterval(platform::Timing::realMs(1000));
    tmrAutoCont->start();
    const int r = showModal(testGuideWindow());
    tmrAutoCont->stop();
    // A result other than these two leaves mlAnswer as it was, which is AnswerSave (0) in a new
    // dialog.
    if (r == ResultContinue) cmdOKClick();
    else if (r == ResultStopTest) cmdCancelClick();
    return mlAnswer;
}
