/*
 * Lets the user add, delete, move, group and edit the modules of a bound CModuleSetup. The tree
 * mirrors the setup: nodes carry their module as item data, and the edit operations change setup
 * and tree together. A selected node goes through nodeClick to ShowModule, which fills the
 * controls while m_updating is set, so that the handlers do not take this for an edit. Edits by
 * the user go straight into the module, change() tells the host, UpdateFirstLeads renumbers the
 * leads and redraw brings the picture and its name labels up to date. Initialize has to bind a
 * setup first; without one the edit operations return at once.
 */
#include "XModuleSetup.h"

#include "TwipsGeometry.h"
#include "XModuleClass.h"
#include "hostapi/Host.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/run/XLineDraw.h"
#include "quorinORV480/run/XModuleName.h"
#include "quorinORV480/run/XPatLeadSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

namespace {
const QString kSetupEditorSource = QStringLiteral("XModuleSetup");
const QString kNewModule = QStringLiteral("20520::(new)");
const QString kGroup = QStringLiteral("20504::Group");
const QStringList kImageKeys {QStringLiteral("B"), QStringLiteral("BF"), QStringLiteral("CF"), QStringLiteral("NI"), QStringLiteral("I")};
const char* const kNomenclatureNames[2] = {"IEC", "AAMI"};
// The two item data roles of a node: the module object it stands for, and the key of its picture.
// The key is kept because it cannot be read back from a QIcon.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

// Dialog hosts of this library create the editor by its ProgID.

QFont textFont() { return XModuleClass::captionFont(); }

// The frame is mere decoration: mouse events pass through it to whatever lies beneath. The style
// rule selects the frame by its object name, so the name must be one that a style sheet accepts
// after "#".
QFrame* newRectangle(QWidget* parent, const QString& name, const QString& colour)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; background: transparent; }").arg(name, colour));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

QLabel* newLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(textFont());
    return label;
}

// The toolbar pictures: plus, cross and the two arrows.
QIcon toolIcon(const QString& key)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (key == QLatin1String("add")) {
        p.setPen(QPen(QColor(0, 120, 0), 2.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (key == QLatin1String("del")) {
        p.setPen(QPen(QColor(190, 0, 0), 2.5));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else {
        // Whatever key is neither "add" nor "del" gets an arrow, and it points down unless the key
        // is "up".
        const bool up = key == QLatin1String("up");
        QPolygonF arrow;
        if (up)
            arrow << QPointF(8, 3) << QPointF(13, 9) << QPointF(10, 9) << QPointF(10, 13) << QPointF(6, 13) << QPointF(6, 9)
                  << QPointF(3, 9);
        else
            arrow << QPointF(8, 13) << QPointF(13, 7) << QPointF(10, 7) << QPointF(10, 3) << QPointF(6, 3) << QPointF(6, 7)
                  << QPointF(3, 7);
        p.setPen(QPen(QColor(30, 60, 140), 1));
        p.setBrush(QColor(70, 110, 200));
        p.drawPolygon(arrow);
    }
    return QIcon(pixmap);
}

QPixmap downArrow()
{
    QPixmap pixmap(7, 4);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF {QPointF(0, 0), QPointF(7, 0), QPointF(3.5, 4)});
    return pixmap;
}
} // namespace

// Forwards the information editor's events without keeping the editor alive.
class XModuleSetup::InfoEvents : public com::Object<IItemCollEditEvents> {
public:
    explicit InfoEvents(XModuleSetup* owner) : m_owner(owner) { }
    // After this a late event is dropped. The sink is reference counted and can outlive the
    // editor, so the editor's destructor must call this before the pointer goes stale.
    void detach() { m_owner = nullptr; }
    void ItemChanged(const Ptr<IInfoItem>& item) override
    {
        if (m_owner) m_owner->infoItemChanged(item);
    }

private:
    // A plain pointer on purpose of ownership: the editor holds this sink, and a counted reference
    // back would keep both alive for good.
    XModuleSetup* m_owner;
};

// A procedure whose flag is set returns at once; otherwise the flag is set while it runs.
struct XModuleSetup::BusyGuard {
    // A nested call finds the flag already set, gets entered == false and must return. Its
    // destructor then leaves the flag alone, so the flag stays set until the outer call ends.
    explicit BusyGuard(bool& flag) : m_flag(flag), entered(!flag)
    {
        if (entered) m_flag = true;
    }
    ~BusyGuard()
    {
        if (entered) m_flag = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool& m_flag;
    const bool entered;
};

XModuleSetup::XModuleSetup() : m_form(new QWidget)
{
    QWidget* form = m_form;
    form->setObjectName(QStringLiteral("XModuleSetup"));
    form->setAutoFillBackground(true);
    twips::place(form, 0, 0, 7920, 5025);
    // Installed after the form got its first size, because a resize leads to layoutControls, which
    // uses the controls created further down.
    form->installEventFilter(this);

    // Frames first, so that the controls inside lie over them.
    m_borderTree = newRectangle(form, QStringLiteral("shpBorderTree"), QStringLiteral("#7F9DB9"));
    twips::place(m_borderTree, 0, 480, 2115, 2775);
    m_modInfo = newRectangle(form, QStringLiteral("shpModInfo"), QStringLiteral("#7F9DB9"));
    twips::place(m_modInfo, 2130, 465, 5700, 2775);
    m_rule = new QFrame(form);
    m_rule->setObjectName(QStringLiteral("lnModInfo"));
    m_rule->setStyleSheet(QStringLiteral("QFrame#lnModInfo { background: #C0C0C0; border: none; }"));
    twips::place(m_rule, 2130, m_ruleY, 5700, 15);

    m_title = new QLabel(QStringLiteral("20500::Module Setup"), form);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Arial Black"));
    titleFont.setPointSizeF(14.25);
    m_title->setFont(titleFont);
    twips::place(m_title, 0, 0, 3300, 405);

    m_toolbar = new QToolBar(form);
    m_toolbar->setObjectName(QStringLiteral("tbrList"));
    m_toolbar->setIconSize(QSize(16, 16));
    const struct {
        const char* key;
        const char* image;
        const char* tip;
    } buttons[] = {{"add", "add", "20510::Add a new module."}, {"delete", "del", "20511::Delete the selected module."},
        {"up", "up", "20512::Move module up one place"}, {"down", "down", "20513::Move module down one place"}};
    for (const auto& b : buttons) {
        QAction* action = m_toolbar->addAction(toolIcon(QString::fromLatin1(b.image)), QString::fromLatin1(b.key));
        action->setObjectName(QString::fromLatin1(b.key));
        // The key is kept as the action's data, apart from its visible text. buttonClick and
        // button() go by this data, so the keys in the table above must match the ones used there.
        action->setData(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.tip));
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this, [this](QAction* action) { buttonClick(action->data().toString()); });
    twips::place(m_toolbar, 2520, 120, 2415, 330);

    m_nomenclatureBox = new QFrame(m_toolbar);
    m_nomenclatureBox->setObjectName(QStringLiteral("pboNomenclature"));
    m_nomenclatureBox->setFrameShape(QFrame::StyledPanel);
    m_nomenclatureBox->setFrameShadow(QFrame::Plain);
    twips::place(m_nomenclatureBox, 1560, 30, 735, 270);
    m_nomenclature = newLabel(m_nomenclatureBox, QStringLiteral("lblNomenclature"), QStringLiteral("IEC"));
    twips::place(m_nomenclature, 15, 15, 540, 195);
    m_nomenclatureArrow = new QLabel(m_nomenclatureBox);
    m_nomenclatureArrow->setObjectName(QStringLiteral("imgNomenclature"));
    m_nomenclatureArrow->setPixmap(downArrow());
    m_nomenclatureArrow->setAlignment(Qt::AlignCenter);
    twips::place(m_nomenclatureArrow, 555, 15, 165, 225);
    for (QWidget* w :
        {static_cast<QWidget*>(m_nomenclatureBox), static_cast<QWidget*>(m_nomenclature), static_cast<QWidget*>(m_nomenclatureArrow)})
        w->installEventFilter(this);

    m_menu = new QMenu(form);
    m_menu->setObjectName(QStringLiteral("mnuPopup_Module"));
    for (int i = 0; i < 2; ++i) {
        QAction* item = m_menu->addAction(QString::fromLatin1(kNomenclatureNames[i]));
        item->setObjectName(QStringLiteral("mnuNomenclature%1").arg(i));
        item->setCheckable(true);
        // Both items are checkable on their own. The handler makes them act as a pair with exactly
        // one checked, and nomenclatureClick later reads the choice from the check marks.
        connect(item, &QAction::triggered, this, [this, i] { nomenclatureItemClick(i); });
        m_menuItems[size_t(i)] = item;
    }

    m_tree = new QTreeWidget(form);
    m_tree->setObjectName(QStringLiteral("tvwModules"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(10, 12));
    m_tree->setFont(textFont());
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column is as wide as the names: a scroll bar only for names that do not fit.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { nodeClick(current); });
    twips::place(m_tree, 30, 550, 2040, 2655);

    m_classCaption = newLabel(form, QStringLiteral("lblModCl"), QStringLiteral("20501::Applied Part Type"));
    twips::place(m_classCaption, 2295, 510, 1845, 195);
    m_class = new XModuleClass(form);
    m_class->setObjectName(QStringLiteral("xmcClass"));
    twips::place(m_class, 3840, 555, 3135, 210);
    connect(m_class, &XModuleClass::Change, this, [this] { classChanged(); });

    m_leadsCaption = newLabel(form, QStringLiteral("lblLeads"), QStringLiteral("20502::No of Leads"));
    twips::place(m_leadsCaption, 2290, 720, 1425, 195);
    m_leadsBoxHolder = new QWidget(form);
    m_leadsBoxHolder->setObjectName(QStringLiteral("pboLeads"));
    twips::place(m_leadsBoxHolder, 3840, 780, 2895, 345);
    m_leads = new QLineEdit(m_leadsBoxHolder);
    m_leads->setObjectName(QStringLiteral("txtLeads"));
    m_leads->setFont(textFont());
    twips::place(m_leads, 0, 0, 615, 240);
    m_leads->installEventFilter(this);
    connect(m_leads, &QLineEdit::textChanged, this, [this] { leadsChanged(); });
    m_group = new QCheckBox(QStringLiteral("20504::Group"), m_leadsBoxHolder);
    m_group->setObjectName(QStringLiteral("chkGroup"));
    m_group->setToolTip(QStringLiteral("20525::Start a module group"));
    m_group->setFont(textFont());
    twips::place(m_group, 720, 15, 1335, 195);
    connect(m_group, &QCheckBox::stateChanged, this, [this] { groupClicked(); });

    m_infoEvents = com::make<InfoEvents>(this);
    // The editor works without the information part: if it cannot be created, this step is given
    // up and the later code tests m_info and m_infoWidget before using them.
    com::skip("XModuleSetup::XModuleSetup", [&] {
        m_info = com::createObject<IItemCollEdit>(QString::fromLatin1(PROGID_XItemCollEdit));
        m_infoWidget = m_info->Widget();
        m_infoWidget->setParent(form);
        m_infoWidget->setObjectName(QStringLiteral("xieModInfo"));
        m_info->setEvents(m_infoEvents);
    });
    if (m_infoWidget) twips::place(m_infoWidget, 2190, 1140, 5370, 960);

    m_picture = new XPatLeadSetup(form);
    m_picture->setObjectName(QStringLiteral("xplLeads"));
    m_picture->Move(2055, 3360, 5790, 1380);
    // Object names and the picture's block numbers count from 1, the arrays from 0, hence the k -
    // 1 here and the i - 1 in ShowModuleNames.
    for (int k = 1; k <= NameLabelCount; ++k) {
        auto* line = new XLineDraw(form);
        line->setObjectName(QStringLiteral("xldLine%1").arg(k));
        line->hide();
        auto* label = new XModuleName(form);
        label->setObjectName(QStringLiteral("xmnModName%1").arg(k));
        label->hide();
        m_lines[size_t(k - 1)] = line;
        m_names[size_t(k - 1)] = label;
    }
    // Nothing bound yet: nothing can be edited.
    ShowModule(nullptr);
}

XModuleSetup::~XModuleSetup()
{
    // Comes first, so that an event raised while the information editor is being released no
    // longer reaches this half-destroyed object.
    if (m_infoEvents) m_infoEvents->detach();
    // Destructors also run at shutdown, when the trace may already be gone: this one stays quiet.
    if (m_info) com::skip([&] { m_info->setEvents(nullptr); });
    // A form that no container took in is ours to delete.
    if (m_form && !m_form->parentWidget()) delete m_form.data();
}

QString XModuleSetup::Caption() const { return m_form ? m_title->text() : QString(); }

// An empty caption hides the title, and the layout then moves the toolbar to the top left corner
// and gives the freed height to the tree and the information frame.
void XModuleSetup::setCaption(const QString& caption)
{
    if (!m_form) return;
    m_title->setText(caption);
    m_title->setVisible(!caption.isEmpty());
    layoutControls();
}

// Gives null for an unknown key or when the form is gone. The calls in ShowModule and the other
// methods use the result untested, so they depend on the keys set up in the constructor.
QAction* XModuleSetup::button(const QString& key) const
{
    if (!m_form) return nullptr;
    for (QAction* action : m_toolbar->actions())
        if (action->data().toString() == key) return action;
    return nullptr;
}

QWidget* XModuleSetup::control(const QString& name) const
{
    if (!m_form) return nullptr;
    // findChild searches the descendants and not the form itself, so the form's own name is
    // compared first.
    if (m_form->objectName() == name) return m_form;
    return m_form->findChild<QWidget*>(name);
}

// ---- public members ----

void XModuleSetup::Initialize(const Ptr<IConfigData>& config)
{
    if (!m_form) return;
    InitLng();
    hideNameLabels();
    Ptr<CModuleSetup> setup;
    // Configuration data of another class leaves setup null, and bindSetup then shows an empty,
    // disabled editor.
    com::skip("XModuleSetup::Initialize", [&] { setup = core::asClass<CModuleSetup>(config, kSetupEditorSource); });
    // Two digits are enough to type a count such as 10. Whether the count is acceptable is decided
    // in leadsChanged by the free leads.
    m_leads->setMaxLength(2);
    bindSetup(setup);
}

void XModuleSetup::bindSetup(const Ptr<CModuleSetup>& setup)
{
    m_setup = setup;
    if (!m_setup) {
        clearNodes();
        m_current = nullptr;
        ShowModule(nullptr);
        redraw();
        return;
    }
    // Read before the tree is filled, because FillModuleTree ends in ShowModule, which enables the
    // controls by m_locked. If the read fails, the earlier state stays in force.
    com::skip("XModuleSetup::bindSetup/ReadOnly", [&] { m_locked = m_setup->ReadOnly(); });
    com::skip("XModuleSetup::bindSetup/Nomenclature", [&] {
        const int32_t nomenclature = m_setup->Nomenclature();
        for (int i = 0; i < 2; ++i) {
            m_menuItems[size_t(i)]->setChecked(i == nomenclature);
            if (i == nomenclature) m_nomenclature->setText(m_menuItems[size_t(i)]->text());
        }
        m_class->setNomenclature(nomenclature);
    });
    FillModuleTree();
    com::skip("XModuleSetup::bindSetup/Count", [&] {
        // In an empty setup no module is shown, yet the first one must be possible to add, so the
        // button depends on the lock alone here.
        if (m_setup->Count() == 0) button(QStringLiteral("add"))->setEnabled(!m_locked);
    });
    // The picture shows the setup just bound, whatever the leads box showed before.
    redraw();
}

void XModuleSetup::Initialize(const QVariant& data)
{
    // Data that is not a configuration object is ignored, and the setup bound before stays bound.
    const Ptr<IConfigData> config = com::objectAs<IConfigData>(data);
    if (!config) return;
    com::skip("XModuleSetup::Initialize/Initialize", [&] { Initialize(config); });
}

bool XModuleSetup::Visible() { return m_form && m_form->isVisible(); }

void XModuleSetup::setVisible(bool visible)
{
    if (m_form) m_form->setVisible(visible);
}

void XModuleSetup::Refresh()
{
    if (m_form) m_form->update();
}

void XModuleSetup::SetFocus()
{
    if (m_form) m_tree->setFocus();
}

void XModuleSetup::setLocked(bool locked)
{
    if (!m_form) return;
    applyLocked(locked);
}

void XModuleSetup::applyLocked(bool locked)
{
    m_locked = locked;
    m_toolbar->setEnabled(!locked);
    for (QAction* action : m_toolbar->actions()) action->setEnabled(!locked);
    m_class->setEnabled(!locked);
    if (m_info) com::skip("XModuleSetup::applyLocked", [&] { m_info->setReadOnly(locked); });
    // More than a matter of looks: nomenclatureClick tests this label's enabled state before it
    // opens the menu.
    m_nomenclature->setEnabled(!locked);
    m_leads->setEnabled(!locked);
    m_group->setEnabled(!locked);
    // Unlocking has enabled everything alike. Showing the current node again narrows this to what
    // its module allows, for instance no "up" for the first node.
    if (m_tree->isEnabled()) nodeClick(m_tree->currentItem());
}

// ---- nodes ----

int32_t XModuleSetup::nodeIndex(const QTreeWidgetItem* node) const
{
    // Indexes count from 1. For a null node, or one not in the list (indexOf gives -1), the result
    // is 0, which node() turns back into null.
    return node ? int32_t(m_nodes.indexOf(const_cast<QTreeWidgetItem*>(node))) + 1 : 0;
}

QTreeWidgetItem* XModuleSetup::node(int32_t index) const { return index >= 1 && index <= m_nodes.size() ? m_nodes.at(index - 1) : nullptr; }

Ptr<CModule> XModuleSetup::moduleOf(const QTreeWidgetItem* node)
{
    return node ? CModule::fromVariant(node->data(0, kTagRole)) : Ptr<CModule>();
}

QString XModuleSetup::imageOf(const QTreeWidgetItem* node) { return node ? node->data(0, kImageRole).toString() : QString(); }

void XModuleSetup::setTag(QTreeWidgetItem* node, const Ptr<CModule>& module)
{
    node->setData(0, kTagRole, module ? com::toVariant(module) : QVariant());
}

// With PlaceChild the new node becomes the last child of relative. Otherwise it goes to the end of
// relative's own level: beside a group member it joins that group, beside a top node it ends the
// tree. Without relative it is a top node as well.
QTreeWidgetItem* XModuleSetup::addNode(QTreeWidgetItem* relative, int32_t relationship, const Ptr<CModule>& module)
{
    auto* item = new QTreeWidgetItem;
    // Inserting or removing items can change the tree's current item. The signal is held back so
    // that nodeClick does not run on a half-built tree; callers call it themselves when they are
    // done.
    const QSignalBlocker block(m_tree);
    if (!relative) m_tree->addTopLevelItem(item);
    else if (relationship == PlaceChild) relative->addChild(item);
    else if (QTreeWidgetItem* parent = relative->parent()) parent->addChild(item);
    else m_tree->addTopLevelItem(item);
    // Index order is order of creation, not of display. With A as 1 and B as 2, a member added to
    // A gets index 3 although it is shown above B.
    m_nodes.append(item);
    if (module) setTag(item, module);
    return item;
}

void XModuleSetup::removeNode(QTreeWidgetItem* node)
{
    if (!node) return;
    const QSignalBlocker block(m_tree);
    while (node->childCount() > 0) removeNode(node->child(0));
    // The list holds plain pointers, so the entry has to go before the item is deleted. Indexes
    // behind it drop by one, and an index taken before this call may no longer fit.
    m_nodes.removeOne(node);
    delete node;
}

void XModuleSetup::clearNodes()
{
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    m_nodes.clear();
}

// Selects without raising nodeClick. The methods that use it call nodeClick afterwards, once tree
// and setup agree, to bring the controls up to date.
void XModuleSetup::selectNode(QTreeWidgetItem* node)
{
    const QSignalBlocker block(m_tree);
    m_tree->setCurrentItem(node);
    if (!node) m_tree->clearSelection();
}

void XModuleSetup::SetNodeImage(QTreeWidgetItem* node, const QString& className)
{
    if (!node) return;
    if (className.isEmpty()) {
        node->setData(0, kImageRole, QString());
        node->setIcon(0, QIcon());
        return;
    }
    // A class name without a picture of its own is shown as "B", while an empty name clears the
    // picture. The key stored is the one really drawn, so imageOf reports "B" in that case too.
    const QString key = kImageKeys.contains(className) ? className : QStringLiteral("B");
    node->setData(0, kImageRole, key);
    node->setIcon(0, QIcon(XModuleClass::symbol(key)));
}

// Members are added right after their group, so after a fill the indexes follow the display.
// Entries M, a group G with a and b, and N give M 1, G 2, a 3, b 4 and N 5.
void XModuleSetup::FillModuleTree()
{
    clearNodes();
    com::skip("XModuleSetup::FillModuleTree", [&] {
        for (const Ptr<CModule>& entry : m_setup->NewEnum()) {
            QTreeWidgetItem* item = addNode(nullptr, PlaceLast, entry);
            item->setText(0, entry->code());
            SetNodeImage(item, entry->Class());
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry)) {
                item->setExpanded(true);
                for (const Ptr<CModule>& member : group->NewEnum()) {
                    QTreeWidgetItem* child = addNode(item, PlaceChild, member);
                    child->setText(0, member->code());
                    SetNodeImage(child, member->Class());
                }
            }
        }
    });
    // The selection is made silently, so nodeClick follows by hand. In an empty tree the current
    // item is null, and the call clears the controls.
    if (!m_nodes.isEmpty()) selectNode(node(1));
    nodeClick(m_tree->currentItem());
}

void XModuleSetup::AddGroupNodes(QTreeWidgetItem* groupNode, const Ptr<CModule>& group)
{
    const Ptr<CModuleGroup> g = CModuleGroup::from(group);
    if (!groupNode || !g) return;
    for (const Ptr<CModule>& member : g->NewEnum()) {
        QTreeWidgetItem* child = addNode(groupNode, PlaceChild, member);
        child->setText(0, member->code());
        // Members take over the picture of the group node instead of asking their own class. The
        // group node therefore needs its picture before this runs, as MoveModule sees to.
        const QString image = imageOf(groupNode);
        child->setData(0, kImageRole, image);
        child->setIcon(0, groupNode->icon(0));
    }
}

void XModuleSetup::RemoveChildNodes(QTreeWidgetItem* node)
{
    if (!node) return;
    while (node->childCount() > 0) removeNode(node->child(0));
}

int32_t XModuleSetup::FindTopNode(int32_t index, int32_t mode) const
{
    // before ends as the nearest top node below index, after as the nearest one above it. With top
    // nodes 1, 2 and 5 and index 2 they are 1 and 5: mode 0 gives 1, mode 1 gives 5 and mode 2
    // gives 1. For index 1, mode 2 gives 0, so the first module cannot move up.
    int32_t before = 0;
    int32_t after = 0;
    for (int32_t i = 1; i <= nodeCount(); ++i) {
        if (node(i)->parent()) continue;
        if (i < index) before = i;
        else if (i > index && after == 0) after = i;
    }
    switch (mode) {
    case 0: return before ? before : after;
    case 1: return after ? after : before;
    default: return before;
    }
}

// Picks what to select when a member is about to go: the member created before it in the same
// group, or the group node if there is none. It must run while the member is still in the tree,
// since it works from its index.
void XModuleSetup::SelectNodeInGroup(int32_t index)
{
    QTreeWidgetItem* member = node(index);
    if (!member || !member->parent()) return;
    QTreeWidgetItem* parent = member->parent();
    QTreeWidgetItem* choice = parent;
    for (int32_t i = 1; i < index; ++i)
        if (node(i)->parent() == parent) choice = node(i);
    selectNode(choice);
}

// ---- display ----

void XModuleSetup::nodeClick(QTreeWidgetItem* node)
{
    // Set before the display is filled: writing the lead count raises leadsChanged, which returns
    // without drawing the picture when there is no current module.
    m_current = moduleOf(node);
    ShowModule(m_current);
}

void XModuleSetup::ShowModule(const Ptr<CModule>& module)
{
    if (!m_form) return;
    // From here to the reset at the end, the handlers treat changes of the controls as display. A
    // return added in between would leave the flag set, and the user's edits would no longer be
    // stored.
    m_updating = true;
    bool inGroup = false;
    bool isGroup = false;
    if (!module) {
        m_leads->setText(QString());
        if (m_info) com::skip("XModuleSetup::ShowModule/Bind.info", [&] { m_info->Bind(nullptr); });
    } else {
        com::skip("XModuleSetup::ShowModule/setClassID", [&] { m_class->setClassID(module->ClassID()); });
        com::skip("XModuleSetup::ShowModule/Leads", [&] {
            const QString count = QString::number(module->Leads());
            // An unchanged count raises no change of the box; the picture is drawn all the same.
            if (m_leads->text() == count) redraw();
            else m_leads->setText(count);
        });
        if (m_info) {
            com::skip("XModuleSetup::ShowModule/Bind.ModuleInfo", [&] {
                m_info->Bind(module->ModuleInfo());
                // Setting the same height would be no change, so the height goes down by 15 and
                // back. The editor ends at its own height after a real change.
                const int32_t h = m_info->Height();
                m_info->setHeight(h - 15);
                m_info->setHeight(h);
            });
        }
        com::skip("XModuleSetup::ShowModule/InGroup", [&] {
            inGroup = module->InGroup();
            isGroup = module->IsGroup();
        });
        // The box is checked for a group and for its members, but a member's box is disabled
        // below, so a group can be dissolved from the group node only.
        m_group->setChecked(isGroup || inGroup);
    }

    // Class, leads and the group box are closed for a member because these belong to the group:
    // AddModule copies class and leads from the group into a new member.
    const bool shown = module && !m_locked;
    m_class->setEnabled(shown && !inGroup);
    m_leads->setEnabled(shown && !inGroup);
    m_group->setEnabled(shown && !inGroup);
    if (m_info && setsInfoEnabled()) com::skip("XModuleSetup::ShowModule/setEnabled", [&] { m_info->setEnabled(shown && !isGroup); });
    button(QStringLiteral("delete"))->setEnabled(shown);
    updateAddButton();
    // A further member shares the leads of its group and needs no free ones, so adding stays
    // possible here even when updateAddButton has just turned it off.
    if (inGroup) button(QStringLiteral("add"))->setEnabled(!m_locked && m_setup);
    const int32_t selected = nodeIndex(m_tree->currentItem());
    button(QStringLiteral("up"))->setEnabled(shown && !inGroup && selected > 1);
    int32_t lastTop = 0;
    bool topAboveOne = false;
    for (int32_t i = 1; i <= nodeCount(); ++i) {
        if (node(i)->parent()) continue;
        lastTop = i;
        if (i > 1) topAboveOne = true;
    }
    // The last top node cannot move down, even if its members have higher indexes. With M 1, group
    // G 2 and members 3 and 4, lastTop is 2: M can move down, while G cannot although 2 is less
    // than 4.
    button(QStringLiteral("down"))->setEnabled(shown && !inGroup && selected < nodeCount() && selected != lastTop && topAboveOne);
    m_nomenclature->setEnabled(!m_locked);
    m_updating = false;
}

// Without a setup, when locked, or when the free leads cannot be read, the button stays off.
void XModuleSetup::updateAddButton()
{
    bool enabled = false;
    if (m_setup && !m_locked) enabled = com::valueOr("XModuleSetup::updateAddButton", false, [&] { return m_setup->FreeLeads() > 0; });
    button(QStringLiteral("add"))->setEnabled(enabled);
}

// Numbers the leads one entry after another, with the members of a group starting at the same lead
// as the group. Entries with 2, 1 and 3 leads start at 1, 3 and 4. It has to run after changes of
// order or lead count.
void XModuleSetup::UpdateFirstLeads()
{
    if (!m_setup) return;
    com::skip("XModuleSetup::UpdateFirstLeads", [&] {
        int16_t n = 1;
        for (const Ptr<CModule>& entry : m_setup->NewEnum()) {
            entry->setFirstLead(n);
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry))
                for (const Ptr<CModule>& member : group->NewEnum()) member->setFirstLead(n);
            n = int16_t(n + entry->Leads());
        }
    });
}

void XModuleSetup::InitLng()
{
    com::skip("XModuleSetup::InitLng", [&] { host::languageService()->TranslateControls(host::plugInId(), m_form); });
}

void XModuleSetup::change()
{
    // A local reference keeps the callback alive during Notify, even if the host sets another one
    // on this editor meanwhile.
    const Ptr<ICallBack> callBack = m_callBack;
    if (callBack) com::skip("XModuleSetup::change", [&] { callBack->Notify(QStringLiteral("Change"), {}); });
    if (onChange) onChange();
}

// ---- edit operations ----

void XModuleSetup::AddModule(int32_t relativeIndex, int32_t relationship)
{
    const BusyGuard busy(m_busyAdd);
    if (!busy.entered || !m_setup) return;
    const bool room = com::valueOr("XModuleSetup::AddModule/UsedLeads", false, [&] { return m_setup->UsedLeads() < 10; });
    // With ten leads in use, an add without a node to go by ends here. One with a node goes on,
    // because it may become a group member, which takes no leads of its own.
    if (!room && relativeIndex < 1) return;

    const Ptr<CModule> m = com::make<CModule>();
    // The clone gives the module an information list of its own. Without it, values typed for this
    // module would end up in the template.
    com::skip("XModuleSetup::AddModule/setModuleInfo", [&] { m->setModuleInfo(m_setup->ModuleInfoTemplate()->Clone()); });
    com::skip("XModuleSetup::AddModule/setCode", [&] { m->setCode(host::tr(kNewModule)); });
    m->setLeads(1);
    // Under nomenclature 1 (AAMI) the selector offers classes 4 and 5, so a new module starts as
    // 4, non-isolated.
    if (m_setup->Nomenclature() == 1) m->setClassID(4);

    QTreeWidgetItem* relative = nullptr;
    if (relativeIndex != 0) {
        relative = node(relativeIndex);
        // No node to place it by: nothing is added.
        if (!relative) return;
    }
    // The node is placed first and without a module, since its parent then tells whether the
    // module belongs to a group or to the setup itself.
    QTreeWidgetItem* item = addNode(relative, relationship, nullptr);
    item->setText(0, m->code());

    bool added = false;
    if (QTreeWidgetItem* parent = item->parent()) {
        if (const Ptr<CModuleGroup> group = CModuleGroup::from(moduleOf(parent))) {
            // Must come before the Add: members have the same lead count and class as their group,
            // and ShowModule does not let the user change them on a member.
            m->setLeads(group->Leads());
            m->setClassID(group->ClassID());
            added = com::skip("XModuleSetup::AddModule/Add.NewModuleID", [&] { group->Add(m, m_setup->NewModuleID()); });
        }
    } else {
        added = com::skip("XModuleSetup::AddModule/Add.setup", [&] { m_setup->Add(m, 0); });
    }
    if (!added) {
        // A module the setup did not take must not stand in the tree.
        removeNode(item);
        return;
    }
    // The node gets its module only after the setup or the group has accepted it, so a refused one
    // can be removed without a trace.
    setTag(item, m);
    SetNodeImage(item, m->Class());
    selectNode(item);
    nodeClick(item);
    change();
    if (m_info) com::skip("XModuleSetup::AddModule/Refresh", [&] { m_info->Refresh(); });
    UpdateFirstLeads();
}

void XModuleSetup::DeleteModule(int32_t index)
{
    const BusyGuard busy(m_busyDelete);
    if (!busy.entered || !m_setup) return;
    QTreeWidgetItem* item = node(index);
    const Ptr<CModule> m = moduleOf(item);
    if (!item || !m) return;

    QTreeWidgetItem* parent = item->parent();
    if (parent) {
        const Ptr<CModuleGroup> g = CModuleGroup::from(moduleOf(parent));
        if (g) {
            if (g->Count() == 1) {
                // The last member goes: the group turns back into a plain module in its place.
                const Ptr<CModule> p = com::make<CModule>();
                // The plain module takes over class, ID and leads, so it fits the group's place
                // exactly. The values of the information list are emptied, and the name is set
                // after that loop so that emptying the list cannot take it away again.
                p->setClassID(g->ClassID());
                p->setID(g->ID());
                p->setLeads(g->Leads());
                p->setModuleInfo(g->ModuleInfo());
                com::skip("XModuleSetup::DeleteModule/ModuleInfo", [&] {
                    const Ptr<IInfoList> info = p->ModuleInfo();
                    const int32_t n = info->Count();
                    for (int32_t i = 1; i <= n; ++i)
                        com::skip("XModuleSetup::DeleteModule/Item", [&] { info->Item(i)->setValue(QString()); });
                });
                p->setCode(g->code());
                // The ID is the same for both, so the new module is put in where the group stood.
                // The parent node stays in the tree and gets the new module as its tag.
                m_setup->ReplaceModule(p, g->ID());
                setTag(parent, p);
                parent->setText(0, p->code());
            }
            g->Remove(m);
        }
    } else {
        m_setup->Remove(m);
    }

    // The next selection is chosen while the node still exists, because the index is valid only
    // until removeNode. A member hands over to its neighbour or group, a top node to the one
    // before it, else the one after it, else to nothing.
    if (parent) {
        SelectNodeInGroup(index);
    } else {
        const int32_t k = FindTopNode(index, 0);
        selectNode(k ? node(k) : nullptr);
    }
    removeNode(item);
    nodeClick(m_tree->currentItem());
    change();
    UpdateFirstLeads();
}

void XModuleSetup::MakeModuleGroup()
{
    if (!m_setup) return;
    QTreeWidgetItem* item = m_tree->currentItem();
    const Ptr<CModule> m = moduleOf(item);
    if (!item || !m) return;

    Ptr<IInfoList> snapshot;
    // If keepsTemplateSnapshot says so, the template is copied here and written back after the
    // replacement, so whatever the steps in between do to it does not last.
    if (keepsTemplateSnapshot())
        com::skip("XModuleSetup::MakeModuleGroup/ModuleInfoTemplate.Clone#1", [&] { snapshot = m_setup->ModuleInfoTemplate()->Clone(); });
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    // The group takes the module's class, ID and leads, and with the ID its place in the setup.
    // Its information is a fresh copy of the template, and its name is the translated word for a
    // group.
    g->setClassID(m->ClassID());
    g->setID(m->ID());
    g->setLeads(m->Leads());
    com::skip("XModuleSetup::MakeModuleGroup/setModuleInfo", [&] { g->setModuleInfo(m_setup->ModuleInfoTemplate()->Clone()); });
    com::skip("XModuleSetup::MakeModuleGroup/setGroupCode", [&] { g->setGroupCode(host::tr(kGroup)); });
    setTag(item, g);
    item->setText(0, g->code());
    SetNodeImage(item, g->Class());
    m_setup->ReplaceModule(g, m->ID());
    if (snapshot)
        com::skip(
            "XModuleSetup::MakeModuleGroup/ModuleInfoTemplate.Clone#2", [&] { m_setup->ModuleInfoTemplate()->Assign(snapshot->Clone()); });
    item->setExpanded(true);
    // A new group gets its first member at once. AddModule finds the group through the tag set
    // above, selects the new member, reports the change and renumbers the leads, so none of this
    // is repeated here.
    AddModule(nodeIndex(item), PlaceChild);
}

// Direction is a mode of FindTopNode: 1 moves down, 2 moves up. The two nodes stay where they are
// and exchange their modules, texts and pictures, while the setup swaps the modules themselves.
void XModuleSetup::MoveModule(int32_t direction)
{
    if (!m_setup) return;
    QTreeWidgetItem* s = m_tree->currentItem();
    if (!s) return;
    const int32_t o = FindTopNode(nodeIndex(s), direction);
    QTreeWidgetItem* other = node(o);
    if (!other) return;
    const Ptr<CModule> a = moduleOf(s);
    const Ptr<CModule> b = moduleOf(other);
    if (!a || !b) return;

    if (direction == 1) m_setup->SwapModules(b, a);
    else m_setup->SwapModules(a, b);

    setTag(s, b);
    s->setText(0, b->code());
    SetNodeImage(s, b->Class());
    setTag(other, a);
    other->setText(0, a->code());
    SetNodeImage(other, a->Class());

    const bool aGroup = a->IsGroup();
    const bool bGroup = b->IsGroup();
    // The old members of both nodes go before new ones are added. If two groups change places,
    // adding first would mix their members, and the later removal would take the new ones too.
    if (aGroup) RemoveChildNodes(s);
    if (bGroup) RemoveChildNodes(other);
    if (aGroup) {
        AddGroupNodes(other, a);
        other->setExpanded(true);
    }
    if (bGroup) {
        AddGroupNodes(s, b);
        s->setExpanded(true);
    }
    // The moved module now sits on the other node, so the selection goes there and the user can
    // press the same button again to move it further.
    selectNode(other);
    nodeClick(other);
    change();
    UpdateFirstLeads();
}

// ---- handlers ----

void XModuleSetup::buttonClick(const QString& key)
{
    if (!m_setup) return;
    if (key == QLatin1String("add")) {
        // With a member selected, PlaceLast adds to the same group; with a top node selected, it
        // adds at the end of the tree. Index 0, used for an empty setup, stands for no relative
        // node.
        if (m_setup->Count() != 0) {
            // With modules but no selected node nothing is added.
            if (QTreeWidgetItem* selected = m_tree->currentItem()) AddModule(nodeIndex(selected), PlaceLast);
        } else {
            AddModule(0, PlaceLast);
        }
    } else if (key == QLatin1String("delete")) {
        if (QTreeWidgetItem* selected = m_tree->currentItem()) DeleteModule(nodeIndex(selected));
    } else if (key == QLatin1String("up")) {
        MoveModule(2);
    } else if (key == QLatin1String("down")) {
        MoveModule(1);
    }
    redraw();
}

void XModuleSetup::groupClicked()
{
    if (m_updating || !m_setup) return;
    if (m_group->checkState() == Qt::Unchecked) {
        QTreeWidgetItem* selected = m_tree->currentItem();
        if (selected && selected->childCount() > 0) {
            // The first member is deleted again and again. Since it has no earlier neighbour,
            // DeleteModule selects the group node, which the next round finds as the current item.
            // Deleting the last member turns the group into a plain module. Taking the count
            // beforehand ends the loop even if a deletion does nothing.
            const int n = selected->childCount();
            for (int i = 0; i < n; ++i) {
                QTreeWidgetItem* now = m_tree->currentItem();
                if (!now || now->childCount() == 0) break;
                DeleteModule(nodeIndex(now->child(0)));
            }
        }
    } else {
        MakeModuleGroup();
    }
    redraw();
}

void XModuleSetup::nomenclatureClick()
{
    if (!m_setup || !m_nomenclature->isEnabled()) return;
    m_nomenclatureBox->setFrameShadow(QFrame::Sunken);
    const QRect bar = twips::rect(m_toolbar);
    const QRect box = twips::rect(m_nomenclatureBox);
    // The box lies inside the toolbar, so their offsets add up to a position in the form. As the
    // constructor places them, x is 2520 + 1560 + 735 = 4815 and y is 120 + 30 + 270 = 420, the
    // lower right corner of the box.
    const int x = bar.left() + box.left() + box.width();
    const int y = bar.top() + box.top() + box.height();
    const int32_t current = m_setup->Nomenclature();
    for (int i = 0; i < 2; ++i) m_menuItems[size_t(i)]->setChecked(i == current);

    const QPoint corner = m_form->mapToGlobal(QPoint(twips::toPixelsX(x), twips::toPixelsY(y)));
    // Shifting by the menu's width lines up its right edge with the box. exec returns when the
    // menu has closed. If it is dismissed without a choice, the check marks set above still stand,
    // and chosen equals the nomenclature in force.
    m_menu->exec(QPoint(corner.x() - m_menu->sizeHint().width(), corner.y()));

    int32_t chosen = 0;
    for (int i = 0; i < 2; ++i) {
        if (m_menuItems[size_t(i)]->isChecked()) {
            chosen = i;
            break;
        }
    }
    m_nomenclatureBox->setFrameShadow(QFrame::Plain);
    if (!m_form || !m_setup || chosen == m_setup->Nomenclature()) return;

    m_setup->setNomenclature(chosen);
    m_nomenclature->setText(m_menuItems[size_t(chosen)]->text());
    m_class->setNomenclature(chosen);
    // m_nodes holds top nodes and members alike, so the pictures of both levels are set again from
    // their modules' class names.
    for (QTreeWidgetItem* item : m_nodes) {
        const Ptr<CModule> module = moduleOf(item);
        if (module) SetNodeImage(item, module->Class());
    }
    ShowModule(m_current);
    change();
}

void XModuleSetup::nomenclatureItemClick(int index)
{
    // Clicking a checkable item toggles it, so choosing the one already checked would leave none
    // checked. Setting both restores exactly one.
    for (int i = 0; i < 2; ++i) m_menuItems[size_t(i)]->setChecked(i == index);
}

void XModuleSetup::leadsChanged()
{
    // Putting back a refused count changes the text again and calls this method a second time. The
    // guard drops that inner call.
    const BusyGuard busy(m_busyLeads);
    if (!busy.entered || !m_current || !m_setup) return;
    // Showing a module writes its own count into the box: that stores nothing and reports nothing,
    // it only brings the picture up to date.
    if (!m_updating) {
        bool ok = false;
        int n = m_leads->text().toInt(&ok);
        // An emptied box (or 0) is a count being typed: the module keeps at least one lead, so a
        // setup saved in this state (the box never lost the focus) holds no module without leads.
        if (!ok || n < 1) n = 1;
        // The module's own leads count as available to it. With 3 free and 2 of its own it may
        // have up to 5, and typing 6 puts the 2 back, selected for retyping. If the free leads
        // cannot be read, allowed is 0 and nothing is stored.
        const int32_t allowed
            = com::valueOr("XModuleSetup::leadsChanged/FreeLeads.current", 0, [&] { return m_setup->FreeLeads() + m_current->Leads(); });
        if (n > allowed) {
            m_leads->setText(QString::number(m_current->Leads()));
            m_leads->selectAll();
        } else {
            m_current->setLeads(int16_t(n));
            change();
            UpdateFirstLeads();
        }
    }
    redraw();
    button(QStringLiteral("add"))->setEnabled(!m_locked && com::valueOr("XModuleSetup::leadsChanged/FreeLeads.setup", false, [&] {
        return m_setup->FreeLeads() != 0;
    }));
}

void XModuleSetup::leadsLostFocus()
{
    bool ok = false;
    const int n = m_leads->text().toInt(&ok);
    // Makes the box show the one lead that leadsChanged has already stored for an empty box or 0.
    if (!ok || n == 0) m_leads->setText(QStringLiteral("1"));
}

bool XModuleSetup::leadsKeyPress(int key, const QString& text)
{
    // Characters: digits, Backspace and Tab pass; keys without a character (Delete, arrows) keep
    // their editing function.
    if (text.isEmpty()) return true;
    const QChar c = text.at(0);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    // Codes 8 and 9 are Backspace and Tab. If the lookup fails, the comparison with the key codes
    // below still lets them pass; other characters beep and are refused.
    const bool listed = com::valueOr("XModuleSetup::leadsKeyPress", false, [&] {
        return host::utility()->IsInList(QVariant(int32_t(c.unicode())), QVariantList {QVariant(int32_t(8)), QVariant(int32_t(9))});
    });
    if (listed || key == Qt::Key_Backspace || key == Qt::Key_Tab) return true;
    QApplication::beep();
    return false;
}

void XModuleSetup::infoItemChanged(const Ptr<IInfoItem>& item)
{
    // Putting the old name back below changes an item again, which may come back here as another
    // event; the guard makes that one return at once.
    const BusyGuard busy(m_busyInfo);
    if (!busy.entered) return;
    if (m_current && m_tree->currentItem()) {
        // A module is known by its name: an empty one is refused, the name it had stays.
        if (m_current->code().trimmed().isEmpty()) {
            // The node still shows the last accepted name, because its text is updated further
            // down, after the check for an empty name. A refused edit ends without a report to the
            // host.
            const QString before = m_tree->currentItem()->text(0);
            com::skip("XModuleSetup::infoItemChanged/setValue", [&] { item->setValue(before); });
            if (m_info) com::skip("XModuleSetup::infoItemChanged/Refresh", [&] { m_info->Refresh(); });
            com::skip("XModuleSetup::infoItemChanged/msgBox", [&] {
                platform::Operator::msgBox(host::tr(QStringLiteral("20526::A module needs a name. It keeps the name \"%%1\"."), {before}),
                    platform::mb::Exclamation, host::tr(QStringLiteral("2543::Plug-In Test Setup")));
            });
            return;
        }
        com::skip("XModuleSetup::infoItemChanged", [&] {
            // Only a change of the key item can alter the module's name, so other items leave the
            // node's text alone.
            if (item->IsKey()) m_tree->currentItem()->setText(0, m_current->code());
        });
        change();
    }
    redraw();
}

void XModuleSetup::classChanged()
{
    // ShowModule selects the class of the displayed module through setClassID, which emits Change
    // as well. Without this test, showing a module would write back to it and report an edit.
    if (m_updating) return;
    const BusyGuard busy(m_busyClass);
    if (!busy.entered || !m_current) return;
    m_current->setClassID(m_class->ClassID());
    if (QTreeWidgetItem* selected = m_tree->currentItem()) {
        SetNodeImage(selected, m_current->Class());
        // The members of a group are drawn with the group's class, so their pictures change along
        // with it.
        for (int i = 0; i < selected->childCount(); ++i) SetNodeImage(selected->child(i), m_current->Class());
    }
    change();
}

bool XModuleSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Resize) {
        layoutControls();
    } else if (watched == m_form && event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "Caption") {
        // A container sets the caption through the control's window.
        setCaption(m_form->property("Caption").toString());
    } else if (watched == m_leads) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Returning true keeps a refused key from reaching the box. The focus events below are
            // merely observed and still go on to it.
            if (!leadsKeyPress(key->key(), key->text())) return true;
            break;
        }
        case QEvent::FocusIn: m_leads->selectAll(); break;
        case QEvent::FocusOut: leadsLostFocus(); break;
        default: break;
        }
    } else if ((watched == m_nomenclature || watched == m_nomenclatureArrow || watched == m_nomenclatureBox)
        && event->type() == QEvent::MouseButtonRelease) {
        nomenclatureClick();
        // The release is consumed, because a label passes an unhandled one on to its parent box.
        // The box is watched too, and the menu would open a second time.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- layout and drawing ----

void XModuleSetup::layoutControls()
{
    if (!m_form) return;
    // A smaller form is laid out as if it had this size in twips, so widths and heights stay
    // positive and the overhang is cut off.
    int w = std::max(twips::width(m_form), 6480);
    int h = std::max(twips::height(m_form), 1900);
    int t = 0;
    const QRect bar = twips::rect(m_toolbar);
    if (!m_title->text().isEmpty()) {
        t = 480;
        const int titleWidth = twips::rect(m_title).width();
        // The toolbar starts above the information frame unless the title is wider. With a title
        // of 3300 and the frame at 2235, it goes to 3420. m_modInfoLeft comes from the layout
        // before, as it is renewed further down.
        const int left = titleWidth > m_modInfoLeft ? titleWidth + 120 : m_modInfoLeft;
        twips::place(m_toolbar, left, 120, bar.width(), bar.height());
    } else {
        t = bar.height();
        twips::place(m_toolbar, 0, 0, bar.width(), bar.height());
    }
    // For a form of 7920 x 5025 with a title, t is 480 and h is 4515. With a tree frame 2115 wide,
    // the information frame starts at 2235 and is 5685 wide.
    h = h - t - 30;
    const int treeWidth = twips::rect(m_borderTree).width();
    twips::place(m_borderTree, 0, t, treeWidth, h);
    twips::place(m_tree, 15, t + 15, treeWidth - 30, h - 30);
    const int x = treeWidth + 120;
    w -= x;
    twips::place(m_modInfo, x, t, w, h);
    m_modInfoLeft = x;
    twips::place(m_rule, x + 15, m_ruleY, w - 45, 15);
    if (m_infoWidget) twips::place(m_infoWidget, x + 15, m_ruleY + 15, w - 30, 975);
    // Without the information editor, the same rectangle is assumed, so the picture below it keeps
    // its place.
    const QRect info = m_infoWidget ? twips::rect(m_infoWidget) : QRect(x + 15, m_ruleY + 15, w - 30, 975);
    m_picture->Move(info.left(), info.top() + info.height(), w - 45, 1200);
    m_picture->raise();
    for (int k = 0; k < NameLabelCount; ++k) {
        m_lines[size_t(k)]->raise();
        m_names[size_t(k)]->raise();
    }
    // The picture moved: its name labels and lines follow it.
    if (m_setup) redraw();
}

void XModuleSetup::hideNameLabels()
{
    for (int k = 0; k < NameLabelCount; ++k) {
        m_lines[size_t(k)]->hide();
        m_names[size_t(k)]->hide();
    }
}

// setParent hides a widget, so the picture is shown again. Lines and labels stay hidden, as their
// positions were worked out for the old parent; the next redraw places them anew.
void XModuleSetup::moveLeadPicture(QWidget* parent)
{
    m_picture->setParent(parent);
    m_picture->show();
    for (int k = 0; k < NameLabelCount; ++k) {
        m_lines[size_t(k)]->setParent(parent);
        m_names[size_t(k)]->setParent(parent);
    }
    hideNameLabels();
}

XModuleSetup::NameLabelPlaces XModuleSetup::nameLabelPlaces() const
{
    // The blocks' positions are the picture's own: lines and labels start from its left edge,
    // wherever the layout put it.
    NameLabelPlaces p;
    p.x0 = twips::rect(m_picture).left();
    return p;
}

// Counts the characters a name label may have: 10, less one for each "w" among the first ten
// characters, but at least 5. Wider blocks get more. Three leads and no "w" give 3 * 10 - 2 * 2 -
// 2 = 24; one lead and two "w" give 8.
int32_t XModuleSetup::GetNameLength(int32_t firstLead, int32_t lastLead, const QString& name)
{
    int32_t c = 10;
    int32_t n = 0;
    const QString head = name.left(10);
    for (const QChar ch : head)
        if (ch == QLatin1Char('w') || ch == QLatin1Char('W')) ++n;
    if (n > 0) c = std::max(10 - n, 5);
    if (firstLead == lastLead) return c;
    const int32_t l = lastLead - firstLead + 1;
    return l * c - 2 * (l - 1) - 2;
}

// The picture comes first, because ShowModuleNames asks it for the position and colour of the
// blocks it has just worked out.
void XModuleSetup::redraw()
{
    if (!m_form) return;
    com::skip("XModuleSetup::redraw", [&] { m_picture->Initialize(m_setup); });
    ShowModuleNames();
}

void XModuleSetup::ShowModuleNames()
{
    hideNameLabels();
    if (!m_setup) return;
    const NameLabelPlaces places = nameLabelPlaces();
    const QRect info = m_infoWidget ? twips::rect(m_infoWidget) : QRect();
    const int pt = info.top() + info.height();
    const int x0 = places.x0;
    int i = 1;
    int last = 0;
    com::skip("XModuleSetup::ShowModuleNames", [&] {
        for (const Ptr<CModule>& e : m_setup->NewEnum()) {
            const int leads = e->Leads();
            const int first = last + 1;
            // The lead numbers run on from entry to entry: counts of 2 and 3 give leads 1 to 2 and
            // 3 to 5.
            last = first + leads - 1;
            const QString name = e->code();
            // A block has room for three characters a lead. With two leads, a name of 6 characters
            // fits and gets no label here, while one of 7 does.
            if (leads > 0 && name.size() > 3 * (last - first + 1)) {
                // Labels and lines exist for ten entries only: the entries after that get none.
                if (i > NameLabelCount) return;
                XLineDraw* line = m_lines[size_t(i - 1)];
                XModuleName* label = m_names[size_t(i - 1)];
                int32_t top = 0, width = 0, left = 0, colour = 0;
                m_picture->DataToDraw(top, width, left, int16_t(i), colour);
                m_picture->HideLabels(int16_t(i));
                label->LoadControls();
                line->ResizeControl();
                line->LineColor(colour);
                // The line stands at the middle of the block. Odd entries have their label above
                // the picture and even ones below, so neighbouring long names do not share a row.
                const int lineLeft = x0 + left + width / 2 + places.lineShift;
                const bool odd = i % 2 == 1;
                const int lineHeight = odd ? top - places.oddLineHeight : top - places.evenLineHeight;
                const int lineTop = odd ? pt + places.oddLineTop : pt + places.evenLineTop;
                // The height is held at 0 or more, since a block close to the edge could otherwise
                // give a negative one.
                line->Move(lineLeft, lineTop, 15, std::max(lineHeight, 0));
                label->ModuleName(name, GetNameLength(first, last, name));
                const int w = int(label->Width());
                const int a = lineLeft - w / 2;
                const int p = i > 1 ? int(m_lines[size_t(i - 2)]->Left()) : 0;
                // A label is centred on its own line unless it would begin too far left of the
                // previous entry's line. With its line at 3000 and a width of 800, a is 2600. If
                // the previous line is at 2700, an odd label moves to 2750 and an even one below
                // 10 to 2725.
                int labelLeft = 0;
                if (i == 1) labelLeft = a > x0 ? a : x0 + left + 3;
                else if (odd) labelLeft = p < a ? a : p + 50;
                else if (i < 10) labelLeft = p + 50 < a ? a : p + 25;
                else labelLeft = p + 160 < a ? a : p + 25;
                label->Move(labelLeft, odd ? pt + places.oddLabelTop : pt + places.evenLabelTop, w, label->Height());
                line->show();
                line->raise();
                label->show();
                label->raise();
            }
            // Entries without leads have no block, so they take no number. Counting them would
            // pair later names with the wrong blocks.
            if (leads > 0) ++i;
        }
    });
    fitNameLabels();
}

// A label cut to the characters its block's posts allow shows its whole name where that fits: up
// to the next label of its row, and within the picture. Where it does not fit it ends in "…".
void XModuleSetup::fitNameLabels()
{
    const int right = twips::rect(m_picture).left() + twips::rect(m_picture).width();
    for (int row = 0; row < 2; ++row) {
        // The labels of one row (odd numbers above the picture, even ones below), left to right.
        QList<XModuleName*> shown;
        // isVisibleTo asks whether the label would show once the form does, so names are also
        // fitted while the form itself is still hidden.
        for (int k = row + 1; k <= NameLabelCount; k += 2)
            if (m_names[size_t(k - 1)]->isVisibleTo(m_form)) shown << m_names[size_t(k - 1)];
        std::sort(shown.begin(), shown.end(), [](XModuleName* a, XModuleName* b) { return a->Left() < b->Left(); });
        for (qsizetype j = 0; j < shown.size(); ++j) {
            // The room ends 50 before the next label of the row, or at the picture's right edge
            // for the last one. With labels at 2300 and 4100 and the edge at 7890, the first gets
            // 1750 and the second 3790. The sort above makes the next in the list the neighbour on
            // the right.
            const double end = j + 1 < shown.size() ? shown[j + 1]->Left() - 50 : right;
            shown[j]->FitWithin(end - shown[j]->Left());
        }
    }
}
