/*
 * Shows the limits of one chosen standard in a table and writes edits straight to that standard's
 * limit objects. The rows hold only captions, keys and units: each fill looks the row's key up in
 * the selected standard, so a new standard, list or lock state just needs a refill. A table row
 * and its entry in m_rows share one index and must be added and cleared together. Cells written by
 * code raise the same signal as typing, and m_filling tells the two apart.
 */
#include "LimitViewWidget.h"

#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IStandard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Maps a table column to the side of the limit it shows; -1 marks the text columns, which must
// never reach a limit call. The order follows the column numbers.
const int kWhich[LimitViewWidget::ColumnCount] = {-1, -1, -1, LIMIT_UPPER, LIMIT_LOWER};
} // namespace

LimitViewWidget::LimitViewWidget(QWidget* parent) : QWidget(parent)
{
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("Standard:"), this);
    m_standardBox = new QComboBox(this);
    m_standardBox->setObjectName(QStringLiteral("cboStandard"));
    m_standardBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_standardBox);
    top->addWidget(label);
    top->addWidget(m_standardBox, 1);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tblLimits"));
    m_table->setHorizontalHeaderLabels({tr("Limit"), tr("Key"), tr("Unit"), tr("Upper limit"), tr("Lower limit")});
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->horizontalHeader()->setSectionResizeMode(ColCaption, QHeaderView::Stretch);
    for (int c = ColKey; c < ColumnCount; ++c) m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The key is the plug-in's name for the limit, not the person's: it stays in the caption's
    // tool tip.
    m_table->setColumnHidden(ColKey, true);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_message);

    connect(m_standardBox, &QComboBox::currentIndexChanged, this, [this] { fillValues(); });
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cellEdited(item); });
}

void LimitViewWidget::clearRows()
{
    m_rows.clear();
    m_filling = true;
    m_table->setRowCount(0);
    m_filling = false;
}

void LimitViewWidget::addRow(const Row& row)
{
    // The entry must be there before fillRow runs below, as that looks up the key by row number.
    m_rows.push_back(row);
    const int r = m_table->rowCount();
    m_filling = true;
    m_table->insertRow(r);
    const QString texts[3] = {row.caption, row.key, row.unit};
    for (int c = ColCaption; c <= ColUnit; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!row.extra.isEmpty()) item->setToolTip(row.extra);
        else if (c == ColCaption) item->setToolTip(row.key);
        m_table->setItem(r, c, item);
    }
    for (int c = ColUpper; c <= ColLower; ++c) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(r, c, item);
    }
    m_filling = false;
    // Called after the flag is cleared, because fillRow sets and clears m_filling itself: it is a
    // plain flag and does not nest.
    fillRow(r);
}

void LimitViewWidget::setStandards(const QList<Ptr<IStandard>>& standards)
{
    QString keepSource, keepName;
    // Read before m_standards is replaced, since the box's index still refers to the old list.
    if (Ptr<IStandard> s = selectedStandard()) {
        keepSource = s->Source();
        keepName = s->Name();
    }
    m_standards = standards;
    {
        // Clearing and refilling the box would otherwise change its index and refill the table
        // halfway through.
        const QSignalBlocker block(m_standardBox);
        m_standardBox->clear();
        for (const Ptr<IStandard>& s : m_standards) {
            m_standardBox->addItem(s->Name());
            m_standardBox->setItemData(m_standardBox->count() - 1, s->Source(), Qt::ToolTipRole);
        }
        // Falls back to the first standard, or to none for an empty list. The earlier choice is
        // found again by source and name, as the new list may hold other objects for the same
        // standards.
        int index = m_standards.isEmpty() ? -1 : 0;
        for (int i = 0; i < m_standards.size(); ++i)
            if (m_standards[i]->Source() == keepSource && m_standards[i]->Name() == keepName) index = i;
        m_standardBox->setCurrentIndex(index);
        m_standardBox->setEnabled(!m_standards.isEmpty());
        if (m_standards.isEmpty()) m_standardBox->setPlaceholderText(tr("(no standard)"));
    }
    // The box's signal was blocked, and the same index may now mean another standard, so the
    // values are filled here.
    fillValues();
}

Ptr<IStandard> LimitViewWidget::selectedStandard() const
{
    const int i = m_standardBox->currentIndex();
    return i >= 0 && i < m_standards.size() ? m_standards[i] : Ptr<IStandard>();
}

bool LimitViewWidget::selectStandard(const QString& source, const QString& name)
{
    for (int i = 0; i < m_standards.size(); ++i) {
        if (m_standards[i]->Source() == source && m_standards[i]->Name() == name) {
            m_standardBox->setCurrentIndex(i);
            // The box signals only a change of index; this also refreshes the values when the
            // standard was already selected.
            fillValues();
            return true;
        }
    }
    return false;
}

void LimitViewWidget::setLocked(bool locked)
{
    m_locked = locked;
    m_table->setEditTriggers(locked
            ? QAbstractItemView::NoEditTriggers
            : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Refilling updates the cells' editable flags, so the lock holds in the items as well as in
    // the edit triggers.
    fillValues();
}

// A label counts as visible only while its parents are too, so this is empty whenever the whole
// widget is hidden.
QString LimitViewWidget::message() const { return m_message->isVisible() ? m_message->text() : QString(); }

// Seven significant digits hide the noise of widening a float: 0.1f shows as 0.1, not
// 0.1000000015.
QString LimitViewWidget::limitText(float value) { return QString::number(double(value), 'g', 7); }

std::optional<double> LimitViewWidget::parseLimit(const QString& text)
{
    QString t = text.trimmed();
    // A comma is a decimal mark, not a thousands separator: "54,5" reads as 54.5 and "1,000" as 1.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38) return std::nullopt;
    return v;
}

Ptr<ILimit> LimitViewWidget::limitOf(const QString& key) const
{
    const Ptr<IStandard> standard = selectedStandard();
    if (!standard) return {};
    const Ptr<ILimitList> limits = standard->Limits();
    if (!limits) return {};
    const int32_t n = limits->Count();
    // The list counts from 1 to n. The first limit with the key wins; a null result means there is
    // none, which callers must check.
    for (int32_t i = 1; i <= n; ++i) {
        Ptr<ILimit> l = limits->Item(i);
        if (l && l->Key() == key) return l;
    }
    return {};
}

void LimitViewWidget::fillValues()
{
    for (int r = 0; r < m_table->rowCount(); ++r) fillRow(r);
}

void LimitViewWidget::fillRow(int r)
{
    if (r < 0 || r >= int(m_rows.size())) return;
    const Ptr<ILimit> limit = limitOf(m_rows[size_t(r)].key);
    m_filling = true;
    for (int c = ColUpper; c <= ColLower; ++c) {
        QTableWidgetItem* item = m_table->item(r, c);
        if (!item) continue;
        if (!limit) {
            // The shown standard has no limit of this key: nothing to edit.
            item->setText(QString());
            item->setFlags(Qt::NoItemFlags);
            item->setToolTip(selectedStandard() ? tr("The standard has no limit with this key") : QString());
            continue;
        }
        // HasValue is asked first, so an unset side shows as an empty cell and not as a number.
        item->setText(limit->HasValue(kWhich[c]) ? limitText(limit->Value(kWhich[c])) : QString());
        item->setToolTip(QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!m_locked) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
    }
    m_filling = false;
}

void LimitViewWidget::cellEdited(QTableWidgetItem* item)
{
    // Without this test, each cell that fillRow writes would come back here as an edit.
    if (m_filling || !item) return;
    const int r = item->row();
    const int c = item->column();
    if (c != ColUpper && c != ColLower) return;
    if (r < 0 || r >= int(m_rows.size())) return;
    const Ptr<ILimit> limit = limitOf(m_rows[size_t(r)].key);
    // The typed text is already in the cell, so the row is filled again to put the stored value
    // back.
    if (!limit || m_locked) {
        fillRow(r);
        return;
    }
    const QString text = item->text().trimmed();
    bool changed = false;
    // Emptying a cell removes that side of the limit; a side that was already unset counts as no
    // change.
    if (text.isEmpty()) {
        if (limit->HasValue(kWhich[c])) {
            limit->ClearValue(kWhich[c]);
            changed = true;
        }
        m_message->setVisible(false);
    } else if (const std::optional<double> v = parseLimit(text)) {
        // Narrowed before the comparison: 0.1 as a double differs from 0.1f, so typing the same
        // value again would otherwise count as a change.
        const float value = float(*v);
        if (!limit->HasValue(kWhich[c]) || limit->Value(kWhich[c]) != value) {
            limit->SetValue(kWhich[c], value);
            changed = true;
        }
        m_message->setVisible(false);
    } else {
        // The message quotes the text because the refill below replaces it in the cell. It stays
        // until a later edit is accepted.
        m_message->setText(tr("'%1' is not a number: the limit keeps its value.").arg(text));
        m_message->setVisible(true);
    }
    // Shows what the limit now holds: "54,50" turns into 54.5, and refused text gives way to the
    // old value.
    fillRow(r);
    // Runs last, so the handler finds both limit and table up to date, and only when a value
    // really changed.
    if (changed && onChanged) onChanged();
}
