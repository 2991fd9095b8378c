#pragma once

#include "XModuleSetup.h"

class QFrame;

// The module setup editor as the test-group dialog's patient-lead override panel shows it: the
// same tree, details and edit operations, in fixed places inside an outer frame (no title, no
// layout on resize), with the name labels placed for that frame. Making a group leaves the setup's
// information template alone.
class XPLCModuleSetup : public XModuleSetup {
    Q_OBJECT
public:
    XPLCModuleSetup();

    // The override panel has no title.
    QString Caption() const override { return {}; }
    void setCaption(const QString&) override { }

protected:
    void layoutControls() override { }
    NameLabelPlaces nameLabelPlaces() const override;
    bool keepsTemplateSnapshot() const override { return false; }

private:
    QFrame* m_fullBorder = nullptr;
};
