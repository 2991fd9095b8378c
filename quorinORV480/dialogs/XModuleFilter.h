#pragma once

#include "platform/Com.h"

#include <QWidget>
#include <functional>

class CModuleFilter;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolBar;

// The module filter editor: the criteria of a test group's module filter in a grid (filter icon,
// information item name, value), edited in place through a text field laid over a cell, with a
// toolbar to add and delete criteria. Every keystroke goes straight into the bound filter.
//
// Grid rows are numbered as the filter's slots: row 0 is the header, row i shows item i.
class XModuleFilter : public QWidget {
public:
    explicit XModuleFilter(QWidget* parent = nullptr);
    ~XModuleFilter() override;

    bool Locked() const { return m_locked; }
    void setLocked(bool locked);
    // Binds the filter (Nothing unbinds) and fills the grid.
    void Initialize(const com::Ptr<CModuleFilter>& filter);
    void InitLng();
    // Closes the editor and switches the highlight off, as losing the focus does.
    void LostFocus();

    // Raised after every write of typed text into the filter and after every deletion.
    std::function<void()> onChange;
    // Raised when the control itself receives the focus, with how it came (Tab, Shift+Tab, a click).
    std::function<void(Qt::FocusReason)> onFocus;

    // For the container and the tests.
    com::Ptr<CModuleFilter> filter() const { return m_filter; }
    QTableWidget* grid() const { return m_grid; }
    QLineEdit* editor() const { return m_edit; }
    QAction* addButton() const { return m_add; }
    QAction* deleteButton() const { return m_delete; }
    // The grid's row count including the header row.
    int rows() const;
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editCol; }
    bool highlight() const { return m_highlight; }
    // The selected rows, anchor and end (grid numbering).
    int currentRow() const { return m_row; }
    int selectionEndRow() const { return m_rowSel; }
    // The cell's text (grid numbering).
    QString cellText(int row, int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void EditCell(int row, int column);
    void PlaceEditor(int row, int column);
    void UpdateToolbarButtons();
    void AddFilterRow();
    void DeleteSelectedRows();
    void OnToolbarButton(const QString& key);

    void onEditorChanged();
    bool onEditorKey(int key);
    void onGridPress(int row, int column, bool shift);
    void onGridClick(int row, int column);
    void onFocusLeft();
    void setCellText(int row, int column, const QString& text);
    void setIcon(int row, Qt::Alignment alignment);
    void showHighlight();
    void setRowCount(int rows);
    void layoutChildren();
    // Grid row and column of a point on the grid's viewport (row 0 for the header).
    bool cellAt(QObject* watched, const QPoint& pos, int& row, int& column) const;

    com::Ptr<CModuleFilter> m_filter;
    QFrame* m_frame;
    QLabel* m_title;
    QToolBar* m_toolbar;
    QAction* m_add;
    QAction* m_delete;
    QTableWidget* m_grid;
    QLineEdit* m_edit;
    bool m_locked = false;
    bool m_busy = false;
    bool m_highlight = false;
    QString m_savedText;
    int m_editRow = 0;
    int m_editCol = 0;
    int m_row = 0;
    int m_rowSel = 0;
    int m_pressRow = -1;
    int m_pressCol = -1;
};
