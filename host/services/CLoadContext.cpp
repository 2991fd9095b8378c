/*
 * Keeps the open plug-in data blocks as a stack, found by cookie or by plug-in id.
 */
#include "CLoadContext.h"

#include <algorithm>

int32_t CLoadContext::BeginPlugInData(const QString& plugInId, const QString& version)
{
    const int32_t cookie = m_nextCookie++;
    m_open.push_back({cookie, plugInId, version});
    return cookie;
}

void CLoadContext::EndPlugInData(int32_t cookie)
{
    const auto it = std::find_if(m_open.begin(), m_open.end(), [cookie](const Block& b) { return b.cookie == cookie; });
    if (it == m_open.end())
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("No plug-in data block is open with cookie %1").arg(cookie));
    // Blocks opened later go too: with 1, 2 and 3 open, ending 2 leaves only 1.
    m_open.erase(it, m_open.end());
}

QString CLoadContext::PlugInDataVersion(const QString& plugInId)
{
    // Newest first, so a nested block of the same plug-in wins.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if (it->plugInId == plugInId) return it->version;
    return {};
}
