#pragma once

#include "HostTypes.h"

class QTabBar;
class QToolBar;

// The language service (class CHostServices).
class QUORIN_INTERFACE_VISIBILITY IHostServices : public com::IUnknown {
public:
    COM_INTERFACE_ID("{EA66A0EB-4E62-4C61-81D8-B40818921890}")
    // A language id text ("20514::Module setup") in the current language, "%%1", "%%2" ... replaced
    // by params[0], params[1] ... A text that is not a language id text comes back as it is.
    virtual QString Translate(const QString& plugInId, const QString& text, const QVariantList& params = {}) = 0;
    // Replaces every caption (window title, labels, buttons, check boxes, group boxes, tabs, tool
    // tips, items) below root that holds a language id text by its translation.
    virtual void TranslateControls(const QString& plugInId, QWidget* root) = 0;
    virtual void TranslateTabStrip(const QString& plugInId, QTabBar* tabs) = 0;
    // Replaces the texts and tool tips of a toolbar's buttons that hold language id texts. A
    // language service that has none leaves the toolbar as it is.
    virtual void TranslateToolbar(const QString& plugInId, QToolBar* toolbar)
    {
        (void)plugInId;
        (void)toolbar;
    }
    // The host's current test sequence, or nullopt (Nothing).
    virtual std::optional<QList<Ptr<ITestElement>>> SequenceElements() = 0;
};

inline constexpr com::Guid CLSID_CHostServices = com::guid("{D7CCA76D-B795-11D3-BF79-0050DA3393D8}");
