#pragma once

#include "hostapi/ICallBack.h"
#include "hostapi/IConfigData.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/IItemCollEdit.h"
#include "quorinORV480/base/ClassInterface.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class XLineDraw;
class XModuleClass;
class XModuleName;
class XPatLeadSetup;

// The applied-part module setup editor (ProgID "QuorinORV480.XModuleSetup"): a tree of the
// setup's modules and groups beside the details of the selected one (class, number of leads,
// group mark, module information) and the picture of the analyzer's 10 lead posts. Every edit
// changes the bound CModuleSetup itself and is reported as "Change" through the call-back object;
// there is no undo. The test guide drives it through its public members, the generic dialog host
// through ICustomControl.
//
// Tree nodes are addressed by their place in the node collection (1-based, in order of creation,
// renumbered when nodes go); top-level nodes are always appended, so node 1 is the first entry.
//
// The object owns its form until a container takes the form in. A form destroyed with its
// container leaves the object alive: its members then do nothing.
class XModuleSetup : public QObject, public com::Object<ICustomControl> {
    Q_OBJECT
    QUORIN_CLASS_INTERFACE("{4B8F0D21-9C3E-4A57-B6E2-0F71D5A8C934}")
public:
    static constexpr com::Guid clsid = com::guid("{0E3B6C48-2D71-4F9A-8B15-6A4C9E7D3F02}");
    static constexpr int NameLabelCount = 10;
    // Tree placement: 1 after the last node on the relative node's level, 4 as its last child.
    static constexpr int32_t PlaceLast = 1;
    static constexpr int32_t PlaceChild = 4;

    XModuleSetup();
    ~XModuleSetup() override;

    // The title; an empty one removes the title row.
    virtual QString Caption() const;
    virtual void setCaption(const QString& caption);
    // Binds the editor to the setup behind config (Nothing unbinds) and selects the first entry.
    void Initialize(const Ptr<IConfigData>& config);

    // Called with every "Change", whether a call-back object is set or not: a dialog that embeds
    // the editor counts its edits as its own.
    std::function<void()> onChange;

    // ICustomControl
    Ptr<ICallBack> CallBack() override { return m_callBack; }
    void setCallBack(const Ptr<ICallBack>& callBack) override { m_callBack = callBack; }
    QWidget* hWnd() override { return m_form; }
    bool Visible() override;
    void setVisible(bool visible) override;
    bool Locked() override { return m_locked; }
    void setLocked(bool locked) override;
    // Data holds the configuration object: a module setup (as IConfigData); anything else is ignored.
    void Initialize(const QVariant& data) override;
    void Refresh() override;
    void SetFocus() override;

    // What the editor holds and shows (for the hosting windows and the tests).
    Ptr<CModuleSetup> setup() const { return m_setup; }
    Ptr<CModule> currentModule() const { return m_current; }
    QWidget* form() const { return m_form; }
    QTreeWidget* tree() const { return m_tree; }
    QToolBar* toolbar() const { return m_toolbar; }
    // The toolbar button with that key: "add", "delete", "up", "down".
    QAction* button(const QString& key) const;
    XModuleClass* classSelector() const { return m_class; }
    QLineEdit* leadsBox() const { return m_leads; }
    QCheckBox* groupBox() const { return m_group; }
    QLabel* nomenclatureLabel() const { return m_nomenclature; }
    QMenu* nomenclatureMenu() const { return m_menu; }
    Ptr<IItemCollEdit> infoEditor() const { return m_info; }
    XPatLeadSetup* leadPicture() const { return m_picture; }
    // Name label and connector line k (1 to 10).
    XModuleName* nameLabel(int k) const { return m_names.at(size_t(k - 1)); }
    XLineDraw* nameLine(int k) const { return m_lines.at(size_t(k - 1)); }
    QWidget* control(const QString& name) const;
    // The 1-based index of a node in the node collection (0 for none), and the node at an index.
    int32_t nodeIndex(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* node(int32_t index) const;
    int32_t nodeCount() const { return int32_t(m_nodes.size()); }
    // The module a node shows.
    static Ptr<CModule> moduleOf(const QTreeWidgetItem* node);
    // The image key a node shows ("" for none).
    static QString imageOf(const QTreeWidgetItem* node);

    // The number of characters a name label may show for a module on the lead posts first to last.
    static int32_t GetNameLength(int32_t firstLead, int32_t lastLead, const QString& name);

protected:
    // Per-variant differences. The layout on every resize.
    virtual void layoutControls();
    // Where the name labels go: the panel's left edge and the offsets from the lead picture's top.
    struct NameLabelPlaces {
        int x0 = 0;
        int lineShift = 0; // added to the line's left
        int oddLineHeight = 50; // block top less this
        int oddLineTop = 50; // pt plus this
        int oddLabelTop = -125;
        int evenLineHeight = 175;
        int evenLineTop = 200;
        int evenLabelTop = 100;
    };
    virtual NameLabelPlaces nameLabelPlaces() const;
    // Lengthens the shown name labels to their whole names where the room allows.
    void fitNameLabels();
    // Whether making a group keeps the setup's information template as it was before.
    virtual bool keepsTemplateSnapshot() const { return true; }
    // The leads box changed: stores the count or refuses it, and redraws.
    virtual void leadsChanged();
    // The class selector changed.
    virtual void classChanged();
    virtual void groupClicked();
    // Whether ShowModule sets the information editor's enabled switch.
    virtual bool setsInfoEnabled() const { return true; }

    // The binding of Initialize without the steps before it (a setup, or none).
    void bindSetup(const Ptr<CModuleSetup>& setup);
    void applyLocked(bool locked);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Operations on the tree and the setup.
    void AddModule(int32_t relativeIndex, int32_t relationship);
    void DeleteModule(int32_t index);
    void MakeModuleGroup();
    void MoveModule(int32_t direction);
    void ShowModule(const Ptr<CModule>& module);
    void SetNodeImage(QTreeWidgetItem* node, const QString& className);
    void FillModuleTree();
    void AddGroupNodes(QTreeWidgetItem* node, const Ptr<CModule>& group);
    void RemoveChildNodes(QTreeWidgetItem* node);
    void SelectNodeInGroup(int32_t index);
    int32_t FindTopNode(int32_t index, int32_t mode) const;
    void UpdateFirstLeads();
    void InitLng();

    // Handlers.
    void nodeClick(QTreeWidgetItem* node);
    void buttonClick(const QString& key);
    void nomenclatureClick();
    void nomenclatureItemClick(int index);
    void leadsLostFocus();
    bool leadsKeyPress(int key, const QString& text);
    void infoItemChanged(const Ptr<IInfoItem>& item);
    // The lead picture and the name labels, from the setup as it is now.
    void redraw();
    void ShowModuleNames();
    void change();

    // Node collection.
    QTreeWidgetItem* addNode(QTreeWidgetItem* relative, int32_t relationship, const Ptr<CModule>& module);
    void removeNode(QTreeWidgetItem* node);
    void clearNodes();
    void selectNode(QTreeWidgetItem* node);
    void setTag(QTreeWidgetItem* node, const Ptr<CModule>& module);
    void updateAddButton();
    void hideNameLabels();
    // Moves the lead picture with its name labels and connector lines to another parent.
    void moveLeadPicture(QWidget* parent);

    class InfoEvents;
    struct BusyGuard;

    QPointer<QWidget> m_form;
    QLabel* m_title = nullptr;
    QToolBar* m_toolbar = nullptr;
    QFrame* m_nomenclatureBox = nullptr;
    QLabel* m_nomenclature = nullptr;
    QLabel* m_nomenclatureArrow = nullptr;
    QMenu* m_menu = nullptr;
    std::array<QAction*, 2> m_menuItems {};
    QFrame* m_borderTree = nullptr;
    QTreeWidget* m_tree = nullptr;
    QFrame* m_modInfo = nullptr;
    QLabel* m_classCaption = nullptr;
    XModuleClass* m_class = nullptr;
    QLabel* m_leadsCaption = nullptr;
    QWidget* m_leadsBoxHolder = nullptr;
    QLineEdit* m_leads = nullptr;
    QCheckBox* m_group = nullptr;
    QFrame* m_rule = nullptr;
    int m_ruleY = 1125;
    QWidget* m_infoWidget = nullptr;
    XPatLeadSetup* m_picture = nullptr;
    std::array<XModuleName*, NameLabelCount> m_names {};
    std::array<XLineDraw*, NameLabelCount> m_lines {};
    Ptr<IItemCollEdit> m_info;
    Ptr<InfoEvents> m_infoEvents;

    QList<QTreeWidgetItem*> m_nodes;
    Ptr<CModuleSetup> m_setup;
    Ptr<CModule> m_current;
    Ptr<ICallBack> m_callBack;
    bool m_locked = false;
    bool m_updating = false;
    bool m_busyAdd = false;
    bool m_busyDelete = false;
    bool m_busyLeads = false;
    bool m_busyInfo = false;
    bool m_busyClass = false;
    int m_modInfoLeft = 2130;
};
