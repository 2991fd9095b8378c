#pragma once

#include <QTreeWidget>
#include <vector>

// The settings tree of the configuration dialogs: fixed rows addressed by their index (the tree's
// pre-order), each with a picture key, a value (1 checked or selected, 0 not), an option's stored
// value and a grayed look. Column 0 holds picture and caption, column 1 a row's number.
class SettingsTree : public QTreeWidget {
public:
    explicit SettingsTree(QWidget* parent = nullptr);

    // Appends a row under the row parent (-1 for the top level) and returns its index. An option
    // row's stored value is its place among its siblings. A row may be drawn under another row
    // than its own (shownUnder): options of a group row that is never shown stay visible that way.
    int addRow(int parent, const QString& caption, const QString& fixedPicture = {}, bool option = false, int shownUnder = -2);
    int count() const { return int(m_rows.size()); }
    QTreeWidgetItem* row(int index) const;
    int rowIndex(const QTreeWidgetItem* item) const;

    bool shown(int index) const;
    void setShown(int index, bool shown);
    QString picture(int index) const;
    int value(int index) const;
    int data(int index) const;
    bool grayed(int index) const;
    // Picture by key, caption colour (the system's grayed-text colour or black) and value.
    void setLook(int index, const QString& key, bool grayed, bool on);
    // Selects the child of the group row whose stored value is value ("opt:on"), the others
    // "opt:off"; gray adds ":gray" and the grayed caption.
    void selectOption(int groupRow, int value, bool gray);
    // The rectangle of the row's number cell in the viewport, after rows shown or hidden.
    QRect numberCell(int index);
    // The width in pixels the tree needs to show every shown row's caption whole beside the
    // number column, with its frame and a vertical scroll bar.
    int widthForCaptions() const;

private:
    std::vector<QTreeWidgetItem*> m_rows;
    std::vector<int> m_parents;
};
