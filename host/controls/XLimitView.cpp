/*
 * Connects the limit editor's widget to a limit data object: the data's standards fill the
 * widget's chooser, and edits come back through onChanged to the callback as "Change". Rows are
 * added by the caller and live in the widget, so Refresh() reloads only the standards. Most calls
 * go through requireWidget() and raise ObjectNotSet once the window is destroyed; hWnd(),
 * Visible() and SetFocus() tolerate a missing window.
 */
#include "XLimitView.h"

#include "LimitViewWidget.h"
#include "hostapi/ICallBack.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"

#include <QTableWidget>

namespace {
const QString kLimitViewSource = QStringLiteral("QuorinView.XLimitView");

} // namespace

XLimitView::XLimitView() : m_widget(new LimitViewWidget)
{
    m_widget->onChanged = [this] { notifyChange(); };
}

XLimitView::~XLimitView()
{
    // A widget that no dialog took in is ours to delete.
    if (m_widget && !m_widget->parentWidget()) delete m_widget.data();
    else if (m_widget) m_widget->onChanged = nullptr;
}

LimitViewWidget* XLimitView::requireWidget()
{
    if (!m_widget) com::raise(com::vberr::ObjectNotSet, kLimitViewSource, QStringLiteral("The limit editor's window was destroyed"));
    return m_widget;
}

void XLimitView::Clear() { requireWidget()->clearRows(); }

void XLimitView::SetLimitData(const Ptr<ILimitData>& limitData)
{
    // Data that is the bound owner itself is remembered as a flag, not in m_limitData, so the view
    // holds no counted reference to its own owner through that member. The owner has to be bound
    // before this call to be recognised.
    m_showsOwner = limitData && m_owner && limitData.get() == m_owner;
    m_limitData = m_showsOwner ? Ptr<ILimitData>() : limitData;
    Refresh();
}

Ptr<ILimitData> XLimitView::LimitData()
{
    if (m_showsOwner) return Ptr<ILimitData>(m_owner);
    return m_limitData;
}

void XLimitView::BindOwner(ILimitData* owner)
{
    m_owner = owner;
    // If the owner was the data shown, LimitData() gives null from here on. The chooser keeps its
    // standards until the next Refresh().
    if (!owner) m_showsOwner = false;
}

void XLimitView::AddRow(const QString& key, const QString& caption, const QString& unit, const QString& extra)
{
    requireWidget()->addRow({key, caption, unit, extra});
}

int32_t XLimitView::RowCount() { return int32_t(requireWidget()->rows().size()); }

QString XLimitView::RowKey(int32_t row)
{
    const auto& rows = requireWidget()->rows();
    // Rows count from 1: with three rows, row 3 reads rows[2], while 0 and 4 give an empty text
    // instead of an error. RowCaption() and RowUnit() keep the same rule.
    return row >= 1 && row <= int32_t(rows.size()) ? rows[size_t(row - 1)].key : QString();
}

QString XLimitView::RowCaption(int32_t row)
{
    const auto& rows = requireWidget()->rows();
    return row >= 1 && row <= int32_t(rows.size()) ? rows[size_t(row - 1)].caption : QString();
}

QString XLimitView::RowUnit(int32_t row)
{
    const auto& rows = requireWidget()->rows();
    return row >= 1 && row <= int32_t(rows.size()) ? rows[size_t(row - 1)].unit : QString();
}

Ptr<IStandard> XLimitView::SelectedStandard() { return requireWidget()->selectedStandard(); }

bool XLimitView::SelectStandard(const QString& source, const QString& name) { return requireWidget()->selectStandard(source, name); }

QWidget* XLimitView::hWnd() { return m_widget; }

bool XLimitView::Visible() { return m_widget && m_widget->isVisible(); }

void XLimitView::setVisible(bool visible) { requireWidget()->setVisible(visible); }

void XLimitView::setLocked(bool locked)
{
    // Stored first, so the flag changes even when the missing window makes the next call raise.
    m_locked = locked;
    requireWidget()->setLocked(locked);
}

void XLimitView::Initialize(const QVariant& data) { SetLimitData(com::objectAs<ILimitData>(data)); }

void XLimitView::Refresh()
{
    LimitViewWidget* w = requireWidget();
    // Stays empty without data or without standards, which then empties the chooser too.
    QList<Ptr<IStandard>> standards;
    if (const Ptr<ILimitData> data = LimitData()) {
        if (const Ptr<IStandards> all = data->Standards()) {
            const int32_t n = all->Count();
            for (int32_t i = 1; i <= n; ++i)
                if (Ptr<IStandard> s = all->Item(i, QString(), QString())) standards << s;
        }
    }
    w->setStandards(standards);
}

void XLimitView::SetFocus()
{
    if (m_widget) m_widget->table()->setFocus();
}

void XLimitView::notifyChange()
{
    // Without a callback the edit still stands; it is just not announced.
    if (m_callBack) m_callBack->Notify(QStringLiteral("Change"), {});
}
