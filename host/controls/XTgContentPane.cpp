/*
 * Shows controls supplied by others in a tab widget: tab 0 is a splitter with the main and the
 * side control, and AddPane appends further tabs behind it. Placing a control makes it a child of
 * this window, so before a page or the window is deleted here, takeOut hands the control back to
 * the form. A change of tab, by click or by SelectPane, is passed to the events sink. The form can
 * destroy the window first; calls that cannot work without it then raise an error through
 * requireWidget.
 */
#include "XTgContentPane.h"

#include "hostapi/IElementInfo.h"
#include "hostapi/IPaneItem.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgContentPaneEvents.h"
#include "platform/WinCalls.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kContentPaneSource = QStringLiteral("quorinTGCL2.XTgContentPane");

// Bits of IPaneItem::PaneFlags, to be combined: 5 means a caption and a back colour, with no icon
// and no picture.
constexpr int32_t kFlagCaption = 1, kFlagSmallPicture = 2, kFlagBackColor = 4, kFlagPicture = 8;
} // namespace

XTgContentPane::XTgContentPane() : m_widget(new QWidget)
{
    m_widget->setObjectName(QStringLiteral("xcpContents"));
    auto* layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("tgPaneTitle"));
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    m_title->setContentsMargins(6, 4, 6, 0);
    layout->addWidget(m_title);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tgPanes"));
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs, 1);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_tabs->addTab(m_splitter, m_splitterCaption);
    m_panes.clear();
    QObject::connect(m_tabs.data(), &QTabWidget::currentChanged, m_widget.data(), [this](int index) { tabChanged(index); });
}

XTgContentPane::~XTgContentPane()
{
    // The controls are the form's: take them out before a window of ours goes.
    Clear();
    if (m_widget && !m_widget->parentWidget()) delete m_widget.data();
}

QWidget* XTgContentPane::requireWidget()
{
    if (!m_widget) com::raise(com::vberr::ObjectNotSet, kContentPaneSource, QStringLiteral("The content pane's window was destroyed"));
    return m_widget;
}

void XTgContentPane::SetTestElement(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& setup)
{
    m_setup = setup;
    QString name;
    if (element)
        if (Ptr<IElementInfo> info = element->Info()) name = info->Name();
    // Without an element or a name the label is hidden, so that it takes no height above the tabs.
    if (m_title) {
        m_title->setText(name);
        m_title->setVisible(!name.isEmpty());
    }
}

// While the pane is in no form the new parent is null: the control ends as a hidden top-level
// widget, and nothing here deletes it.
void XTgContentPane::takeOut(QWidget* control)
{
    if (!control) return;
    control->hide();
    // Back to the form the pane lives in, so the control keeps its owner.
    control->setParent(m_widget ? m_widget->parentWidget() : nullptr);
    control->hide();
}

void XTgContentPane::setMainControl(QWidget* control)
{
    requireWidget();
    // Setting the same control again must stop here, or takeOut would hide it and pull it from the
    // splitter.
    if (m_main == control) return;
    if (m_main) takeOut(m_main);
    m_main = control;
    if (control) {
        // Index 0 keeps the main control left of the side control, whichever of the two is set
        // first.
        m_splitter->insertWidget(0, control);
        m_splitter->setStretchFactor(0, 3);
    }
}

void XTgContentPane::setSideControl(QWidget* control)
{
    requireWidget();
    if (m_side == control) return;
    if (m_side) takeOut(m_side);
    m_side = control;
    if (control) {
        m_splitter->addWidget(control);
        // The side control's index is 0 without a main control and 1 with one, so it is looked up.
        // With both present, spare width is shared 3 to 1.
        m_splitter->setStretchFactor(m_splitter->indexOf(control), 1);
    }
}

void XTgContentPane::setSplitterCaption(const QString& caption)
{
    m_splitterCaption = caption;
    if (m_tabs) m_tabs->setTabText(0, caption);
}

int32_t XTgContentPane::AddPane(const Ptr<IPaneItem>& item, QWidget* control)
{
    requireWidget();
    if (!item) com::raise(com::vberr::ObjectNotSet, kContentPaneSource, QStringLiteral("AddPane needs a pane item"));
    const int32_t flags = item->PaneFlags();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tgPane%1").arg(m_panes.size() + 1));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    if (flags & kFlagPicture) {
        auto* heading = new QLabel;
        heading->setPixmap(item->Picture());
        layout->addWidget(heading);
    }
    if (control) {
        layout->addWidget(control, 1);
        // takeOut leaves controls hidden, so one that is placed again has to be shown.
        control->show();
    } else {
        layout->addStretch(1);
    }
    if (flags & kFlagBackColor) {
        const QColor back = platform::WinCalls::translateColor(uint32_t(item->BackColor()));
        // A child widget does not fill its own background by default; without this the palette
        // colour would not be seen.
        page->setAutoFillBackground(true);
        QPalette p = page->palette();
        p.setColor(QPalette::Window, back);
        page->setPalette(p);
    }
    const QString caption = (flags & kFlagCaption) ? item->Caption() : QString();
    const QIcon icon = (flags & kFlagSmallPicture) ? QIcon(item->SmallPicture()) : QIcon();
    m_panes.append({item, page, control});
    const QSignalBlocker quiet(m_tabs.data());
    m_tabs->addTab(page, icon, caption);
    // Tab 0 is the splitter, so the count after appending is also the new tab's index: the first
    // AddPane returns 1.
    return int32_t(m_panes.size());
}

void XTgContentPane::SelectPane(int32_t index)
{
    requireWidget();
    // The upper bound is inclusive because of the splitter tab: with two panes, 0, 1 and 2 are
    // valid.
    if (index < 0 || index > m_panes.size())
        com::raise(com::vberr::SubscriptOutOfRange, kContentPaneSource, QStringLiteral("There is no pane %1").arg(index));
    if (m_tabs->currentIndex() == index) return;
    m_tabs->setCurrentIndex(index);
}

int32_t XTgContentPane::SelectedPane() { return m_tabs ? m_tabs->currentIndex() : 0; }

void XTgContentPane::tabChanged(int index)
{
    if (!m_events || index < 0) return;
    if (index == 0) m_events->PaneNotify(TGPANE_RESULTS_SHOWN, 0);
    else m_events->PaneNotify(TGPANE_PANE_SHOWN, index);
}

void XTgContentPane::AttachForm(QWidget* form)
{
    requireWidget();
    if (!form) return;
    m_widget->setParent(form);
    // setParent hides a widget, so it must be shown again. From here the form owns the window and
    // the destructor leaves it alone.
    m_widget->show();
}

void XTgContentPane::DetachForm(QWidget* form)
{
    // A form that does not hold the pane now is ignored, so a late call from a former form does no
    // harm.
    if (!m_widget || !form || m_widget->parentWidget() != form) return;
    // The controls belong to the form: they stay with it when the pane leaves.
    Clear();
    m_widget->hide();
    // Must follow Clear: takeOut reads the window's parent to find the form, and would leave the
    // controls without a parent.
    m_widget->setParent(nullptr);
}

void XTgContentPane::Clear()
{
    if (m_main) takeOut(m_main);
    if (m_side) takeOut(m_side);
    m_main = nullptr;
    m_side = nullptr;
    for (Pane& pane : m_panes) {
        if (pane.control) takeOut(pane.control);
        // Its control has left by now, so only the page and the heading go. Deleting the page also
        // removes its tab.
        delete pane.page.data();
    }
    m_panes.clear();
    m_setup = nullptr;
}
