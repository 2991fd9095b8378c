/*
 * Reads and writes the values of one open registry key, kept as a root, a path and a handle
 * number. OpenKey must find the key before GetValue or SetValue will work; both raise an error
 * while the handle is 0. Each access passes the root and path to platform::Registry again, so
 * closing only forgets them.
 */
#include "CRegistry.h"

#include "HostErrorTexts.h"
#include "platform/Registry.h"
#include "platform/Vb.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<int32_t> g_nextHandle {1};

[[noreturn]] void registryFail(int32_t number, const QString& detail)
{
    com::raise(number, CRegistry::Source, QStringLiteral("%1: %2").arg(HostErrorTexts::text(number), detail));
}

bool isRoot(int32_t root)
{
    // As int32_t the roots are negative, so the range is compared unsigned: -2147483647 is
    // 0x80000001.
    const uint32_t r = uint32_t(root);
    return r >= 0x80000000u && r <= 0x80000003u;
}

} // namespace

void CRegistry::OpenKey(int32_t root, const QString& key)
{
    // Closing first means that a bad root or an absent key leaves nothing open, not the earlier
    // key.
    CloseKey();
    if (!isRoot(root))
        registryFail(REG_E_FAILED, QStringLiteral("0x%1 is not a registry root").arg(QString::number(uint32_t(root), 16).toUpper()));
    // Opening only reads: a key that does not exist leaves the object closed (IsOpen 0), and the
    // caller decides what that means. Keys are made by registration.
    if (!platform::Registry::keyExists(root, key)) return;
    m_root = root;
    m_key = key;
    // Handles stay positive: after 2^31 openings the numbering starts again at 1.
    int32_t handle = g_nextHandle.fetch_add(1);
    // The counter wraps from 2147483647 to -2147483648; the opening that draws the negative number
    // takes 1 and leaves 2 for the next, since 0 means closed.
    if (handle <= 0) {
        g_nextHandle = 2;
        handle = 1;
    }
    m_handle = handle;
}

int32_t CRegistry::IsOpen() { return m_handle; }

void CRegistry::requireOpen() const
{
    if (m_handle == 0) com::raise(REG_E_NOTOPEN, Source, HostErrorTexts::text(REG_E_NOTOPEN));
}

QVariant CRegistry::GetValue(const QString& name)
{
    requireOpen();
    const std::optional<QVariant> value = platform::Registry::value(m_root, m_key, name);
    if (!value) registryFail(REG_E_NOVALUE, QStringLiteral("%1\\%2, value '%3'").arg(platform::Registry::rootName(m_root), m_key, name));
    return *value;
}

void CRegistry::SetValue(const QString& name, const QVariant& value)
{
    requireOpen();
    QVariant stored;
    if (value.metaType().id() == QMetaType::Bool) {
        stored = int(value.toBool() ? -1 : 0);
    } else if (value.metaType().id() == QMetaType::QString) {
        stored = value.toString();
    } else if (vb::isNumberVariant(value)) {
        const double d = value.toDouble();
        // NaN fails the first test, as it equals nothing, and infinity the range; 2.5 is refused,
        // 3.0 is stored as 3.
        if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
            registryFail(REG_E_FAILED, QStringLiteral("%1 is not a 32-bit whole number").arg(value.toString()));
        stored = int(d);
    } else {
        registryFail(REG_E_FAILED,
            QStringLiteral("a value of type %1 cannot be stored")
                .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "Empty")));
    }
    if (!platform::Registry::setValue(m_root, m_key, name, stored))
        registryFail(REG_E_FAILED, QStringLiteral("the value '%1' could not be written to %2").arg(name, platform::Registry::filePath()));
}

void CRegistry::CloseKey()
{
    m_handle = 0;
    m_root = 0;
    m_key.clear();
}
