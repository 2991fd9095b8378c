/*
 * Asks the operator whether to abort and turns the clicked button into a bool. The constructor
 * builds the window and ties each button to a result code. QueryAbortTest then attaches the window
 * to its owner, raises it above the others and waits for that code.
 */
#include "FAbortOption.h"

#include "platform/Com.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

FAbortOption::FAbortOption() : FRunDialog(QStringLiteral("FAbortOption"), QStringLiteral("20000::ORV480 Safety Analyzer"), 5115, 1995)
{
    auto* margin = new QWidget(this);
    margin->setObjectName(QStringLiteral("pboLeftMargin"));
    // A plain child widget does not paint its palette's background unless this is set.
    margin->setAutoFillBackground(true);
    QPalette pal = margin->palette();
    pal.setColor(QPalette::Window, Qt::white);
    margin->setPalette(pal);
    CTwips::place(margin, 0, 0, 855, 1995);
    // Created after the strip, since later siblings are stacked on top; in the other order the
    // white strip would cover the icon.
    addIcon(QStringLiteral("imgMBoxIcon"), style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32), 150, 120);
    lblMsg = addLabel(QStringLiteral("lblMsg"),
        QStringLiteral("20888::Do you want to abort this test? The readings taken so far are kept, marked as aborted by the operator."),
        1080, 120, 3855, 975);
    cmdAccept = addButton(QStringLiteral("cmdAccept"), QStringLiteral("3::&Yes"), 1560, 1440, 1215, 375);
    cmdRefuse = addButton(QStringLiteral("cmdRefuse"), QStringLiteral("4::&No"), 3000, 1440, 1215, 375);
    // A record is at stake: Enter keeps the test going.
    setButtons(cmdRefuse, cmdRefuse);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { done(AnswerYes); });
    connect(cmdRefuse, &QPushButton::clicked, this, [this] { done(AnswerNo); });
    loadForm();
}

bool FAbortOption::QueryAbortTest(QWidget* owner)
{
    com::skip("FAbortOption::QueryAbortTest", [&] {
        // Qt resets the window flags when setParent is called without them, which would turn the
        // dialog into an embedded child.
        if (owner != parentWidget()) setParent(owner, windowFlags());
        platform::WinCalls::setTopMost(this);
        const int r = showModal(owner);
        if (r == AnswerYes || r == AnswerNo) mlAnswer = r;
    });
    return mlAnswer == AnswerYes;
}
