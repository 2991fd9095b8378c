#include "CStandard.h"

#include "CLimitList.h"
#include "StandardsSnapshot.h"
#include "hostapi/ILimit.h"
#include "platform/Vb.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<quint64> g_identityChanges {0};

// The key of the d.c. part of a composite key ("::BF" -> "::BF_DC", "::BF_TOT" -> "::BF_DCTOT");
// empty for a key of one part of the current.
QString directPartKey(const QString& key)
{
    for (const char* part : {"_AC", "_DC", "_ACTOT", "_DCTOT"})
        if (key.endsWith(QLatin1String(part))) return {};
    const QLatin1String total("_TOT");
    if (key.endsWith(total)) return key.chopped(total.size()) + QStringLiteral("_DCTOT");
    return key + QStringLiteral("_DC");
}

bool isEmptyValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return true;
    return value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty();
}
} // namespace

CStandard::CStandard() : m_limits(com::make<CLimitList>()) { }

quint64 CStandard::identityChanges() { return g_identityChanges.load(); }

void CStandard::Init(const QString& source, const QString& name, int32_t type)
{
    // The clones that still share this standard take their copies first.
    if (m_snapshot) m_snapshot->release();
    const bool renamed = (!m_source.isEmpty() || !m_name.isEmpty()) && (m_source != source || m_name != name);
    if (renamed) ++g_identityChanges;
    m_source = source;
    m_name = name;
    m_type = type;
}

Ptr<ILimitList> CStandard::Limits() { return m_limits; }

Ptr<IStandard> CStandard::Clone() { return copyOf(self<IStandard>()); }

Ptr<CStandard> CStandard::copyOf(const Ptr<IStandard>& source)
{
    Ptr<CStandard> copy = com::make<CStandard>();
    copy->Init(source->Source(), source->Name(), source->StandardType());
    copy->m_limits = CLimitList::copyOf(source->Limits());
    return copy;
}

QString CStandard::directPartNotMeasured() { return QStringLiteral("the d.c. part was not measured: measure in DC mode"); }

int32_t CStandard::Evaluate(const QString& key, const QVariant& value)
{
    QString reason;
    return Judge(key, value, reason);
}

int32_t CStandard::Judge(const QString& key, const QVariant& value, QString& reason)
{
    reason.clear();
    const Ptr<ILimit> limit = m_limits->ItemByKey(key);
    if (!limit) return STANDARD_NOT_JUDGED;
    const bool hasUpper = limit->HasValue(LIMIT_UPPER);
    const bool hasLower = limit->HasValue(LIMIT_LOWER);
    if (!hasUpper && !hasLower) return STANDARD_NOT_JUDGED;
    if (isEmptyValue(value)) return STANDARD_NOT_JUDGED;

    const double number = vb::isNumeric(value) ? vb::cDbl(value) : std::nan("");
    if (std::isnan(number)) {
        // Beyond the range of the instrument: above any upper value, above any lower value.
        return hasUpper ? STANDARD_FAILED : STANDARD_PASSED;
    }
    // Compared as Single: a reading equal to a limit entered as the same number passes. An upper
    // limit bounds the size of a reading: a leakage current or voltage of -600 (a DC reading of
    // the other direction) is as far over 500 as +600 is.
    const float v = float(number);
    if (hasUpper && std::fabs(v) > limit->Value(LIMIT_UPPER)) return STANDARD_FAILED;
    if (hasLower && v < limit->Value(LIMIT_LOWER)) return STANDARD_FAILED;
    // Within the composite figure, but the d.c. part, which has a lower figure of its own, may be
    // all of the reading: only a reading within the d.c. figure proves it.
    if (hasUpper) {
        const QString directKey = directPartKey(key);
        const Ptr<ILimit> direct = directKey.isEmpty() ? Ptr<ILimit>() : m_limits->ItemByKey(directKey);
        if (direct && direct->HasValue(LIMIT_UPPER) && direct->Value(LIMIT_UPPER) < limit->Value(LIMIT_UPPER)
            && std::fabs(v) > direct->Value(LIMIT_UPPER)) {
            reason = directPartNotMeasured();
            return STANDARD_NOT_JUDGED;
        }
    }
    return STANDARD_PASSED;
}
