#pragma once

#include "HostDataExport.h"
#include "hostapi/ILimit.h"

#include <array>
#include <optional>

class StandardsSnapshot;

// One limit of a standard: a key, a caption, a unit and up to two values, the upper (which 0)
// and the lower (which 1). Made by CLimitList.Add, which fixes the key.
class HOSTDATA_EXPORT CLimit : public com::Object<ILimit> {
public:
    explicit CLimit(const QString& key = {}, const QString& caption = {}, const QString& unit = {});

    QString Key() override { return m_key; }
    QString Caption() override { return m_caption; }
    void setCaption(const QString& caption) override;
    QString Unit() override { return m_unit; }
    void setUnit(const QString& unit) override;
    // An absent value reads 0; which other than 0 and 1 raises 5.
    float Value(int32_t which) override;
    bool HasValue(int32_t which) override;
    // Only finite numbers are limits; anything else raises 5.
    void SetValue(int32_t which, float value) override;
    void ClearValue(int32_t which) override;

    // A copy of any limit (key, caption, unit and both values).
    static Ptr<CLimit> copyOf(const Ptr<ILimit>& source);

private:
    friend class StandardsSnapshot;
    std::optional<float>& slot(int32_t which);
    // Lets the clones that still share this limit take their copies (StandardsSnapshot.h).
    void beforeEdit();

    StandardsSnapshot* m_snapshot = nullptr;
    QString m_key;
    QString m_caption;
    QString m_unit;
    std::array<std::optional<float>, 2> m_values;
};
