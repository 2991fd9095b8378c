#pragma once

#include "EditorFixtures.h"

#include "host/controls/XItemCollEdit.h"
#include "quorinORV480/modsetup/TwipsGeometry.h"
#include "quorinORV480/modsetup/XModuleClass.h"
#include "quorinORV480/modsetup/XModuleSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace edfix {

// Edits a table cell as a person does: click it, F2, type over the text, Enter. Nothing is typed
// when no editor opens (a read-only or disabled table).
inline void typeIntoCell(QTableWidget* table, QTableWidgetItem* cell, const QString& text)
{
    const QRect r = table->visualItemRect(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible()) editor = open;
    if (!editor) return;
    editor->selectAll();
    // Nothing typed over the selection clears the cell.
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    else QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the typed text after the key, from its event queue.
    QApplication::processEvents();
}

// Drives a module setup editor as a person does: clicks on the toolbar, the tree, the group box
// and the class options, typing into the leads box and the information table.
class EditorDriver {
public:
    explicit EditorDriver(XModuleSetup* editor) : m_editor(editor) { }

    void show(int widthTwips = 9000, int heightTwips = 6000)
    {
        QWidget* form = m_editor->form();
        const QRect at = twips::rect(form);
        twips::place(form, at.left(), at.top(), widthTwips, heightTwips);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    void click(const QString& key)
    {
        QAction* action = m_editor->button(key);
        ASSERT_TRUE(action) << key.toStdString();
        QWidget* w = m_editor->toolbar()->widgetForAction(action);
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }

    // Clicks the node whose text is name (the first one, in display order).
    void select(const QString& name)
    {
        QTreeWidget* tree = m_editor->tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        tree->scrollToItem(found.first());
        const QRect r = tree->visualItemRect(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(tree->currentItem(), found.first());
    }

    void toggleGroup() { QTest::mouseClick(m_editor->groupBox(), Qt::LeftButton, {}, QPoint(6, m_editor->groupBox()->height() / 2)); }

    // Replaces the leads box's text by typing; the box then loses the focus.
    void typeLeads(const QString& text)
    {
        QLineEdit* box = m_editor->leadsBox();
        QTest::mouseClick(box, Qt::LeftButton);
        box->setFocus();
        box->selectAll();
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        else QTest::keyClicks(box, text);
    }

    void leaveLeads() { m_editor->tree()->setFocus(); }

    void chooseClass(int optionIndex) { QTest::mouseClick(m_editor->classSelector()->option(optionIndex), Qt::LeftButton); }

    // Types a value into the information table's row (0-based), as a person does.
    void typeInfo(int row, const QString& text)
    {
        auto* table = static_cast<QTableWidget*>(m_editor->infoEditor()->Widget());
        QTableWidgetItem* cell = table->item(row, XItemCollEdit::ColValue);
        ASSERT_TRUE(cell);
        typeIntoCell(table, cell, text);
    }

    // The texts of the tree in display order, members indented: "a |G [x y] |b".
    QString treeText() const
    {
        QStringList parts;
        QTreeWidget* tree = m_editor->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            QString part = top->text(0);
            if (top->childCount() > 0) {
                QStringList members;
                for (int j = 0; j < top->childCount(); ++j) members << top->child(j)->text(0);
                part += QStringLiteral(" [") + members.join(QLatin1Char(' ')) + QLatin1Char(']');
            }
            parts << part;
        }
        return parts.join(QStringLiteral(" | "));
    }

    QString selectedText() const
    {
        QTreeWidgetItem* item = m_editor->tree()->currentItem();
        return item ? item->text(0) : QStringLiteral("<none>");
    }

    // Which of "add delete up down" are enabled, e.g. "add delete down".
    QString enabledButtons() const
    {
        QStringList on;
        for (const char* key : {"add", "delete", "up", "down"})
            if (m_editor->button(QString::fromLatin1(key))->isEnabled() && m_editor->toolbar()->isEnabled()) on << QString::fromLatin1(key);
        return on.join(QLatin1Char(' '));
    }

private:
    XModuleSetup* m_editor;
};

} // namespace edfix
