/*
 * Copies the bound list into a table and writes edited values back one at a time. Refresh()
 * rebuilds the rows from the list; a user's edit arrives in cellEdited(), which updates the item
 * first and then tells the events sink. m_filling separates the two directions: while it is set,
 * cell changes come from the code and are not written back.
 */
#include "XItemCollEdit.h"

#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "platform/WinCalls.h"

#include <QHeaderView>
#include <QTableWidget>

XItemCollEdit::XItemCollEdit() : m_table(new QTableWidget(0, ColumnCount))
{
    m_table->setObjectName(QStringLiteral("tblItems"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    applyEditTriggers();
    m_edited = QObject::connect(m_table, &QTableWidget::itemChanged, m_table, [this](QTableWidgetItem* cell) { cellEdited(cell); });
}

XItemCollEdit::~XItemCollEdit()
{
    // The handler captures this object, but its connection belongs to the table, which can live on
    // in a container. It must be cut before the object goes.
    QObject::disconnect(m_edited);
    // A widget that no container took in is ours to delete.
    if (m_table && !m_table->parentWidget()) delete m_table.data();
}

void XItemCollEdit::Bind(const Ptr<IInfoList>& list)
{
    m_list = list;
    Refresh();
}

void XItemCollEdit::Refresh()
{
    if (!m_table) return;
    m_filling = true;
    // Without a bound list the table is emptied.
    const int32_t n = m_list ? m_list->Count() : 0;
    m_table->setRowCount(n);
    // The list counts from 1 and the table from 0: item 1 goes to row 0, and cellEdited() adds the
    // 1 back. A null item still gets an empty row, so later rows keep matching their list
    // positions.
    for (int32_t i = 1; i <= n; ++i) {
        const Ptr<IInfoItem> item = m_list->Item(i);
        auto* name = new QTableWidgetItem(item ? item->Name() : QString());
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (item && item->IsKey()) {
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
        }
        auto* value = new QTableWidgetItem(item ? item->Value() : QString());
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        m_table->setItem(i - 1, ColName, name);
        m_table->setItem(i - 1, ColValue, value);
    }
    m_filling = false;
}

void XItemCollEdit::setReadOnly(bool readOnly)
{
    // The flag is kept even without a window, and cellEdited() checks it as well as the edit
    // triggers.
    m_readOnly = readOnly;
    applyEditTriggers();
}

void XItemCollEdit::applyEditTriggers()
{
    if (!m_table) return;
    if (m_readOnly) {
        m_table->closePersistentEditor(m_table->currentItem());
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    }
}

bool XItemCollEdit::Enabled() { return m_table && m_table->isEnabled(); }

void XItemCollEdit::setEnabled(bool enabled)
{
    if (m_table) m_table->setEnabled(enabled);
}

// Heights are in twips outside and in pixels inside. Without a window the height reads as 0 and
// setting it does nothing.
int32_t XItemCollEdit::Height() { return m_table ? int32_t(platform::WinCalls::pixelsToTwipsY(m_table->height())) : 0; }

void XItemCollEdit::setHeight(int32_t twips)
{
    if (m_table) m_table->resize(m_table->width(), platform::WinCalls::twipsToPixelsY(twips));
}

QWidget* XItemCollEdit::Widget() { return m_table; }

void XItemCollEdit::cellEdited(QTableWidgetItem* cell)
{
    if (m_filling || !cell || cell->column() != ColValue || !m_list) return;
    // The table is the user's only way in: a read-only editor takes no value, however it came.
    const int32_t row = cell->row() + 1;
    // The fallback is a null item, which ends the edit with the list untouched.
    const Ptr<IInfoItem> item = com::valueOr("XItemCollEdit::cellEdited/Item", Ptr<IInfoItem>(), [&] { return m_list->Item(row); });
    if (!item) return;
    if (m_readOnly) {
        // Putting the old value back changes the cell again; the flag keeps that change from
        // re-entering this method.
        m_filling = true;
        cell->setText(item->Value());
        m_filling = false;
        return;
    }
    // Confirming a cell with the same text is no change, so the sink hears nothing.
    if (item->Value() == cell->text()) return;
    // Written before the sink is called, so a sink that reads the item finds the new value.
    item->setValue(cell->text());
    // The sink may drop this editor: keep a reference for the call.
    const Ptr<IItemCollEditEvents> events = m_events;
    if (events) com::skip("XItemCollEdit::cellEdited/ItemChanged", [&] { events->ItemChanged(item); });
}
