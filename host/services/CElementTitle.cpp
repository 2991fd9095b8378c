/*
 * Makes captions through one provider function shared by every title object, or from the element's
 * own name when none is set.
 */
#include "CElementTitle.h"

#include "hostapi/IElementInfo.h"
#include "hostapi/ITestElement.h"

namespace {

CElementTitle::Provider& provider()
{
    static CElementTitle::Provider p;
    return p;
}

} // namespace

void CElementTitle::setProvider(Provider p) { provider() = std::move(p); }

QString CElementTitle::defaultTitle(const Ptr<ITestElement>& element)
{
    if (!element) return {};
    const Ptr<IElementInfo> info = element->Info();
    return info ? info->Name() : QString();
}

bool CElementTitle::Title(const Ptr<ITestElement>& element, QString& caption)
{
    // A set provider also receives null elements; an empty caption makes the result false.
    const QString text = provider() ? provider()(element) : defaultTitle(element);
    caption = text;
    return !text.isEmpty();
}
