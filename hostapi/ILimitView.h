#pragma once

#include "HostTypes.h"

// The host's limit editor control (class XLimitView, ProgID "QuorinView.XLimitView"): one row per
// limit key of a test, showing and editing the upper and lower limit of that key in each standard
// of the limit data it is given. Also a custom control (ICustomControl): Initialize with a
// variant holding the limit data binds it like SetLimitData. Edits change the standards' limits
// in place and send "Change" through the call-back.
class QUORIN_INTERFACE_VISIBILITY ILimitView : public com::IUnknown {
public:
    COM_INTERFACE_ID("{F8376974-5749-427C-8FED-22E63606938B}")
    // Removes every row (the limit data stays bound).
    virtual void Clear() = 0;
    // Binds the limit data whose standards the rows show; Nothing unbinds.
    virtual void SetLimitData(const Ptr<ILimitData>& limitData) = 0;
    // Appends a row: the limit key, its caption (already translated), the unit and a further
    // text that is shown as the row's tool tip when not empty.
    virtual void AddRow(const QString& key, const QString& caption, const QString& unit, const QString& extra) = 0;

    // What the editor holds, for the host and the tests.
    virtual int32_t RowCount() = 0;
    // The key of the row at the 1-based position, empty past the end.
    virtual QString RowKey(int32_t row) = 0;
    virtual QString RowCaption(int32_t row) = 0;
    virtual QString RowUnit(int32_t row) = 0;
    virtual Ptr<ILimitData> LimitData() = 0;
    // The standard whose limits are shown (one of the limit data's standards), or Nothing.
    virtual Ptr<IStandard> SelectedStandard() = 0;
    // Shows the standard with that source and name; False when the limit data has none.
    virtual bool SelectStandard(const QString& source, const QString& name) = 0;
};

inline constexpr com::Guid CLSID_XLimitView = com::guid("{EB0B264D-C36E-4C05-AE93-CED53896A681}");
inline const char* const PROGID_XLimitView = "QuorinView.XLimitView";
