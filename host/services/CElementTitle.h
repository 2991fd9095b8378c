#pragma once

#include "hostapi/IElementTitle.h"
#include "platform/PlatformExport.h"

#include <functional>

// The element title object. The caption is the element's name (Info().Name()) unless the host
// program sets a provider of its own.
class PLATFORM_EXPORT CElementTitle : public com::Object<IElementTitle> {
public:
    using Provider = std::function<QString(const Ptr<ITestElement>& element)>;

    // True when the element has a caption.
    bool Title(const Ptr<ITestElement>& element, QString& caption) override;

    // Replaces how captions are made for every element title object; an empty provider goes back
    // to the element's name.
    static void setProvider(Provider provider);
    static QString defaultTitle(const Ptr<ITestElement>& element);
};
