#pragma once

#include "hostapi/ILoadContext.h"

#include <QString>
#include <vector>

// The load context of one document load: the stack of plug-in data blocks being read. Blocks nest
// (a result's block holds a module setup's block); ending a block also ends the blocks opened
// inside it that were left open.
class CLoadContext : public com::Object<ILoadContext> {
public:
    static inline const QString Source = QStringLiteral("Quorin.LoadContext");

    int32_t BeginPlugInData(const QString& plugInId, const QString& version) override;
    // Raises 5 for a cookie that this context did not give or that was ended already.
    void EndPlugInData(int32_t cookie) override;
    QString PlugInDataVersion(const QString& plugInId) override;

    int depth() const { return int(m_open.size()); }

private:
    struct Block {
        int32_t cookie;
        QString plugInId;
        QString version;
    };
    std::vector<Block> m_open;
    int32_t m_nextCookie = 1;
};
