/*
 * Replaces language id texts by the texts of a language table, one at a time or across a whole
 * tree of widgets. LanguageTable::split tells whether a text carries an id; tr() then looks the id
 * up in table(), which reloads the file first when its path, time or size differs. The file choice
 * and the current sequence are shared by all service objects, while each object keeps its own
 * loaded table. A counter of event loop passes and a counter of file choices decide when a look at
 * the file may be skipped.
 */
#include "CHostServices.h"

#include "hostapi/ITestElement.h"
#include "platform/Registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMutex>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>
#include <atomic>

namespace {

// Guards g_languageFile only; the choice counter is atomic and is read without it.
QMutex g_mutex;
QString g_languageFile;
// Moves with every setLanguageFile: a language chosen in code counts at once.
std::atomic<quint64> g_languageChoice {0};

// Passes of the user-interface thread's event loop, counted only while a translation waits for
// the next one: the language file is looked for once per pass, not once per text.
quint64 g_pass = 0;
// The application whose queued call has yet to run, or null when none is queued.
QCoreApplication* g_passPostedTo = nullptr;

// The current pass, or nullopt where passes are not counted (no application, another thread):
// there every translation looks for the file.
std::optional<quint64> eventLoopPass()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return std::nullopt;
    // One queued call serves a whole pass: fifty texts translated in it post the call once and all
    // see the same number. Comparing with the application, rather than keeping a flag, lets a new
    // application object post its own call.
    if (g_passPostedTo != app) {
        g_passPostedTo = app;
        QMetaObject::invokeMethod(
            app,
            [] {
                // Runs when the loop next handles posted events: the new number makes the next
                // translation look at the file again, and the cleared pointer lets it queue
                // another call.
                ++g_pass;
                g_passPostedTo = nullptr;
            },
            Qt::QueuedConnection);
    }
    return g_pass;
}
// Nullopt means no sequence, which differs from a sequence without elements.
std::optional<QList<Ptr<ITestElement>>>& currentSequence()
{
    static std::optional<QList<Ptr<ITestElement>>> sequence;
    return sequence;
}

} // namespace

void CHostServices::setCurrentSequence(std::optional<QList<Ptr<ITestElement>>> elements) { currentSequence() = std::move(elements); }

std::optional<QList<Ptr<ITestElement>>> CHostServices::SequenceElements() { return currentSequence(); }

void CHostServices::setLanguageFile(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_languageFile = path;
    ++g_languageChoice;
}

QString CHostServices::languageFile()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_languageFile.isEmpty()) return g_languageFile;
    }
    const QString env = qEnvironmentVariable("QUORIN_LANGUAGE");
    if (!env.isEmpty()) return env;
    const std::optional<QVariant> v = platform::Registry::value(platform::HKEY_LOCAL_MACHINE, LanguageKey, LanguageValue);
    return v ? v->toString() : QString();
}

const LanguageTable& CHostServices::table()
{
    // Asking the registry and the file system for every text cost more than the translation.
    const std::optional<quint64> pass = eventLoopPass();
    // Read before the path. If setLanguageFile runs in between, the new file is loaded under the
    // old count and the next call merely looks again; read afterwards, the new count could be kept
    // with the old path and hide the change.
    const quint64 choice = g_languageChoice.load();
    // Without a pass number the test fails, so such calls look at the file each time.
    if (pass && m_checkedPass == pass && m_checkedChoice == choice) return m_table;
    m_checkedPass = pass;
    m_checkedChoice = choice;
    const QString path = languageFile();
    const QFileInfo info(path);
    // With no path these equal the members' initial values, so the default language loads nothing.
    const QDateTime modified = path.isEmpty() ? QDateTime() : info.lastModified();
    const qint64 size = path.isEmpty() ? -1 : info.size();
    // Size is compared too, as a file rewritten with the same time stamp would otherwise go
    // unseen.
    if (path != m_loadedPath || modified != m_loadedModified || size != m_loadedSize) {
        // Starting from an empty table keeps no text of the previous file, also when the path was
        // cleared.
        m_table = LanguageTable();
        if (!path.isEmpty()) m_table.load(path);
        m_loadedPath = path;
        m_loadedModified = modified;
        m_loadedSize = size;
    }
    return m_table;
}

QStringList CHostServices::languageProblems() { return table().problems(); }

QString CHostServices::tr(const QString& plugInId, const QString& text)
{
    const std::optional<LanguageTable::IdText> idText = LanguageTable::split(text);
    if (!idText) return text;
    // An id the table does not know falls back to the default text carried beside it.
    return table().lookup(plugInId, idText->id).value_or(idText->defaultText);
}

QString CHostServices::Translate(const QString& plugInId, const QString& text, const QVariantList& params)
{
    // A text without an id comes back untouched: its params are not filled in even if it holds
    // "%%1".
    if (!LanguageTable::split(text)) return text;
    return LanguageTable::fill(tr(plugInId, text), params);
}

void CHostServices::TranslateTabStrip(const QString& plugInId, QTabBar* tabs)
{
    if (!tabs) return;
    for (int i = 0; i < tabs->count(); ++i) {
        if (LanguageTable::split(tabs->tabText(i))) tabs->setTabText(i, tr(plugInId, tabs->tabText(i)));
        if (LanguageTable::split(tabs->tabToolTip(i))) tabs->setTabToolTip(i, tr(plugInId, tabs->tabToolTip(i)));
    }
}

void CHostServices::TranslateToolbar(const QString& plugInId, QToolBar* toolbar)
{
    if (!toolbar) return;
    for (QAction* a : toolbar->actions()) {
        // An action with no tool tip of its own reports one made from its text, so the text goes
        // first and the tip is read afterwards.
        if (LanguageTable::split(a->text())) a->setText(tr(plugInId, a->text()));
        if (LanguageTable::split(a->toolTip())) a->setToolTip(tr(plugInId, a->toolTip()));
    }
}

// Translates the item's columns, then its children by recursion, so one call covers the whole
// branch.
void CHostServices::translateItem(const QString& plugInId, QTreeWidgetItem* item)
{
    for (int c = 0; c < item->columnCount(); ++c) {
        if (LanguageTable::split(item->text(c))) item->setText(c, tr(plugInId, item->text(c)));
        if (LanguageTable::split(item->toolTip(c))) item->setToolTip(c, tr(plugInId, item->toolTip(c)));
    }
    for (int i = 0; i < item->childCount(); ++i) translateItem(plugInId, item->child(i));
}

void CHostServices::TranslateControls(const QString& plugInId, QWidget* root)
{
    if (!root) return;
    // A window that loads sees the language as it is now.
    m_checkedPass.reset();
    // findChildren descends through all levels but leaves out root itself.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    // Only texts that are language id texts change: setting an unchanged text is skipped so that
    // no change signal fires for it.
    auto update = [&](const QString& current, const auto& set) {
        if (!LanguageTable::split(current)) return;
        set(tr(plugInId, current));
    };
    for (QWidget* w : widgets) {
        update(w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
        update(w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
        update(w->statusTip(), [w](const QString& t) { w->setStatusTip(t); });
        update(w->whatsThis(), [w](const QString& t) { w->setWhatsThis(t); });
        for (QAction* a : w->actions()) {
            update(a->text(), [a](const QString& t) { a->setText(t); });
            update(a->toolTip(), [a](const QString& t) { a->setToolTip(t); });
        }
        // qobject_cast also matches derived classes, so QAbstractButton covers check boxes and
        // radio buttons; the first matching branch is the only one taken.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            update(label->text(), [label](const QString& t) { label->setText(t); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            update(button->text(), [button](const QString& t) { button->setText(t); });
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            update(box->title(), [box](const QString& t) { box->setTitle(t); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            update(edit->text(), [edit](const QString& t) { edit->setText(t); });
            update(edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                update(tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
                update(tabs->tabToolTip(i), [tabs, i](const QString& t) { tabs->setTabToolTip(i, t); });
            }
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // The bar of a tab widget gets its texts from the widget.
            if (!qobject_cast<QTabWidget*>(bar->parentWidget())) TranslateTabStrip(plugInId, bar);
        } else if (auto* toolBox = qobject_cast<QToolBox*>(w)) {
            for (int i = 0; i < toolBox->count(); ++i)
                update(toolBox->itemText(i), [toolBox, i](const QString& t) { toolBox->setItemText(i, t); });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) update(combo->itemText(i), [combo, i](const QString& t) { combo->setItemText(i, t); });
            // The edit field may hold text that is no item's.
            if (combo->isEditable()) update(combo->currentText(), [combo](const QString& t) { combo->setEditText(t); });
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // The header is not among the top level items.
            if (QTreeWidgetItem* header = tree->headerItem()) translateItem(plugInId, header);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) translateItem(plugInId, tree->topLevelItem(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                update(item->text(), [item](const QString& t) { item->setText(t); });
                update(item->toolTip(), [item](const QString& t) { item->setToolTip(t); });
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            // Header and cell items are null where none was set.
            for (int c = 0; c < table->columnCount(); ++c)
                if (QTableWidgetItem* h = table->horizontalHeaderItem(c)) update(h->text(), [h](const QString& t) { h->setText(t); });
            for (int r = 0; r < table->rowCount(); ++r) {
                if (QTableWidgetItem* h = table->verticalHeaderItem(r)) update(h->text(), [h](const QString& t) { h->setText(t); });
                for (int c = 0; c < table->columnCount(); ++c)
                    if (QTableWidgetItem* item = table->item(r, c)) update(item->text(), [item](const QString& t) { item->setText(t); });
            }
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            // The menu's entries are its actions, already handled above.
            update(menu->title(), [menu](const QString& t) { menu->setTitle(t); });
        }
    }
}
