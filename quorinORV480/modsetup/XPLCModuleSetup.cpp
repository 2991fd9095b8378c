/*
 * Rearranges the controls built by the base class into fixed places inside a bordered frame. The
 * constructor does all of the placing once, in twips, and layoutControls is overridden to do
 * nothing, so a later resize moves none of them. nameLabelPlaces gives the base class the offsets
 * for name labels in this frame.
 */
#include "XPLCModuleSetup.h"

#include "TwipsGeometry.h"
#include "XModuleClass.h"
#include "quorinORV480/run/XPatLeadSetup.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>

XPLCModuleSetup::XPLCModuleSetup()
{
    QWidget* form = m_form;
    form->setObjectName(QStringLiteral("XPLCModuleSetup"));
    m_title->setText(QString());
    m_title->hide();
    // The outer frame takes the place of the details frame.
    m_modInfo->hide();
    m_fullBorder = new QFrame(form);
    m_fullBorder->setObjectName(QStringLiteral("shpFullBorder"));
    m_fullBorder->setStyleSheet(QStringLiteral("QFrame#shpFullBorder { border: 1px solid #7F9DB9; background: transparent; }"));
    m_fullBorder->setAttribute(Qt::WA_TransparentForMouseEvents);
    twips::place(m_fullBorder, 0, 0, 6075, 3855);
    m_fullBorder->lower();

    twips::place(m_borderTree, 120, 120, 1515, 2175);
    twips::place(m_tree, 135, 135, 1485, 2130);
    twips::place(m_toolbar, 2280, 120, 2415, 330);
    twips::place(m_classCaption, 1680, 600, 1845, 195);
    twips::place(m_class, 3000, 615, 3015, 210);
    twips::place(m_leadsCaption, 1680, 940, 1425, 195);
    // No box around the leads entry and the group mark: both sit on the control itself.
    m_leads->setParent(form);
    // Taken out of the holder before it is hidden, since hiding a parent hides its children.
    m_group->setParent(form);
    m_leadsBoxHolder->hide();
    twips::place(m_leads, 3180, 960, 615, 285);
    twips::place(m_group, 4080, 960, 1335, 195);
    // setParent leaves a widget hidden, so both need an explicit show.
    m_leads->show();
    m_group->show();
    m_ruleY = 1410;
    twips::place(m_rule, 1680, 1410, 5910 - 1680, 15);
    if (m_infoWidget) twips::place(m_infoWidget, 1680, 1420, 4365, 960);
    m_picture->Move(120, 2520, 5895, 1215);
    twips::place(form, 0, 0, 6105, 4425);

    // Each call starts from the widget the previous one ended on.
    QWidget::setTabOrder(m_infoWidget ? m_infoWidget : m_tree, m_tree);
    QWidget::setTabOrder(m_tree, m_class);
    QWidget::setTabOrder(m_class, m_group);
    QWidget::setTabOrder(m_group, m_leads);
    QWidget::setTabOrder(m_leads, m_toolbar);
}

// Labels stand in two rows, odd ones at 50 and even ones at 300; in both, the line starts 200
// below the label's top.
XModuleSetup::NameLabelPlaces XPLCModuleSetup::nameLabelPlaces() const
{
    NameLabelPlaces p;
    p.x0 = twips::rect(m_fullBorder).left();
    p.lineShift = 100;
    p.oddLineHeight = 25;
    p.oddLineTop = 250;
    p.oddLabelTop = 50;
    p.evenLineHeight = 260;
    p.evenLineTop = 500;
    p.evenLabelTop = 300;
    return p;
}
