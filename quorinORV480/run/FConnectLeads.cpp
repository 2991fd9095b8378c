#include "FConnectLeads.h"

#include "CRunFont.h"
#include "XLineDraw.h"
#include "XModuleName.h"
#include "XPatLeadSetup.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <array>

namespace {
// The line's left edge (twips) by the last post of the module: it starts below that post.
constexpr std::array<float, 10> LineLeft = {70, 700, 1300, 1850, 2350, 3000, 3600, 4100, 4600, 5200};
// The name box's right edge stays within this.
constexpr float NameRightLimit = 6300;
} // namespace

FConnectLeads::FConnectLeads() : FRunDialog(QStringLiteral("FConnectLeads"), QStringLiteral("20210::Connect the Applied Part"), 7155, 3960)
{
    // The body in the window colour, so the picture, its line and the name box sit on one ground.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    addIcon(QStringLiteral("Image2"), style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32), 120, 120);
    lblHelpTxt = addLabel(QStringLiteral("lblHelpTxt"), QStringLiteral("20211::Connect the applied part to the ORV480 as shown below."),
        1080, 120, 5715, 915);
    lblHelpTxt->setFont(CRunFont::font(QStringLiteral("Verdana"), 8.25, true));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    CTwips::place(panel, 1080, 840, 5895, 615);
    lblStatus = addLabel(QStringLiteral("lblStatus2"), QStringLiteral("20212::Press continue to perform the safety test on this module."),
        0, 0, 5895, 300, panel);

    xplLeads = new XPatLeadSetup(this);
    xplLeads->setObjectName(QStringLiteral("xplLeads"));
    xplLeads->setBackColor(0xFFFFFF);
    xplLeads->Move(555, 2040, 5850, 1200);
    xldLine = new XLineDraw(this);
    xldLine->setObjectName(QStringLiteral("xldLine"));
    xldLine->Move(600, 1560, 1215, 855);
    xldLine->hide();
    xmnName = new XModuleName(this);
    xmnName->setObjectName(QStringLiteral("xmnName"));
    xmnName->Move(1080, 1200, 1455, 375);
    xmnName->hide();

    QWidget* bar = addButtonBar(QStringLiteral("pboButtonBar"), 3465, 495);
    cmdOK = addButton(QStringLiteral("cmdOK"), QStringLiteral("20010::C&ontinue"), 4080, 60, 1335, 375, bar);
    cmdCancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("20011::Stop &Test"), 5520, 60, 1335, 375, bar);
    setButtons(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(ResultContinue); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(ResultStopTest); });
    loadForm();
}

void FConnectLeads::Initialize(const com::Ptr<CModuleSetup>& moduleSetup, int16_t& startLead)
{
    xplLeads->Initialize(moduleSetup, startLead);
    xldLine->hide();
    xmnName->hide();
    int32_t lastLead = int32_t(startLead) - 1;
    if (moduleSetup && moduleSetup->Count() > 0) {
        for (const com::Ptr<CModule>& module : moduleSetup->NewEnum()) {
            if (module->Leads() <= 0) continue;
            startLead = int16_t(lastLead + 1);
            lastLead = startLead + module->Leads() - 1;
            const QString name = module->code();
            // Four characters fit a post; a longer name goes into the box above the picture.
            if (name.size() > (lastLead - startLead) * 4 + 4) {
                xmnName->ModuleName(name);
                xldLine->show();
                xmnName->show();
            }
        }
    }
    if (lastLead >= 1 && lastLead <= 10) xldLine->setLeft(LineLeft[size_t(lastLead - 1)]);

    // The box starts 800 twips right of the line and moves left, 10 twips at a time, until it
    // ends within the limit or reaches the left edge.
    float x = float(xldLine->Left()) + 800;
    for (;;) {
        xmnName->setLeft(x);
        if (float(xmnName->Left() + xmnName->Width()) <= NameRightLimit) break;
        if (xmnName->Left() <= 50) break;
        x = float(xmnName->Left()) - 10;
    }
    // At the last post the box ends 150 twips right of the line's right edge.
    if (startLead == 10) xmnName->setLeft(float(xldLine->Left() + xldLine->Width() + 150 - xmnName->Width()));
}

void FConnectLeads::Display()
{
    const int r = showModal(testGuideWindow());
    mfCancel = r == ResultStopTest;
}
