#pragma once

#include "hostapi/HostTypes.h"

// What the host's element bases tell the report writer while an element prints itself: whose
// heading and result the next blocks belong to. The writer prints each heading with its
// element's verdict, marks each reading of the result's table with its own, prints the result's
// comment and what became of its run under it, and gathers the tests of a family into one table.
// The plug-ins print through IReport as before and know nothing of it.
class QUORIN_INTERFACE_VISIBILITY IReportOutline : public com::IUnknown {
public:
    COM_INTERFACE_ID("{5594FAC8-61B9-4A57-943B-674B6BAEE163}")
    // The heading of an element (the element as the sequence sees it, whose result and limits the
    // writer reads); everything printed until the matching EndElement is printed for it, its
    // children's elements nested inside. An element whose children are all tests (no groups among
    // them) has them gathered into one table.
    virtual void BeginElement(const QString& name, const QString& description, const Ptr<ITestElement>& element, bool childrenAreTests) = 0;
    // Settles the element's verdict (RunVerdict: by its readings and how its run ended, a group's
    // by its tests).
    virtual void EndElement() = 0;
    // The element's result prints itself between these two.
    virtual void BeginResult() = 0;
    virtual void EndResult(const Ptr<IResultData>& result) = 0;
};
