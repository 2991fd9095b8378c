/*
 * Edits a module filter in a three-column table with one line editor that is moved from cell to
 * cell. Rows are numbered from 1 with 0 for the header, which matches the positions used for the
 * filter's items, so a row must be added to or removed from both together. Mouse and key events
 * are caught by the event filter and turned into onGridPress, onGridClick and onEditorKey, which
 * move the editor through EditCell. Typed text goes to the cell and the filter item at once. m_row
 * and m_rowSel span the selected rows while m_highlight is set, and m_busy silences the editor's
 * signals during the control's own changes.
 */
#include "XModuleFilter.h"

#include "DialogPictures.h"
#include "hostapi/Host.h"
#include "platform/WinCalls.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>

#include <algorithm>

using platform::WinCalls;

namespace {
// Sizes in twips, 1440 to the inch, converted where they are used; at 96 dpi 15 twips make one
// pixel, so 690 by 330 is 46 by 22 pixels.
constexpr int kIconColumnTwips = 305;
constexpr int kToolbarWidthTwips = 690;
constexpr int kToolbarHeightTwips = 330;
} // namespace

// The editor is a child of the grid's viewport, so it shares the coordinates of the cell
// rectangles and is clipped with them.
XModuleFilter::XModuleFilter(QWidget* parent) :
    QWidget(parent), m_frame(new QFrame(this)), m_title(new QLabel(QStringLiteral("20533::Test only A.P. where..."), this)),
    m_toolbar(new QToolBar(this)), m_grid(new QTableWidget(0, 3, this)), m_edit(new QLineEdit(m_grid->viewport()))
{
    setObjectName(QStringLiteral("xmfModFilter"));
    setFocusPolicy(Qt::TabFocus);
    m_frame->setObjectName(QStringLiteral("shpContent"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setStyleSheet(QStringLiteral("QFrame#shpContent { border: 1px solid #7f9db9; }"));
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(8.25);
    m_title->setFont(titleFont);

    m_toolbar->setObjectName(QStringLiteral("tbrEdit"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 2px; }"));
    m_add = m_toolbar->addAction(DialogPictures::toolbarIcon(QStringLiteral("add")), QString());
    m_add->setObjectName(QStringLiteral("add"));
    // The key stored in the action is what the shared click handler passes to OnToolbarButton.
    m_add->setData(QStringLiteral("add"));
    m_add->setToolTip(QStringLiteral("20535::Add a new entry to the filter"));
    m_delete = m_toolbar->addAction(DialogPictures::toolbarIcon(QStringLiteral("del")), QString());
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->setData(QStringLiteral("delete"));
    m_delete->setToolTip(QStringLiteral("20536::Delete selected entries"));
    for (QAction* a : {m_add, m_delete}) {
        connect(a, &QAction::triggered, this, [this, a] { OnToolbarButton(a->data().toString()); });
        // The buttons take no focus, so the editor stays where it is when one is clicked.
        if (QWidget* w = m_toolbar->widgetForAction(a)) w->setFocusPolicy(Qt::NoFocus);
    }

    m_grid->setObjectName(QStringLiteral("grdSelect"));
    m_grid->setToolTip(QStringLiteral("20537::Edit filter by entering a module info's item name and value."));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(18);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the control selects rows: a press in the icon column.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::ClickFocus);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // A header does not make a section narrower than its minimum, so the minimum is lowered to the
    // icon column's width.
    m_grid->horizontalHeader()->setMinimumSectionSize(WinCalls::twipsToPixelsX(kIconColumnTwips));
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("20534::Module's"), QStringLiteral("20538::equals")});
    for (int c = 1; c <= 2; ++c)
        if (QTableWidgetItem* h = m_grid->horizontalHeaderItem(c)) h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Three objects are watched: the two viewports receive the mouse events of cells and header,
    // while the grid itself receives the focus events.
    m_grid->viewport()->installEventFilter(this);
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // The editor does not move with the scrolled cells, so it is hidden before it can cover the
    // wrong one.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_edit->hide(); });

    m_edit->setObjectName(QStringLiteral("txtEdit"));
    m_edit->setFrame(false);
    m_edit->hide();
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { onEditorChanged(); });

    UpdateToolbarButtons();
}

XModuleFilter::~XModuleFilter() = default;

// Counts the header as row 0: an empty filter gives 1, three entries give 4. The last entry is
// therefore rows() - 1, and a row's place in the table widget is row - 1.
int XModuleFilter::rows() const { return m_grid->rowCount() + 1; }

QString XModuleFilter::cellText(int row, int column) const
{
    if (row == 0) {
        const QTableWidgetItem* h = m_grid->horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* item = m_grid->item(row - 1, column);
    return item ? item->text() : QString();
}

// The header and rows past the end are ignored. A cell has no item until its first text, so one is
// created on demand and owned by the table.
void XModuleFilter::setCellText(int row, int column, const QString& text)
{
    if (row < 1 || row >= rows()) return;
    QTableWidgetItem* item = m_grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->setItem(row - 1, column, item);
    }
    item->setText(text);
}

// Always puts in a new item; setItem takes ownership and deletes the one it replaces.
void XModuleFilter::setIcon(int row, Qt::Alignment alignment)
{
    if (row < 1 || row >= rows()) return;
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DecorationRole, DialogPictures::filterIcon());
    item->setTextAlignment(alignment);
    m_grid->setItem(row - 1, 0, item);
}

// Takes the count with the header, so 1 empties the table.
void XModuleFilter::setRowCount(int rows) { m_grid->setRowCount(std::max(0, rows - 1)); }

void XModuleFilter::setLocked(bool locked)
{
    m_locked = locked;
    m_toolbar->setEnabled(!locked);
    m_add->setEnabled(!locked);
    m_delete->setEnabled(!locked);
    m_grid->setEnabled(!locked);
    // Has to come last: unlocking has just enabled both buttons, and this takes that back where no
    // filter is set or nothing can be deleted.
    UpdateToolbarButtons();
}

// A null filter empties the table and closes the editor. Otherwise the rows are rebuilt from the
// filter's items, counted from 1, and a missing item gives a row with empty texts.
void XModuleFilter::Initialize(const Ptr<CModuleFilter>& filter)
{
    if (!filter) {
        m_filter = nullptr;
        setRowCount(1);
        EditCell(0, 0);
    } else {
        m_filter = filter;
        const int n = filter->Count();
        m_grid->setUpdatesEnabled(false);
        setRowCount(n + 1);
        for (int i = 1; i <= n; ++i) {
            // After the loop the last entry is the current row, for example 3 of three.
            m_row = m_rowSel = i;
            setIcon(i, Qt::AlignLeft | Qt::AlignBottom);
            const Ptr<CModuleFilterItem> item = filter->Item(i);
            setCellText(i, 1, item ? item->Name() : QString());
            setCellText(i, 2, item ? item->Value() : QString());
        }
        m_grid->setUpdatesEnabled(true);
    }
    UpdateToolbarButtons();
}

// Each step is guarded by itself, so one failing translation leaves the others in effect. The
// table's tool tip serves as its own lookup text, as the constructor stored it in the same form as
// the headings.
void XModuleFilter::InitLng()
{
    com::skip("XModuleFilter::InitLng/horizontalHeaderItem.tr#1",
        [&] { m_grid->horizontalHeaderItem(1)->setText(host::tr(QStringLiteral("20534::Module's"))); });
    com::skip("XModuleFilter::InitLng/horizontalHeaderItem.tr#2",
        [&] { m_grid->horizontalHeaderItem(2)->setText(host::tr(QStringLiteral("20538::equals"))); });
    com::skip("XModuleFilter::InitLng/setToolTip", [&] { m_grid->setToolTip(host::tr(m_grid->toolTip())); });
    com::skip("XModuleFilter::InitLng/TranslateToolbar", [&] { host::languageService()->TranslateToolbar(host::plugInId(), m_toolbar); });
    com::skip("XModuleFilter::InitLng/TranslateControls", [&] { host::languageService()->TranslateControls(host::plugInId(), this); });
}

void XModuleFilter::LostFocus()
{
    com::skip("XModuleFilter::LostFocus", [&] { onFocusLeft(); });
}

// Ends editing and drops the highlight once the focus is outside the control. The texts need no
// saving here, because each change was already written while typing.
void XModuleFilter::onFocusLeft()
{
    if (m_editRow > 0 || m_editCol > 0) EditCell(0, 0);
    m_highlight = false;
    showHighlight();
    UpdateToolbarButtons();
}

// Moves the editor to a cell, or closes it when called with (0, 0). The position is stored even
// where no editor opens, as in the icon column, on the header or while locked, so a set m_editRow
// does not prove that an editor is visible.
void XModuleFilter::EditCell(int row, int column)
{
    // While this is set, the text change and the loss of focus caused below are not taken for the
    // user's doing.
    m_busy = true;
    // The focus stays inside the control while the editor moves.
    if (m_edit->hasFocus()) m_grid->setFocus();
    m_edit->hide();
    m_editRow = row;
    m_editCol = column;
    if (row >= 1 && column >= 1 && !m_locked && row < rows()) {
        PlaceEditor(row, column);
        const QString text = cellText(row, column);
        m_edit->setText(text);
        m_edit->setSelection(0, int(text.size()));
        m_edit->show();
        m_edit->setFocus();
        // Kept as the text that Escape puts back.
        m_savedText = m_edit->text();
    }
    m_busy = false;
}

// Needs a row of at least 1. At 15 twips to the pixel, a cell 100 pixels wide gets an editor 1
// pixel in and 96 wide; the lower bound of 1 keeps the size valid in a very narrow cell.
void XModuleFilter::PlaceEditor(int row, int column)
{
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, column));
    // The editor sits inside the cell's grid lines (15 and 40 twips in, 60 and 30 twips smaller).
    const int left = cell.left() + WinCalls::twipsToPixelsX(15);
    const int top = cell.top() + WinCalls::twipsToPixelsY(40) - 1;
    const int width = cell.width() - WinCalls::twipsToPixelsX(60);
    const int height = cell.height() - WinCalls::twipsToPixelsY(30);
    m_edit->setGeometry(left, top, std::max(width, 1), std::max(height, 1));
    m_edit->update();
}

// Runs for every change of the text and writes it to the cell and then to the filter item. Without
// such an item only the cell changes.
void XModuleFilter::onEditorChanged()
{
    if (m_locked || m_busy) return;
    // Keeps a text change or loss of focus triggered by onChange from coming back into the
    // control.
    m_busy = true;
    com::skip("XModuleFilter::onEditorChanged/setCellText", [&] {
        setCellText(m_editRow, m_editCol, m_edit->text());
        const Ptr<CModuleFilterItem> item = m_filter ? m_filter->Item(m_editRow) : nullptr;
        if (item) {
            if (m_editCol == 1) item->setName(m_edit->text());
            else if (m_editCol == 2) item->setValue(m_edit->text());
        }
    });
    // Guarded apart from the write, so the owner is told even if that step failed.
    if (onChange) com::skip("XModuleFilter::onEditorChanged/onChange", [&] { onChange(); });
    m_busy = false;
}

// Returns true when the key is used up, which keeps Tab from moving the focus out of the editor.
// With two entries Tab or Enter goes from (1,1) to (1,2), (2,1), (2,2) and back to (1,1). Up and
// Down keep the column, and at the first or last row they are left to the line edit.
bool XModuleFilter::onEditorKey(int key)
{
    const int r = m_editRow;
    const int c = m_editCol;
    const int lastRow = rows() - 1;
    const int lastCol = m_grid->columnCount() - 1;
    int nr = r;
    int nc = c;
    switch (key) {
    case Qt::Key_Escape:
        // The restored text runs through the change handling, so the filter gets it back too.
        m_edit->setText(m_savedText);
        // Must follow the restoring, which still needs m_editRow and m_editCol to write the text
        // back; this call clears them.
        EditCell(0, 0);
        UpdateToolbarButtons();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (c < lastCol) {
            nc = c + 1;
        } else if (r < lastRow) {
            nr = r + 1;
            nc = 1;
        } else {
            nr = 1;
            nc = 1;
        }
        break;
    case Qt::Key_Down:
        if (r >= lastRow) return false;
        nr = r + 1;
        break;
    case Qt::Key_Up:
        if (r <= 1) return false;
        nr = r - 1;
        break;
    default: return false;
    }
    EditCell(nr, nc);
    UpdateToolbarButtons();
    return true;
}

// Redraws the selection from m_row and m_rowSel, which may be in either order. With 4 and 2 it
// selects rows 2 to 4, which are 1 to 3 in the table widget. Both ends are held to existing rows.
void XModuleFilter::showHighlight()
{
    m_grid->clearSelection();
    if (!m_highlight || m_grid->rowCount() == 0) return;
    const int from = std::max(1, std::min(m_row, m_rowSel));
    const int to = std::min(rows() - 1, std::max(m_row, m_rowSel));
    if (from > to) return;
    m_grid->setRangeSelected(QTableWidgetSelectionRange(from - 1, 0, to - 1, m_grid->columnCount() - 1), true);
}

void XModuleFilter::onGridPress(int row, int column, bool shift)
{
    if (m_locked) return;
    EditCell(0, 0);
    m_grid->setUpdatesEnabled(false);
    if (row >= 1) {
        // m_row is the fixed end of the range. Shift keeps it only if the previous press left a
        // highlight, which is why m_highlight is read before it is updated below. Pressing the
        // icon of row 2 and then Shift with the icon of row 5 selects 2 to 5.
        if (!shift || !m_highlight) m_row = row;
        m_rowSel = row;
    }
    if (column == 0) {
        m_highlight = true;
        // A press on the header's icon column selects all entries.
        if (row == 0 && rows() > 1) {
            m_row = 1;
            m_rowSel = rows() - 1;
        }
    } else {
        m_highlight = false;
    }
    showHighlight();
    m_grid->setUpdatesEnabled(true);
    UpdateToolbarButtons();
}

// Follows a press in the same cell, which has already set the selection. For the header or the
// icon column EditCell opens no editor, so the highlight stays alone.
void XModuleFilter::onGridClick(int row, int column)
{
    if (m_locked) return;
    if (rows() > 1) EditCell(row, column);
    UpdateToolbarButtons();
}

// Deleting needs a highlighted range or a visible editor to tell which row is meant, so this has
// to run after each change to either of them.
void XModuleFilter::UpdateToolbarButtons()
{
    m_add->setEnabled(m_filter && !m_locked);
    m_delete->setEnabled(rows() > 1 && m_filter && !m_locked && (m_highlight || m_edit->isVisible()));
}

void XModuleFilter::OnToolbarButton(const QString& key)
{
    if (key == QLatin1String("add")) com::skip("XModuleFilter::OnToolbarButton/AddFilterRow", [&] { AddFilterRow(); });
    else if (key == QLatin1String("delete")) com::skip("XModuleFilter::OnToolbarButton/DeleteSelectedRows", [&] { DeleteSelectedRows(); });
}

void XModuleFilter::AddFilterRow()
{
    if (!m_filter) return;
    int r = 0;
    if (!m_highlight) {
        // Taken before the insertion, so it is the number of the new last row: with three entries
        // rows() is 4 and the new entry becomes row 4.
        r = rows();
        m_grid->insertRow(m_grid->rowCount());
        m_filter->Add(QString(), QString(), 0);
    } else {
        // The new row goes above the first selected one. With rows 3 to 5 selected it becomes row
        // 3, and the selection moves on to 4 to 6.
        r = std::max(1, std::min(m_row, m_rowSel));
        m_grid->insertRow(r - 1);
        m_filter->Add(QString(), QString(), r);
        // The selected rows moved down with the new row.
        m_row += 1;
        m_rowSel += 1;
        showHighlight();
    }
    setIcon(r, Qt::AlignCenter);
    setCellText(r, 1, QString());
    setCellText(r, 2, QString());
    // Scrolls before the editor opens, because scrolling hides it. The item exists by now, since
    // setCellText has just created it.
    m_grid->scrollToItem(m_grid->item(r - 1, 1), QAbstractItemView::PositionAtTop);
    EditCell(r, 1);
    UpdateToolbarButtons();
}

void XModuleFilter::DeleteSelectedRows()
{
    if (!m_filter) return;
    // Without a highlighted selection the row to delete is the one being edited; note it before
    // the editor closes.
    int from = 0;
    int to = 0;
    if (m_highlight) {
        from = std::min(m_row, m_rowSel);
        to = std::max(m_row, m_rowSel);
    } else if (m_editRow >= 1 && m_edit->isVisible()) {
        // Visibility is tested too, because m_editRow may hold a cell where no editor was opened
        // or where scrolling has hidden it.
        from = to = m_editRow;
    }
    EditCell(0, 0);
    if (from < 1) return;
    to = std::min(to, rows() - 1);
    m_grid->setUpdatesEnabled(false);
    // Goes from the bottom up, so that a removal does not shift the rows still to come: for 2 to 3
    // of four entries, row 3 goes first and row 2 keeps its number. The table and the filter lose
    // the same position in each pass.
    for (int i = to; i >= from; --i) {
        if (rows() > 2) {
            m_grid->removeRow(i - 1);
        } else {
            setRowCount(1);
            m_highlight = false;
        }
        com::skip("XModuleFilter::DeleteSelectedRows/Remove", [&] { m_filter->Remove(i, false); });
    }
    m_grid->setUpdatesEnabled(true);
    // Called once for the whole range, after the last removal.
    m_filter->ReArrange();
    // The entry that moved up becomes the current row, or the new last one if the end was cut off.
    // Deleting 3 and 4 of four leaves rows() at 3, so row 2 is current; an emptied filter gives 0.
    m_row = m_rowSel = std::min(from, rows() - 1);
    showHighlight();
    UpdateToolbarButtons();
    if (onChange) com::skip("XModuleFilter::DeleteSelectedRows/onChange", [&] { onChange(); });
}

// Translates a position in either viewport into the control's numbering, where the header is row 0
// and the first table row is 1. Returns false beside the cells and leaves row and column as they
// were.
bool XModuleFilter::cellAt(QObject* watched, const QPoint& pos, int& row, int& column) const
{
    if (watched == m_grid->horizontalHeader()->viewport()) {
        row = 0;
        column = m_grid->horizontalHeader()->logicalIndexAt(pos);
        return column >= 0;
    }
    const QModelIndex index = m_grid->indexAt(pos);
    if (!index.isValid()) return false;
    row = index.row() + 1;
    column = index.column();
    return true;
}

bool XModuleFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            if (onEditorKey(static_cast<QKeyEvent*>(event)->key())) return true;
        } else if (event->type() == QEvent::FocusOut) {
            // At this point the application already reports the new focus widget. Moves between
            // editor, grid and other children are ignored, while null, as when another program
            // becomes active, counts as leaving.
            const QWidget* next = QApplication::focusWidget();
            if (!m_busy && (!next || !isAncestorOf(next))) com::skip("XModuleFilter::eventFilter/editor left", [&] { onFocusLeft(); });
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_grid && event->type() == QEvent::FocusOut) {
        const QWidget* next = QApplication::focusWidget();
        if (!m_busy && (!next || !isAncestorOf(next))) com::skip("XModuleFilter::eventFilter/grid left", [&] { onFocusLeft(); });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        int row = 0;
        int column = 0;
        if (!cellAt(watched, mouse->position().toPoint(), row, column)) return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress) {
            // Remembered so that the release counts as a click only in the same cell; dragging to
            // another one opens no editor.
            m_pressRow = row;
            m_pressCol = column;
            m_grid->setFocus();
            com::skip("XModuleFilter::eventFilter/onGridPress", [&] { onGridPress(row, column, mouse->modifiers() & Qt::ShiftModifier); });
        } else if (row == m_pressRow && column == m_pressCol) {
            com::skip("XModuleFilter::eventFilter/onGridClick", [&] { onGridClick(row, column); });
        }
        // The table never handles these events itself, which leaves selecting and editing to this
        // control.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Reached when the control itself gets the focus, for example by Tab. After telling the owner it
// opens the first name cell; with an empty filter the focus stays on the control.
void XModuleFilter::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (onFocus) com::skip("XModuleFilter::focusInEvent/onFocus", [&] { onFocus(event->reason()); });
    if (m_filter && m_filter->Count() >= 1) com::skip("XModuleFilter::focusInEvent/EditCell", [&] { EditCell(1, 1); });
}

void XModuleFilter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    com::skip("XModuleFilter::resizeEvent", [&] { layoutChildren(); });
}

// Places the toolbar at the right edge, the title in what is left beside it and the grid below. At
// 15 twips to the pixel, a width of 300 and a toolbar of 46 put the toolbar at 300 - 2 - 46 = 252
// and give the title 250 pixels from 2.
void XModuleFilter::layoutChildren()
{
    const int w = width();
    const int h = height();
    m_frame->setGeometry(0, 0, w, h);
    // The design's toolbar size, or what the two buttons need where that is more.
    const int tbW = std::max(WinCalls::twipsToPixelsX(kToolbarWidthTwips), m_toolbar->sizeHint().width());
    const int tbH = std::max(WinCalls::twipsToPixelsY(kToolbarHeightTwips), m_toolbar->sizeHint().height());
    const int tbTop = WinCalls::twipsToPixelsY(15);
    m_toolbar->setGeometry(w - WinCalls::twipsToPixelsX(30) - tbW, tbTop, tbW, tbH);
    const int titleLeft = WinCalls::twipsToPixelsX(30);
    m_title->setGeometry(titleLeft, WinCalls::twipsToPixelsY(75), std::max(0, m_toolbar->x() - titleLeft), m_title->sizeHint().height());
    const int gridTop = tbTop + tbH;
    m_grid->setUpdatesEnabled(false);
    m_grid->setGeometry(
        WinCalls::twipsToPixelsX(15), gridTop, w - WinCalls::twipsToPixelsX(30), h - gridTop - WinCalls::twipsToPixelsY(15));
    // Column 0 holds the icon; the name and value columns share the rest.
    m_grid->setColumnWidth(0, WinCalls::twipsToPixelsX(kIconColumnTwips));
    m_grid->setUpdatesEnabled(true);
    // Comes last, because the open editor must follow the cell's new place and width.
    if (m_editRow > 0 && m_editCol > 0 && m_edit->isVisible()) PlaceEditor(m_editRow, m_editCol);
}
