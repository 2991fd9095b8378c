#pragma once

#include "HostDataExport.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandardJudgement.h"

#include "CLimitList.h"

class StandardsSnapshot;

// One safety standard: source, name, type code and its limits.
//
// Evaluate judges a value against the limit with the key: a value whose size is above a present
// upper value (a negative reading as well as a positive one) or a value below a present lower
// value fails (a value equal to a limit passes); values are compared as Single, as the limits are
// kept. A text that is not a number (the over-range reading "OL") lies
// beyond the instrument's range: it fails every upper value and meets every lower value; it is
// never read as 0. An empty value (nothing measured) and a limit without values are not judged
// (0), nor is a key the standard has no limit for.
//
// A composite key ("::BF", "::BF_TOT": the r.m.s. of the a.c. and the d.c. part, read in AC+DC
// mode) whose standard gives the d.c. part a lower figure (on "::BF_DC", "::BF_DCTOT") proves the
// d.c. figure only at or below it: a reading at or below the d.c. figure passes, one above the
// composite key's own figure fails, and one between the two is not judged, with the reason
// (Judge): the d.c. part was not measured. Where both figures are equal the reading is judged
// against the figure.
class HOSTDATA_EXPORT CStandard : public com::Object<IStandard, IStandardJudgement> {
public:
    CStandard();

    void Init(const QString& source, const QString& name, int32_t type) override;
    QString Source() override { return m_source; }
    QString Name() override { return m_name; }
    int32_t StandardType() override { return m_type; }
    Ptr<ILimitList> Limits() override;
    Ptr<IStandard> Clone() override;
    int32_t Evaluate(const QString& key, const QVariant& value) override;
    int32_t Judge(const QString& key, const QVariant& value, QString& reason) override;

    // The reason of a composite reading between the d.c. and the a.c. figure.
    static QString directPartNotMeasured();

    // A deep copy of any standard.
    static Ptr<CStandard> copyOf(const Ptr<IStandard>& source);
    // Counts the times an Init changed the source or name a standard already had, in the whole
    // process: collections that find standards by identity through an index make it again when
    // it moved.
    static quint64 identityChanges();
    Ptr<CLimitList> limitList() const { return m_limits; }

private:
    friend class StandardsSnapshot;

    StandardsSnapshot* m_snapshot = nullptr; // see StandardsSnapshot.h
    QString m_source;
    QString m_name;
    int32_t m_type = 0;
    Ptr<CLimitList> m_limits;
};
