#pragma once

#include "LanguageTable.h"
#include "hostapi/IHostServices.h"
#include "platform/PlatformExport.h"

#include <QDateTime>
#include <optional>

class QTreeWidgetItem;

// The language service. The current language is a language table file (LanguageTable.h): the file
// set by setLanguageFile, else the one named by the environment variable QUORIN_LANGUAGE, else the
// registry value "Language file" of HKEY_LOCAL_MACHINE\Software\Kelvra\quorin\Vendrel\System;
// without one, the language is the default (English) text of each language id text. The table is
// read again when its file changes. Which file, and whether it changed, is looked up when a window
// loads (TranslateControls), when setLanguageFile chose another, and otherwise once per pass of the
// event loop, not once per text.
class PLATFORM_EXPORT CHostServices : public com::Object<IHostServices> {
public:
    static inline const QString LanguageKey = QStringLiteral("Software\\Kelvra\\quorin\\Vendrel\\System");
    static inline const QString LanguageValue = QStringLiteral("Language file");

    QString Translate(const QString& plugInId, const QString& text, const QVariantList& params = {}) override;
    // Window titles, tool tips, status tips and What's This texts of every widget; texts of labels,
    // buttons, check boxes, group boxes, line edits (text and placeholder), tab widgets and tab bars,
    // tool boxes, combo boxes, tree, list and table widgets (items and headers) and of the widgets'
    // actions and menus.
    void TranslateControls(const QString& plugInId, QWidget* root) override;
    void TranslateTabStrip(const QString& plugInId, QTabBar* tabs) override;
    // Texts and tool tips of the toolbar's actions (its buttons).
    void TranslateToolbar(const QString& plugInId, QToolBar* toolbar) override;
    std::optional<QList<Ptr<ITestElement>>> SequenceElements() override;

    // The host program's current sequence (nullopt for none). Clear it before the libraries of its
    // elements are unloaded.
    static void setCurrentSequence(std::optional<QList<Ptr<ITestElement>>> elements);
    // Chooses the language table file for every language service of the process; empty goes back
    // to the environment variable and the registry.
    static void setLanguageFile(const QString& path);
    // The file of the current language (empty for the default language).
    static QString languageFile();
    // What was wrong in the current language table file (lines skipped, file unreadable).
    QStringList languageProblems();

private:
    const LanguageTable& table();
    QString tr(const QString& plugInId, const QString& text);
    void translateItem(const QString& plugInId, QTreeWidgetItem* item);

    LanguageTable m_table;
    // The pass of the event loop in which the file was last looked up (see CHostServices.cpp),
    // and the setLanguageFile choice it saw.
    std::optional<quint64> m_checkedPass;
    quint64 m_checkedChoice = 0;
    QString m_loadedPath;
    QDateTime m_loadedModified;
    qint64 m_loadedSize = -1;
};
