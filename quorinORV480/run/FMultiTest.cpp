/*
 * Shows the operator the last reading beside its limit and returns whether to repeat, continue or
 * stop. The constructor builds and translates the controls, Initialize() fills the two value boxes
 * and the unit from one measurement, and Display() runs the dialog and turns its result code into
 * an answer. Initialize() has to come before Display(), otherwise the boxes are empty.
 * FindLimitText() returns the limit text and also sets the sign label, so both come from the same
 * limit.
 */
#include "FMultiTest.h"

#include "CRunFont.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "platform/Vb.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/results/CMeasurement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

// Positions and sizes are in twips. A caption of the form "number::text" is what loadForm() passes
// on for translation; the text after the colons is the English wording.
FMultiTest::FMultiTest() : FRunDialog(QStringLiteral("FMultiTest"), QStringLiteral("20230::Multiple Test Points"), 6975, 3405)
{
    addIcon(QStringLiteral("imgIcon"), style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32), 240, 120);
    lblHeading
        = addLabel(QStringLiteral("lblHeading"), QStringLiteral("20231::Multiple Protective Earth Resistance Test"), 1080, 120, 5715, 495);
    lblHeading->setFont(CRunFont::font(QStringLiteral("Verdana"), 9.75, true));
    lblHelpText = addLabel(QStringLiteral("lblHelpText"),
        QStringLiteral("20232::Connect the lead from the red PE test point to the DUT enclosure at desired points and "
                       "click Repeat to repeat the Protective Earth Resistance test."),
        1080, 720, 5715, 855);
    addLabel(QStringLiteral("lblValTitle0"), QStringLiteral("20233::Last:"), 2115, 1695);
    addLabel(QStringLiteral("lblValTitle1"), QStringLiteral("150::Limit"), 3840, 1710);
    txtLast = addValueBox(QStringLiteral("txtLast"), 2070, 1950, 1125, 450);
    txtLimit = addValueBox(QStringLiteral("txtLimit"), 3840, 1950, 1125, 450);
    lblDiff = addSignLabel(QStringLiteral("lblDiff"), QStringLiteral("<"), 3195, 1920);
    lblUnit = addLabel(QStringLiteral("lblUnit"), QString(), 5055, 2070, 900, 300);

    QWidget* bar = addButtonBar(QStringLiteral("pboButtonBar"), 2910, 495);
    chkMultiple = new QCheckBox(QStringLiteral("20040::Save multiple results"), bar);
    chkMultiple->setObjectName(QStringLiteral("chkMultiple"));
    CTwips::place(chkMultiple, 120, 120, 2400, 255);
    cmdRepeat = addButton(QStringLiteral("cmdRepeat"), QStringLiteral("20014::&Repeat"), 2640, 60, 1335, 375, bar);
    cmdContinue = addButton(QStringLiteral("cmdContinue"), QStringLiteral("20010::C&ontinue"), 4080, 60, 1335, 375, bar);
    cmdStopTest = addButton(QStringLiteral("cmdStopTest"), QStringLiteral("20011::Stop &Test"), 5520, 60, 1335, 375, bar);
    // Enter repeats and Esc clicks Stop Test, whereas the close box ends with 0, which is
    // AnswerContinue. Esc and the close box therefore give different answers here.
    setButtons(cmdRepeat, cmdStopTest);
    connect(cmdRepeat, &QPushButton::clicked, this, [this] { done(AnswerRepeat); });
    connect(cmdContinue, &QPushButton::clicked, this, [this] { done(AnswerContinue); });
    connect(cmdStopTest, &QPushButton::clicked, this, [this] { done(AnswerStopTest); });
    // Has to stay last: translation and the resizing of labels work on the children that exist at
    // this moment.
    loadForm();
}

void FMultiTest::Initialize(const com::Ptr<ITestElement>& element, const com::Ptr<CMeasurement>& meas)
{
    // The reading, the limit and the unit are filled in separate steps, so an error in one still
    // leaves the other two to be shown.
    com::skip("FMultiTest::Initialize/setText.Value",
        [&] { txtLast->setText(readingText(meas->Flags(), meas->Value(), QStringLiteral("0.000"))); });
    com::skip("FMultiTest::Initialize/setText.meas", [&] { txtLimit->setText(FindLimitText(element->Limits(), meas)); });
    com::skip("FMultiTest::Initialize/setText.Unit", [&] { lblUnit->setText(meas->Unit()); });
}

QString FMultiTest::FindLimitText(const com::Ptr<ILimitData>& limits, const com::Ptr<CMeasurement>& meas)
{
    QString text;
    com::skip("FMultiTest::FindLimitText", [&] {
        const QString key = meas->LimitKey();
        // "::ST" stands for every single-test key ("::ST_AC" ...).
        auto matches = [&](const com::Ptr<ILimit>& limit) {
            // For the key "::ST_AC", left(4) gives "::ST", so limits keyed "::ST_AC" or "::ST"
            // match and "::ST_DC" does not.
            const QString k = limit->Key();
            return k == key || k == key.left(4);
        };
        const bool failed = meas->Status() == RESULT_FAILED;
        com::Ptr<ILimit> taken;
        for (const com::Ptr<IStandard>& standard : limits->Standards()->NewEnum()) {
            // A failed reading is compared with the standard it failed; limits of other standards
            // would not explain the failure.
            if (failed && standard->Name() != meas->FailedStandard()) continue;
            for (const com::Ptr<ILimit>& limit : standard->Limits()->NewEnum()) {
                if (!matches(limit)) continue;
                // For a failed reading the first match is taken even when it holds neither value;
                // the text then stays empty and the sign unchanged. Otherwise a match without a
                // value is passed over and the search goes on.
                if (failed || limit->HasValue(LIMIT_UPPER) || limit->HasValue(LIMIT_LOWER)) {
                    taken = limit;
                    break;
                }
            }
            if (taken) break;
        }
        if (!taken) return;
        // The upper limit wins when both exist. An upper limit of 0.2 is shown with three decimals
        // after "<"; a lower limit is used only without an upper one.
        if (taken->HasValue(LIMIT_UPPER)) {
            text = vb::format(taken->Value(LIMIT_UPPER), QStringLiteral("0.000"));
            lblDiff->setText(QStringLiteral("<"));
        } else if (taken->HasValue(LIMIT_LOWER)) {
            text = vb::format(taken->Value(LIMIT_LOWER), QStringLiteral("0.000"));
            lblDiff->setText(QStringLiteral(">"));
        }
    });
    return text;
}

int32_t FMultiTest::Display()
{
    const int r = showModal(testGuideWindow());
    // Any code other than repeat or stop counts as continue, so a result of 1 from an operator
    // hook becomes 0.
    mlAnswer = (r == AnswerRepeat || r == AnswerStopTest) ? r : AnswerContinue;
    return mlAnswer;
}
