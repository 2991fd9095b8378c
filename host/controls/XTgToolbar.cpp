/*
 * Builds a toolbar window from a table of buttons, with status text, busy bar, result and standard
 * list, and turns operator input into calls on the events sink. Mouse clicks go through click and
 * F5 through pressGoKey, and both end in raiseClick. The combo box, the context menu and
 * SelectStandard meet in pickStandard. The list of standards is a copy taken by SetTestElement,
 * whose indexes match those of the combo box, so SetTestElement has to run before a standard can
 * be selected. Without a sink the bar still updates itself but reports nothing.
 */
#include "XTgToolbar.h"

#include "CTgBusy.h"
#include "CTgButton.h"
#include "CTgStandardItem.h"
#include "CTgStatus.h"
#include "TgBusyBar.h"
#include "TgStatusLabel.h"
#include "TgToolbarWidget.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgToolbarEvents.h"
#include "platform/WinCalls.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kTgToolbarSource = QStringLiteral("quorinTGCL2.XTgToolbar");

// The toolbar's own buttons in their order on the bar, with what each does (its tool tip).
struct OwnButton {
    int32_t id;
    const char* caption;
    QStyle::StandardPixmap icon;
    const char* what;
};
// The constructor walks this table from top to bottom, so moving a row moves its button.
// Disconnect is the exception: it ends up in the row at the right.
const OwnButton kOwnButtons[] = {
    {TGBUTTON_ABORT, "Abort", QStyle::SP_DialogCancelButton, "end this test (asks first; the readings taken are kept)"},
    {TGBUTTON_PREVIOUS, "Previous", QStyle::SP_MediaSeekBackward, "go back to the test before"},
    {TGBUTTON_NEXT, "Next", QStyle::SP_MediaSeekForward, "keep the results and leave this test"},
    {TGBUTTON_STOP, "Stop", QStyle::SP_MediaStop, "stop the run; the readings taken are kept"},
    {TGBUTTON_PLAY, "Play", QStyle::SP_MediaPlay, "run the test"},
    {TGBUTTON_STEP_INTO, "Step into", QStyle::SP_ArrowDown, "run the tests of the group one by one"},
    {TGBUTTON_NOT_APPLICABLE, "Not applicable", QStyle::SP_DialogNoButton, "mark the test as not applicable"},
    {TGBUTTON_SKIP, "Skip", QStyle::SP_MediaSkipForward, "leave the test without running it"},
    {TGBUTTON_STANDARDS, "Standards", QStyle::SP_FileDialogDetailedView, "choose the standard whose limits are shown"},
    // The wireless connector's network, not a second cross beside Abort's.
    {TGBUTTON_DISCONNECT, "Disconnect", QStyle::SP_DriveNetIcon, "disconnect the analyzer's wireless link"},
};
// 630 twips at 15 twips per pixel.
constexpr int kBarHeightPx = 42;

// The hundreds digit of an id is its group: 100 to 199 give 1, 250 gives 2, 499 gives 4. Ids
// outside 100 to 499 give 0, which means no group.
int groupOf(int32_t id) { return id >= 100 && id < 500 ? id / 100 : 0; }
} // namespace

XTgToolbar::XTgToolbar() : m_widget(new TgToolbarWidget)
{
    m_widget->setMinimumHeight(kBarHeightPx);
    // Fixed height makes the layout follow the size hint, the same value that Height reports.
    m_widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QHBoxLayout(m_widget);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(6);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(2);
    outer->addLayout(m_buttonRow);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    // The status line takes the width left over; a long text ends in "…" rather than squeezing
    // the buttons.
    auto* statusLine = new TgStatusLabel;
    statusLine->setObjectName(QStringLiteral("tgStatusText"));
    statusLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_elementName = new QLabel;
    m_elementName->setObjectName(QStringLiteral("tgElementName"));
    QFont small = m_elementName->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_elementName->setFont(small);
    middle->addWidget(statusLine);
    middle->addWidget(m_elementName);
    outer->addLayout(middle, 1);

    auto* bar = new TgBusyBar;
    bar->setObjectName(QStringLiteral("tgBusy"));
    bar->setFixedWidth(60);
    bar->setMaximumHeight(14);
    outer->addWidget(bar);
    auto* result = new QLabel;
    result->setObjectName(QStringLiteral("tgResult"));
    result->setAlignment(Qt::AlignCenter);
    result->setMinimumWidth(60);
    outer->addWidget(result);
    m_standards = new QComboBox;
    m_standards->setObjectName(QStringLiteral("tgStandards"));
    m_standards->setMinimumWidth(120);
    m_standards->setToolTip(QStringLiteral("Standard of the results shown"));
    outer->addWidget(m_standards);
    m_rightRow = new QHBoxLayout;
    m_rightRow->setSpacing(2);
    outer->addLayout(m_rightRow);

    // These objects drive the widgets made above and are what Status and Busy hand out.
    m_status = com::make<CTgStatus>(statusLine, result);
    m_busy = com::make<CTgBusy>(bar);

    for (const OwnButton& b : kOwnButtons) {
        Ptr<CTgButton> button = addButton(b.id, QString::fromLatin1(b.caption), -1);
        button->button()->setIcon(QApplication::style()->standardIcon(b.icon));
        // The key named here must match the shortcut set up below.
        button->setDescription(QString::fromLatin1(b.what), b.id == TGBUTTON_PLAY ? QStringLiteral("F5") : QString());
        // The button that leaves the window with the results shows its caption ("Next", "Finish").
        if (b.id == TGBUTTON_NEXT) button->button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // addButton has already put it in the left row; adding it to another layout of the same
        // window moves it.
        if (b.id == TGBUTTON_DISCONNECT) m_rightRow->addWidget(button->button());
    }
    constexpr int32_t all = TGGROUP_NAVIGATE | TGGROUP_RUN | TGGROUP_SKIP | TGGROUP_STANDARDS;
    SetButtonGroups(all, all);

    // activated fires for a pick by the user and not for setCurrentIndex, so pickStandard can set
    // the index without being called again.
    QObject::connect(m_standards.data(), &QComboBox::activated, m_widget.data(), [this](int index) { pickStandard(index); });
    auto* go = new QShortcut(QKeySequence(Qt::Key_F5), m_widget.data());
    // F5 works wherever the focus is inside the window that holds the toolbar, not just on the
    // bar.
    go->setContext(Qt::WindowShortcut);
    QObject::connect(go, &QShortcut::activated, m_widget.data(), [this] { pressGoKey(); });
    // The callback captures this object, so the destructor clears it when the window stays behind
    // in a form.
    m_widget->onHeightChanged = [this] {
        if (m_events) m_events->SizeChanged();
    };
}

XTgToolbar::~XTgToolbar()
{
    // A window that no form took in is ours to delete.
    if (m_widget && !m_widget->parentWidget()) delete m_widget.data();
    else if (m_widget) m_widget->onHeightChanged = nullptr;
}

// Makes the tool button, wraps it and registers it under its id, for the table's buttons and for
// those added later. A negative insertAt appends. An id already in use would replace the earlier
// entry, so AddButton checks for that first.
Ptr<CTgButton> XTgToolbar::addButton(int32_t id, const QString& caption, int insertAt)
{
    auto* tool = new QToolButton;
    tool->setObjectName(QStringLiteral("tgButton%1").arg(id));
    tool->setText(caption);
    tool->setToolTip(caption);
    // Captions are tool tips: the status line needs the width.
    tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tool->setAutoRaise(true);
    tool->setIconSize(QSize(16, 16));
    tool->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Ptr<CTgButton> button = com::make<CTgButton>(id, tool);
    m_buttons.insert(id, button);
    // The button's own toggling is undone: its pressed state is what the window sets.
    QObject::connect(tool, &QToolButton::clicked, m_widget.data(), [this, id] { click(id); });
    if (insertAt < 0) m_buttonRow->addWidget(tool);
    else m_buttonRow->insertWidget(insertAt, tool);
    return button;
}

// Each group has one bit, group 1 the lowest. An id of 300 is group 3 and tests 1 << 2 = 4, so
// shown = 5 shows groups 1 and 3 and hides 2 and 4. Buttons without a group keep their state.
void XTgToolbar::SetButtonGroups(int32_t shown, int32_t enabled)
{
    for (const Ptr<CTgButton>& b : std::as_const(m_buttons)) {
        const int group = groupOf(b->ID());
        if (group == 0) continue;
        const int32_t bit = 1 << (group - 1);
        b->setShown((shown & bit) != 0);
        b->setEnabled((enabled & bit) != 0);
    }
}

Ptr<ITgButton> XTgToolbar::AddButton(int32_t id, const QString& caption)
{
    if (m_buttons.contains(id))
        com::raise(com::vberr::InvalidProcedureCall, kTgToolbarSource, QStringLiteral("The toolbar already has a button %1").arg(id));
    if (!m_widget) com::raise(com::vberr::ObjectNotSet, kTgToolbarSource, QStringLiteral("The toolbar's window was destroyed"));
    return addButton(id, caption, -1);
}

void XTgToolbar::ConfigureButton(int32_t id, int16_t image, int32_t style)
{
    Ptr<CTgButton> b = m_buttons.value(id);
    if (!b) com::raise(com::vberr::InvalidProcedureCall, kTgToolbarSource, QStringLiteral("The toolbar has no button %1").arg(id));
    QToolButton* tool = b->button();
    // With the window destroyed there is nothing left to configure, and the call is ignored; an
    // unknown id is still an error.
    if (!tool) return;
    // Image numbers 1 to 80 share one generic icon. A number that matches neither case leaves the
    // icon as it was.
    if (image == TGIMAGE_TEST_LEAD) tool->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    else if (image >= 1 && image <= 80) tool->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    if (style & TGBUTTON_STYLE_APART) {
        m_buttonRow->removeWidget(tool);
        // Goes in at the left end of the right row, so of several buttons set apart the last one
        // configured stands leftmost.
        m_rightRow->insertWidget(0, tool);
    }
}

void XTgToolbar::SetTestElement(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& setup)
{
    m_standardList.clear();
    if (setup) {
        if (Ptr<IStandards> standards = setup->Standards())
            for (const Ptr<IStandard>& s : standards->NewEnum())
                if (s) m_standardList.append({s->Source(), s->Name()});
    }
    if (m_standards) {
        m_standards->clear();
        for (const Standard& s : std::as_const(m_standardList)) m_standards->addItem(s.name);
        // A placeholder with no entry in m_standardList: the combo box is at index 0 while the
        // list is empty, so the range checks in SelectedStandard and pickStandard turn it down.
        if (m_standardList.isEmpty()) m_standards->addItem(QStringLiteral("(no standard)"));
        m_standards->setEnabled(!m_standardList.isEmpty());
        m_standards->setCurrentIndex(0);
    }
    // A new list selects its first standard: the window is told, as for a pick by the person, so
    // that it shows that standard's limits from the start.
    if (m_events && !m_standardList.isEmpty()) m_events->StandardChanged();
    if (m_elementName) {
        QString name;
        if (element)
            if (Ptr<IElementInfo> info = element->Info()) name = info->Name();
        m_elementName->setText(name);
    }
}

void XTgToolbar::ShowContextMenu()
{
    if (!m_widget) return;
    // Deleted later rather than at once, since an action of the old menu may still be running its
    // handler.
    if (m_menu) m_menu->deleteLater();
    m_menu = new QMenu(m_widget);
    m_menu->setObjectName(QStringLiteral("tgContextMenu"));
    const int current = m_standards ? m_standards->currentIndex() : -1;
    for (int i = 0; i < m_standardList.size(); ++i) {
        QAction* a = m_menu->addAction(m_standardList[i].name);
        a->setCheckable(true);
        a->setChecked(i == current);
        // The index is captured, not the standard. If the list gets shorter while the menu is
        // open, the range check in pickStandard drops the pick.
        QObject::connect(a, &QAction::triggered, m_menu.data(), [this, i] { pickStandard(i); });
    }
    // A menu without entries would not appear, so a disabled line stands in.
    if (m_standardList.isEmpty()) m_menu->addAction(QStringLiteral("(no standard)"))->setEnabled(false);
    // popup returns at once, unlike exec, which is why the menu is kept in a member instead of on
    // the stack.
    m_menu->popup(QCursor::pos());
}

// Makes a new item on each call, so compare results by source and name, not by pointer. The result
// is empty when the list is empty or the window is gone.
Ptr<ITgStandardItem> XTgToolbar::SelectedStandard()
{
    const int i = m_standards ? m_standards->currentIndex() : -1;
    if (i < 0 || i >= m_standardList.size()) return {};
    return com::make<CTgStandardItem>(m_standardList[i].source, m_standardList[i].name);
}

// Both source and name must match exactly, as two sources may use the same name. A match raises
// StandardChanged even if that standard was already selected.
bool XTgToolbar::SelectStandard(const QString& source, const QString& name)
{
    for (int i = 0; i < m_standardList.size(); ++i) {
        if (m_standardList[i].source == source && m_standardList[i].name == name) {
            pickStandard(i);
            return true;
        }
    }
    return false;
}

// Moves the combo box first, so that a handler of StandardChanged that asks for SelectedStandard
// gets the new one.
void XTgToolbar::pickStandard(int index)
{
    if (index < 0 || index >= m_standardList.size() || !m_standards) return;
    m_standards->setCurrentIndex(index);
    if (m_events) m_events->StandardChanged();
}

// An unknown id gives an empty pointer, not an error as in ConfigureButton.
Ptr<ITgButton> XTgToolbar::Button(int32_t id) { return m_buttons.value(id); }
Ptr<ITgStatus> XTgToolbar::Status() { return m_status; }
Ptr<ITgBusy> XTgToolbar::Busy() { return m_busy; }

int32_t XTgToolbar::Height()
{
    // What the bar needs, not what it was last given: a window lays it out from this.
    const int px = m_widget ? m_widget->sizeHint().height() : kBarHeightPx;
    // A hint of 30 px is raised to the minimum of 42 px, which is 630 at 15 twips per pixel. The
    // minimum also answers once the window is gone.
    return int32_t(platform::WinCalls::pixelsToTwipsY(qMax(px, kBarHeightPx)));
}

QWidget* XTgToolbar::hWnd() { return m_widget; }

void XTgToolbar::click(int32_t id)
{
    Ptr<CTgButton> b = m_buttons.value(id);
    if (!b) return;
    const bool pressedBefore = b->Value();
    // Undo the tool button's own toggle: the pressed state is the window's to set.
    b->setValue(pressedBefore);
    // click can be called from code, where Qt has not already filtered out disabled or hidden
    // buttons.
    if (!b->Enabled() || !b->Visible()) return;
    // The menu opens without blocking, so the click event below is raised while it is still
    // showing.
    if (id == TGBUTTON_STANDARDS) ShowContextMenu();
    // The flag is set just for Play when it was pressed before the click; other buttons pass
    // false, pressed or not.
    raiseClick(id, id == TGBUTTON_PLAY && pressedBefore);
}

// Passes true whatever the pressed state of Play, where a mouse click passes true only if it was
// pressed. Visibility is not checked here, unlike in click.
void XTgToolbar::pressGoKey()
{
    Ptr<CTgButton> b = m_buttons.value(TGBUTTON_PLAY);
    if (!b || !b->Enabled()) return;
    raiseClick(TGBUTTON_PLAY, true);
}

void XTgToolbar::raiseClick(int32_t id, bool flag)
{
    if (!m_events) return;
    // A whole run happens inside the handler, and the window may drop the toolbar meanwhile.
    Ptr<ITgToolbar> self(this);
    // Looked up before the call and held in a local, so the handler's button stays valid even if
    // the handler drops the toolbar.
    Ptr<ITgButton> button = m_buttons.value(id);
    m_events->ButtonClick(button, flag);
}
