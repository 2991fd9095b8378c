/*
 * Keeps a flat, index-addressed list of rows beside the widget's own item tree. addRow fills two
 * parallel vectors, the items and their logical parents, and an index stays valid because rows are
 * only appended and later hidden, not removed. State such as picture key, value and grayed flag
 * lives in item data of column 0, where setLook writes it and the getters read it. Option groups
 * follow the logical parent, so they work even where a row is drawn under another one.
 */
#include "SettingsTree.h"

#include "DialogPictures.h"
#include "platform/WinCalls.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace {
// Item data roles, all stored on column 0; they start above Qt::UserRole to stay clear of the
// roles Qt uses itself.
constexpr int kRoleValue = Qt::UserRole + 1;
constexpr int kRoleData = Qt::UserRole + 2;
constexpr int kRolePicture = Qt::UserRole + 3;
constexpr int kRoleGrayed = Qt::UserRole + 4;
constexpr uint32_t kGrayText = 0x80000011; // the system colour of grayed text
constexpr int kNumberColumnWidth = 44;
} // namespace

SettingsTree::SettingsTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tliSettings"));
    setColumnCount(2);
    setHeaderHidden(true);
    setIndentation(14);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // The design's narrow tree: a smaller type, and each caption whole in its tool tip.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->resizeSection(1, kNumberColumnWidth);
}

int SettingsTree::addRow(int parent, const QString& caption, const QString& fixedPicture, bool option, int shownUnder)
{
    // The value -2 means "draw under the logical parent". An index without a row, such as -1,
    // gives null here and puts the item at the top level, so a parent has to be added before its
    // children.
    QTreeWidgetItem* up = row(shownUnder == -2 ? parent : shownUnder);
    auto* item = up ? new QTreeWidgetItem(up) : new QTreeWidgetItem(this);
    item->setText(0, caption);
    item->setToolTip(0, caption);
    item->setData(0, kRoleValue, 0);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (!fixedPicture.isEmpty()) {
        item->setIcon(0, QIcon(DialogPictures::picture(fixedPicture)));
        item->setData(0, kRolePicture, fixedPicture);
        QFont f = item->font(0);
        f.setBold(true);
        item->setFont(0, f);
    }
    // Counts the siblings added so far, before this row joins m_parents: the first child of a
    // group gets 0, the third gets 2. Siblings that are not options count too.
    if (option) item->setData(0, kRoleData, int(std::count(m_parents.begin(), m_parents.end(), parent)));
    m_rows.push_back(item);
    m_parents.push_back(parent);
    return int(m_rows.size()) - 1;
}

QTreeWidgetItem* SettingsTree::row(int index) const { return index >= 0 && index < count() ? m_rows[size_t(index)] : nullptr; }

int SettingsTree::rowIndex(const QTreeWidgetItem* item) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), item);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

// Looks at the row's own flag only; a row below a hidden parent still reads as shown.
bool SettingsTree::shown(int index) const { return row(index) && !row(index)->isHidden(); }

void SettingsTree::setShown(int index, bool shown)
{
    if (QTreeWidgetItem* item = row(index)) item->setHidden(!shown);
}

QString SettingsTree::picture(int index) const { return row(index) ? row(index)->data(0, kRolePicture).toString() : QString(); }
int SettingsTree::value(int index) const { return row(index) ? row(index)->data(0, kRoleValue).toInt() : 0; }
int SettingsTree::data(int index) const { return row(index) ? row(index)->data(0, kRoleData).toInt() : 0; }
bool SettingsTree::grayed(int index) const { return row(index) && row(index)->data(0, kRoleGrayed).toBool(); }

// The key is not parsed: grayed and on must be passed to match it, since the caption colour and
// the value come from them alone.
void SettingsTree::setLook(int index, const QString& key, bool grayed, bool on)
{
    QTreeWidgetItem* item = row(index);
    if (!item) return;
    item->setData(0, kRolePicture, key);
    item->setData(0, kRoleGrayed, grayed);
    item->setForeground(0, grayed ? platform::WinCalls::translateColor(kGrayText) : QColor(Qt::black));
    item->setData(0, kRoleValue, on ? 1 : 0);
    item->setIcon(0, QIcon(DialogPictures::picture(key)));
}

void SettingsTree::selectOption(int groupRow, int value, bool gray)
{
    for (int i = 0; i < count(); ++i) {
        // Tests the logical parent, not the item's parent in the widget. A group must hold option
        // rows only, because a child without a stored value reads as 0 and would be taken for the
        // first option.
        if (m_parents[size_t(i)] != groupRow) continue;
        // A value that no child carries leaves the whole group switched off.
        const bool selected = data(i) == value;
        QString key = selected ? QStringLiteral("opt:on") : QStringLiteral("opt:off");
        if (gray) key += QStringLiteral(":gray");
        setLook(i, key, gray, selected);
    }
}

// Takes the widest row and adds the fixed parts once. A row at depth 2 with a 100 pixel caption
// needs 2 * 14 + 16 + 16 + 100 = 160 pixels, before the number column, frame and scroll bar. Rows
// in a collapsed branch count as well, so expanding it needs no new width.
int SettingsTree::widthForCaptions() const
{
    int widest = 0;
    for (QTreeWidgetItem* item : m_rows) {
        int depth = 1; // the top level has its branch indicator too
        bool hidden = item->isHidden();
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
            ++depth;
            hidden = hidden || up->isHidden();
        }
        if (hidden) continue;
        const int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        // Indentation, picture, the style's spacing and margins around the text.
        widest = std::max(widest, depth * indentation() + iconSize().width() + 16 + text);
    }
    return widest + kNumberColumnWidth + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QRect SettingsTree::numberCell(int index)
{
    const QTreeWidgetItem* item = row(index);
    if (!item) return {};
    // Rows shown or hidden a moment ago are laid out only later: place by the rows as they are now.
    executeDelayedItemsLayout();
    const QRect line = visualItemRect(item);
    // The number column is the last one, at the viewport's right edge; the header places its
    // sections only after it has been resized itself, which may come after the caller.
    const int width = header()->sectionSize(1);
    return QRect(viewport()->width() - width, line.top(), width, line.height());
}
