#pragma once

// Shared helpers of the instrument library's tests.

#include "hostapi/IHostServices.h"
#include "hostapi/ITestElement.h"
#include "platform/ClassRegistry.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace vtitest {

// A language service for test binaries that run without the host's own: the English default of a
// language id text with %%1, %%2 ... filled in; captions below a window translated alike.
class EnglishLanguageService : public com::Object<IHostServices> {
public:
    static QString english(const QString& text, const QVariantList& params)
    {
        static const QRegularExpression lid(QStringLiteral("^\\d+::"));
        QString t = text;
        const auto m = lid.match(t);
        if (m.hasMatch()) t.remove(0, m.capturedLength());
        for (qsizetype i = params.size(); i >= 1; --i) {
            const QVariant& p = params[i - 1];
            if (!p.isValid()) continue;
            t.replace(QStringLiteral("%%") + QString::number(i), p.toString());
        }
        return t;
    }
    QString Translate(const QString&, const QString& text, const QVariantList& params) override { return english(text, params); }
    void TranslateControls(const QString&, QWidget* root) override
    {
        if (!root) return;
        root->setWindowTitle(english(root->windowTitle(), {}));
        for (QLabel* l : root->findChildren<QLabel*>()) l->setText(english(l->text(), {}));
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) b->setText(english(b->text(), {}));
        for (QGroupBox* g : root->findChildren<QGroupBox*>()) g->setTitle(english(g->title(), {}));
    }
    void TranslateTabStrip(const QString&, QTabBar*) override {}
    std::optional<QList<Ptr<ITestElement>>> SequenceElements() override { return std::nullopt; }
};

// Makes sure a language service can be created: the host's when it is there, else the one above.
inline void ensureLanguageService()
{
    try {
        (void)com::ClassRegistry::create(CLSID_CHostServices);
    } catch (const com::Error&) {
        com::ClassRegistry::registerLocal(
            com::classEntry<EnglishLanguageService>(CLSID_CHostServices, QStringLiteral("QuorinVtiTest.CHostServices")));
    }
}

} // namespace vtitest
