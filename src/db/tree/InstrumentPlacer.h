#pragma once

#include "db/tree/InstrumentRecord.h"
#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"

#include <QString>
#include <QVector>

#include <memory>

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

    explicit InstrumentPlacer(TreeContext &context);
    ~InstrumentPlacer();
    InstrumentPlacer(const InstrumentPlacer &) = delete;
    InstrumentPlacer &operator=(const InstrumentPlacer &) = delete;

    // records: the entries in the order read. target: the node the user placed the data on;
    // the names of its ancestors are the defaults of levels a file does not name. Errors
    // end placing without an exception; the result tells what happened.
    Result placeInstrumentRecords(const InstrumentRecordList &records, const NodeRef &target);

    // One placing run in batches, so that the records of a large read need not all be in
    // memory at once: begin(), placeBatch() for each part of the records in reading order,
    // then finish(). The run is one placing as placeInstrumentRecords makes it: the nodes
    // found and the measurements written stay known from batch to batch (two records of
    // one name make two measurements), an "all" answer holds for the rest of the run,
    // progress counts the run, and the run is one operation on the database folder, so
    // that a process killed part way leaves the folder as before the run. Each batch
    // commits what it wrote.
    //
    // placeable: the records the run will place (its progress maximum; route files count
    // their templates, folder descriptions nothing). folderDescriptions: every folder
    // description of the run (each applies to the files below its folder wherever they
    // come); placeBatch leaves the folder descriptions it is given out.
    void begin(const NodeRef &target, int placeable, const InstrumentRecordList &folderDescriptions);
    // records: the next part of the run; a null record stands for an entry that is not
    // there (it keeps the index of the others). firstIndex: the index of records' first
    // one in the run (it names the templates of route files). False when the run has ended
    // (Cancel, Stop or an error): the next batches are not placed.
    bool placeBatch(const InstrumentRecordList &records, int firstIndex);
    // Asks the progress reporter whether to stop; when so, the run ends as cancelled.
    bool stopRequested();
    // Ends the run: what was written stays.
    Result finish();

private:
    struct Run;
    TreeContext &m_ctx;
    std::unique_ptr<Run> m_run;
    QString m_failed; // what kept the run from beginning
};
