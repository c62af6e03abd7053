#pragma once

#include "db/DbTable.h"
#include "db/tree/NodeRef.h"

#include <QDateTime>

#include <functional>

class TdmData;

// The level tables' date events (their only listeners are the module's stamps of the
// current time), held back while an operation writes its rows and applied by it with one
// time for all of them: the rows of one copy or transfer carry the time of the operation,
// and asking for the local time reads the time-zone file on every call. The events are
// back when the object goes; active points to it meanwhile.
class HeldStamps
{
public:
    HeldStamps(TdmData &module, const HeldStamps *&active);
    ~HeldStamps();
    HeldStamps(const HeldStamps &) = delete;
    HeldStamps &operator=(const HeldStamps &) = delete;

    // What the held events write: into a new row before its fields are set, into every
    // row just before its post.
    void newRow(DbTable &t, int level) const;
    void beforePost(DbTable &t, int level) const;
    // The same for rows copied inside the database (DbTable::copyRows): what a new row
    // gets before the source's values and what every row gets before its post.
    void stampCopies(DbTable::RowCopies &how, int level) const;

private:
    struct Held {
        DbTable *table = nullptr;
        std::function<void(DbTable &)> onNewRecord;
        std::function<void(DbTable &)> beforePost;
    };
    const HeldStamps *&m_active;
    const QDateTime m_now;
    Held m_held[NodeLevel::Count];
};
