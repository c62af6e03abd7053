#pragma once

#include "db/tree/InstrumentRecord.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"

#include <QString>
#include <QVector>

// Places measurements read from an instrument into the tree: finds or creates the plant,
// workshop, route and point each file belongs to and writes its measurements under the
// point, asking the context's chooser (the "Choose action" dialog) when a measurement of
// the same name exists there already.
class InstrumentPlacer
{
public:
    struct Result {
        QVector<NodeRef> written; // measurements written (appended or replaced), in order
        int skipped = 0;          // measurements not written because of a Skip answer
        bool cancelled = false;   // the chooser answered Cancel
        QString error;            // the error that ended placing (rows posted before stay)
    };

    explicit InstrumentPlacer(TreeContext &context) : m_ctx(context) {}

    // records: the entries in the order read. target: the node the user placed the data on;
    // the names of its ancestors are the defaults of levels a file does not name. Errors
    // end placing without an exception; the result tells what happened.
    Result placeInstrumentRecords(const InstrumentRecordList &records, const NodeRef &target);

private:
    TreeContext &m_ctx;
};
