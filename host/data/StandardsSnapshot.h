#pragma once

#include "hostapi/IStandard.h"

#include <QList>
#include <QSet>
#include <memory>

class CStandards;

// The standards of a collection as they were when the collection was cloned, shared with the
// clones until the first change: before one of the standards, their limit lists or limits, or the
// collection itself changes, every clone still waiting gets its own deep copy of them, and the
// objects are let go. A clone costs nothing until then (the pristine copy that an element's limit
// data keeps is mostly never needed).
//
// While they are watched, the standards, limit lists and limits point here and call release()
// before they change. An object is watched by one snapshot at a time: a second one releases the
// first before it watches.
class StandardsSnapshot : public std::enable_shared_from_this<StandardsSnapshot> {
public:
    explicit StandardsSnapshot(QList<Ptr<IStandard>> standards);
    ~StandardsSnapshot();
    StandardsSnapshot(const StandardsSnapshot&) = delete;
    StandardsSnapshot& operator=(const StandardsSnapshot&) = delete;

    // Watches every object of the standards; false (nothing watched) when a standard is not of
    // this library, which could not tell of its changes.
    bool watch();
    bool released() const { return m_released; }
    const QList<Ptr<IStandard>>& standards() const { return m_standards; }

    void addCopy(CStandards* copy) { m_copies.insert(copy); }
    void removeCopy(CStandards* copy) { m_copies.remove(copy); }
    // Deep copies of the standards as they are now.
    QList<Ptr<IStandard>> copies() const;
    // Gives every waiting clone its own copies, then stops watching.
    void release();

private:
    void unwatch();
    // Calls visit with the watcher field of every standard, limit list and limit.
    template <class F> static void forEachWatcher(const QList<Ptr<IStandard>>& standards, F&& visit);

    QList<Ptr<IStandard>> m_standards;
    // A catalogue's template element is cloned for every test made from it: thousands of copies.
    QSet<CStandards*> m_copies;
    bool m_released = false;
};
