/*
 * Shows a stored test result: the module setup in a frame on top, the readings below it and the
 * comment at the bottom. The constructor moves the base class's controls into the frame and cuts
 * off their editing signals. Initialize turns the host's object into a result and its setup, and
 * showResult fills the comment, the readings and the frame before it calls layoutControls. That
 * method stacks the parts by what is present, so m_hasComment, the row count and the frame's
 * visibility must be settled before it runs. Typed text goes back into the result through the
 * textChanged handler.
 */
#include "XResultModuleSetup.h"

#include "TwipsGeometry.h"
#include "XModuleClass.h"
#include "hostapi/Host.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "platform/Vb.h"
#include "platform/WinCalls.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/run/XLineDraw.h"
#include "quorinORV480/run/XModuleName.h"
#include "quorinORV480/run/XPatLeadSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {
QFont headerFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

// The colour comes from the label's own palette and not from a fixed value, so the captions follow
// the colour scheme in force when they are built.
QLabel* newHeader(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(headerFont());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    label->setPalette(p);
    return label;
}

// The module setup kept with a result of either kind; Nothing for anything else.
Ptr<CModuleSetup> resultModuleSetup(const Ptr<IResultData>& result)
{
    // A query that does not match gives a null pointer, so the two result classes can be tried in
    // turn; a result of neither class falls through to the empty return.
    if (const Ptr<CResultTestGroup> group = result.query<CResultTestGroup>()) return group->ModuleSetup();
    if (const Ptr<CResultData> single = result.query<CResultData>()) return single->ModuleSetup();
    return {};
}
} // namespace

XResultModuleSetup::XResultModuleSetup()
{
    QWidget* form = m_form;
    form->setObjectName(QStringLiteral("XResultModuleSetup"));
    m_title->setText(QString());
    m_title->hide();

    m_frame = new QFrame(form);
    m_frame->setObjectName(QStringLiteral("picModuleSetup"));
    twips::place(m_frame, 0, 0, 7935, 5295);
    // Puts the frame behind its siblings on the form.
    m_frame->lower();
    m_header = newHeader(m_frame, QStringLiteral("lblSetup"), QStringLiteral("2543::Plug-In Test Setup"));
    twips::place(m_header, 50, 120, 4125, 240);

    // Everything of the module setup lies in the frame.
    for (QWidget* w :
        {static_cast<QWidget*>(m_borderTree), static_cast<QWidget*>(m_modInfo), static_cast<QWidget*>(m_rule),
            static_cast<QWidget*>(m_toolbar), static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_classCaption),
            static_cast<QWidget*>(m_class), static_cast<QWidget*>(m_leadsCaption), static_cast<QWidget*>(m_leadsBoxHolder), m_infoWidget}) {
        // The information widget is optional and may be null; the casts only give the list one
        // pointer type.
        if (!w) continue;
        w->setParent(m_frame);
        // setParent hides a widget, so each one has to be shown again in its new parent.
        w->show();
    }
    // From here on positions count from the frame's corner, as the controls are now its children.
    // The toolbar, the class and the leads controls keep these places, while layoutControls works
    // out the tree, the details, the rule and the picture anew.
    twips::place(m_toolbar, 50, 600, 2415, 330);
    twips::place(m_borderTree, 0, 960, 2115, 2775);
    twips::place(m_tree, 30, 1020, 2040, 2655);
    twips::place(m_modInfo, 2130, 945, 5700, 2775);
    twips::place(m_classCaption, 2380, 1005, 1845, 195);
    twips::place(m_class, 3840, 1035, 3135, 210);
    twips::place(m_leadsCaption, 2380, 1200, 1425, 195);
    twips::place(m_leadsBoxHolder, 3840, 1260, 2895, 345);
    moveLeadPicture(m_frame);
    m_picture->Move(2160, 3840, 5775, 1320);
    // layoutControls hangs the lower details on this value: the information widget starts at 1605
    // + 15 = 1620 and, being 975 high, puts the picture at 2595.
    m_ruleY = 1605;
    twips::place(m_rule, 2130, 1605, 5700, 15);

    m_readingsCaption = newHeader(form, QStringLiteral("lblReadings"), QStringLiteral("20353::Readings"));
    twips::place(m_readingsCaption, 120, 5520, 3000, 240);
    m_readings = new QTableWidget(0, 3, form);
    m_readings->setObjectName(QStringLiteral("tblReadings"));
    m_readings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_readings->setSelectionMode(QAbstractItemView::NoSelection);
    m_readings->verticalHeader()->hide();
    m_readings->setWordWrap(false);
    m_readings->setTextElideMode(Qt::ElideMiddle);
    // The description takes whatever width the other two columns leave; a text that is still too
    // long loses its middle, so its start and end stay readable.
    m_readings->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_readings->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_readings->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Both stay hidden until layoutControls finds rows in the table.
    m_readingsCaption->hide();
    m_readings->hide();

    m_commentCaption = newHeader(form, QStringLiteral("lblComment"), QStringLiteral("T1708::Comment"));
    // The same spot as the readings caption; layoutControls moves the two apart when both are
    // shown.
    twips::place(m_commentCaption, 120, 5520, 1560, 240);
    m_comment = new QPlainTextEdit(form);
    m_comment->setObjectName(QStringLiteral("txtComment"));
    m_comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::place(m_comment, 120, 5760, 7695, 615);
    twips::place(form, 0, 0, 7995, 6555);

    // No editing paths: no toolbar buttons, no nomenclature switch, no information edits.
    QObject::disconnect(m_toolbar, nullptr, this, nullptr);
    for (QWidget* w :
        {static_cast<QWidget*>(m_nomenclatureBox), static_cast<QWidget*>(m_nomenclature), static_cast<QWidget*>(m_nomenclatureArrow)})
        w->removeEventFilter(this);
    if (m_info) com::skip("XResultModuleSetup::XResultModuleSetup", [&] { m_info->setEvents(nullptr); });
    applyLocked(true);
    // The comment is the technician's: it is written into the result as typed.
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        const Ptr<IResultData> result = m_result;
        // Filling the box in showResult also emits textChanged. The comparison below would not
        // catch every such case: the box returns "\r\n" as "\n", so a comment with such line ends
        // would be written back and reported without any typing.
        if (!result || m_showing) return;
        const QString text = m_comment->toPlainText();
        // The current text is also the fallback, so a comment that cannot be read counts as
        // unchanged and is neither overwritten nor reported.
        if (com::valueOr("XResultModuleSetup::comment", text, [&] { return result->Comment(); }) == text) return;
        com::skip("XResultModuleSetup::comment/setComment", [&] { result->setComment(text); });
        change();
    });
}

void XResultModuleSetup::setLocked(bool)
{
    if (m_form) applyLocked(true);
}

void XResultModuleSetup::Initialize(const QVariant& data)
{
    if (!m_form) return;
    Ptr<CModuleSetup> setup;
    Ptr<IResultData> result;
    // Data that holds no result leaves both pointers null, and showResult then empties the view.
    com::skip("XResultModuleSetup::Initialize", [&] { result = com::objectAs<IResultData>(data); });
    // The setup kept with a result is reached through the result's own class.
    if (result) com::skip("XResultModuleSetup::Initialize/resultModuleSetup", [&] { setup = resultModuleSetup(result); });
    showResult(setup, result);
}

void XResultModuleSetup::showResult(const Ptr<CModuleSetup>& setup, const Ptr<IResultData>& data)
{
    if (!m_form) return;
    hideNameLabels();
    m_hasComment = false;
    // Set for null data too, which cuts the comment box off from the result shown before.
    m_result = data;
    if (data) {
        m_showing = true;
        com::skip("XResultModuleSetup::showResult", [&] { m_comment->setPlainText(data->Comment()); });
        m_showing = false;
        // Every result takes a comment: the box is there to write it.
        m_hasComment = true;
    }
    // Must come before layoutControls, which derives the height of the readings from the number of
    // rows filled in here.
    showReadings(data);
    InitLng();
    if (!setup) {
        // The hidden frame also tells layoutControls to start the readings or the comment at the
        // top of the form.
        m_frame->hide();
        bindSetup(nullptr);
    } else {
        m_frame->show();
        bindSetup(setup);
    }
    applyLocked(true);
    layoutControls();
}

void XResultModuleSetup::showReadings(const Ptr<IResultData>& data)
{
    m_readings->setRowCount(0);
    int32_t count = 0;
    // If the count cannot be read it stays 0 and the table is left empty.
    if (data) com::skip("XResultModuleSetup::showReadings/MeasurementCount", [&] { count = data->MeasurementCount(); });
    // Indexed by the status number, so the order here has to follow the numeric order of the
    // RESULT_ constants.
    const QString verdicts[4] = {host::tr(QStringLiteral("20346::Not judged")), host::tr(QStringLiteral("20351::Pass")),
        host::tr(QStringLiteral("20352::Fail")), host::tr(QStringLiteral("20343::NA"))};
    for (int32_t i = 1; i <= count; ++i) {
        // Each measurement has its own guard, so one that fails does not keep the later ones from
        // being listed. The index starts at 1.
        com::skip("XResultModuleSetup::showReadings/Measurement", [&] {
            const Ptr<IMeasurement> m = data->Measurement(QVariant(i));
            if (!m) return;
            QString value;
            // Tested before the value type, so that an over-range reading shows OL and not the
            // number stored in its place. Verdicts and raw values are shown as they are; only
            // numbers go through the format and get a unit.
            if (m->Flags().contains(QLatin1Char('O'))) value = QStringLiteral("OL");
            else if (m->ValueType() == MEASUREMENT_VALUE_VERDICT || m->ValueType() == MEASUREMENT_VALUE_RAW) value = vb::cStr(m->Value());
            else value = vb::format(vb::cDbl(m->Value()), m->ValueFormat()) + QLatin1Char(' ') + m->Unit();
            const int32_t status = m->Status();
            // A status outside the known range gets an empty verdict cell, as it must not be used
            // as an index.
            const QString cells[3] = {m->Description().trimmed(), value,
                status >= RESULT_NOT_PERFORMED && status <= RESULT_NOT_APPLICABLE ? verdicts[status] : QString()};
            const int row = m_readings->rowCount();
            m_readings->insertRow(row);
            for (int c = 0; c < 3; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                // The description cell shows the measurement's key as its tip; the other cells
                // repeat their own text, which helps when a cell is cut short.
                item->setToolTip(c == 0 ? m->Key() : cells[c]);
                if (c == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (status == RESULT_FAILED) item->setForeground(QColor(255, 0, 0));
                m_readings->setItem(row, c, item);
            }
        });
    }
    const QStringList captions = {
        host::tr(QStringLiteral("20350::Description")), host::tr(QStringLiteral("231::Value")), host::tr(QStringLiteral("20345::Verdict"))};
    m_readings->setHorizontalHeaderLabels(captions);
}

// Measures in pixels and converts at the end. With a 25 pixel header, 30 pixel rows, a 1 pixel
// frame and 15 twips per pixel, three rows make 25 + 90 + 2 = 117 pixels or 1755 twips; the
// caption's 240 and a gap of 30 bring the result to 2025.
int XResultModuleSetup::readingsHeight() const
{
    const int rows = m_readings->rowCount();
    if (rows == 0) return 0;
    // Up to eight rows in view; the table scrolls for more.
    const int shown = std::min(rows, 8);
    const int table = m_readings->horizontalHeader()->sizeHint().height() + shown * m_readings->verticalHeader()->defaultSectionSize()
        + 2 * m_readings->frameWidth();
    return twips::rect(m_readingsCaption).height() + 30 + platform::WinCalls::pixelsToTwipsY(table);
}

// Works from the bottom up for the frame's height and from the top down for the places. On a form
// of 7995 by 6555 with readings of 2025 and a comment, below is 2025 + 150 + 1000 = 3175, so the
// frame gets 6455 - 3175 = 3280. The readings caption then stands at 3430, the table at 3700 and
// the comment caption at 5605.
void XResultModuleSetup::layoutControls()
{
    if (!m_form) return;
    int w = twips::width(m_form) - 100;
    const int h = twips::height(m_form) - 100;
    // Below the frame, each with 150 twips above it: the readings, the comment.
    const int readings = readingsHeight();
    const int below = (readings > 0 ? readings + 150 : 0) + (m_hasComment ? 1000 : 0);
    int next = 0;
    int left = 50;
    // isVisibleTo asks whether the frame would show once the form does; isVisible would be false
    // for as long as the form itself is not on screen.
    const bool frameShown = m_frame->isVisibleTo(m_form);
    if (frameShown || !m_hasComment) twips::place(m_frame, 0, 0, w, h - below);
    if (frameShown) {
        const QRect frame = twips::rect(m_frame);
        next = frame.top() + frame.height() + 150;
        left = frame.left() + 50;
    }
    m_readings->setVisible(readings > 0);
    m_readingsCaption->setVisible(readings > 0);
    if (readings > 0) {
        const QRect caption = twips::rect(m_readingsCaption);
        twips::place(m_readingsCaption, left, next, caption.width(), caption.height());
        const int top = next + caption.height() + 30;
        // Takes the caption and the gap off again, which leaves the table height that
        // readingsHeight worked out.
        twips::place(m_readings, left, top, w - 120, readings - caption.height() - 30);
        next = top + readings - caption.height() - 30 + 150;
    }
    if (m_hasComment) {
        const QRect label = twips::rect(m_commentCaption);
        twips::place(m_commentCaption, left, next, label.width(), label.height());
        const QRect placed = twips::rect(m_commentCaption);
        twips::place(m_comment, placed.left(), placed.top() + placed.height() + 30, w - 120, 615);
    }
    // Only the details below are held to this minimum. The frame, the readings and the comment
    // have already taken the real width, so on a narrow form the details run past the frame's
    // edge.
    w = std::max(w, 6480);
    const QRect bar = twips::rect(m_toolbar);
    int x = bar.left();
    const int y = bar.top() + bar.height() + 50;
    m_comment->setVisible(m_hasComment);
    m_commentCaption->setVisible(m_hasComment);
    const int frameHeight = twips::rect(m_frame).height();
    const int treeWidth = twips::rect(m_borderTree).width();
    // The bordered box lies 15 twips outside the tree, hence the offsets in the next call.
    twips::place(m_borderTree, x, y, treeWidth, frameHeight - 1000);
    twips::place(m_tree, x + 15, y + 15, treeWidth - 30, frameHeight - 1100);
    x = x + treeWidth + 120;
    const int width = w - x;
    twips::place(m_modInfo, x, y, width, frameHeight - 1000);
    twips::place(m_rule, x + 15, m_ruleY, width - 45, 15);
    if (m_infoWidget) twips::place(m_infoWidget, x + 15, m_ruleY + 15, width - 30, 975);
    // Without an information widget its place is still reckoned with, so the picture sits at the
    // same height either way.
    const QRect info = m_infoWidget ? twips::rect(m_infoWidget) : QRect(x + 15, m_ruleY + 15, width - 30, 975);
    m_picture->Move(info.left(), info.top() + info.height(), width - 45, 1200);
    m_picture->raise();
    // Has to follow the picture's raise, which would otherwise cover the name lines and labels.
    for (int k = 1; k <= NameLabelCount; ++k) {
        nameLine(k)->raise();
        nameLabel(k)->raise();
    }
    applyLocked(true);
    // The picture moved: its name labels and lines follow it.
    if (m_setup) redraw();
}

void XResultModuleSetup::leadsChanged()
{
    // Showing a module only redraws: the result's setup is never written.
    if (m_current && m_setup) redraw();
}

// Clicks that arrive while m_updating is set are dropped; otherwise the group mark only changes
// how the picture is drawn.
void XResultModuleSetup::groupClicked()
{
    if (m_updating || !m_setup) return;
    redraw();
}

bool XResultModuleSetup::eventFilter(QObject* watched, QEvent* event)
{
    // The leads box has no key filter and no select-on-focus here; an emptied box still becomes 1.
    if (watched == m_leads) {
        // Returning false lets the box handle the event itself, and the base class's filter is not
        // asked for this widget.
        if (event->type() == QEvent::FocusOut) leadsLostFocus();
        return false;
    }
    return XModuleSetup::eventFilter(watched, event);
}
