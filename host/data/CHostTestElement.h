#pragma once

#include "HostElementBase.h"

// The element base of single and multi tests (see HostElementBase.h).
class HOSTDATA_EXPORT CHostTestElement final : public hostdata::HostElementBase<IHostTestElement> {
protected:
    QString className() const override { return QStringLiteral("CHostTestElement"); }
    Ptr<HostElementBase> newBase() override;
};
