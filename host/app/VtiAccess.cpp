#include "VtiAccess.h"

#include "platform/ClassFactory.h"
#include "platform/ClassRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace vtiaccess {

com::Unknown createClass(const com::Guid& clsid, const QString& command)
{
    try {
        return com::ClassRegistry::create(clsid);
    } catch (const com::Error&) {
    }
    static QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/QuorinORV480vti")));
    if (!library.isLoaded() && !library.load())
        com::raise(com::REGDB_E_CLASSNOTREG, command,
            QStringLiteral("The instrument library is neither registered nor found: %1").arg(library.errorString()));
    using GetClassObject = com::HRESULT (*)(const com::Guid&, const com::Guid&, void**);
    auto get = reinterpret_cast<GetClassObject>(library.resolve("DllGetClassObject"));
    void* raw = nullptr;
    if (!get || get(clsid, com::IClassFactory::iid, &raw) != com::S_OK || !raw)
        com::raise(
            com::CLASS_E_CLASSNOTAVAILABLE, command, QStringLiteral("The instrument library does not serve %1").arg(clsid.toString()));
    auto factory = com::Ptr<com::IClassFactory>::attach(static_cast<com::IClassFactory*>(raw));
    void* object = nullptr;
    if (factory->CreateInstance(nullptr, com::IUnknown::iid, &object) != com::S_OK || !object)
        com::raise(com::E_FAIL, command, QStringLiteral("The instrument library failed to create %1").arg(clsid.toString()));
    return com::Unknown::attach(static_cast<com::IUnknown*>(object));
}

QString terminalText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) continue; // CR LF is a line break
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        if (c == u'\n' || !control) out += QChar(c);
        else out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace vtiaccess
