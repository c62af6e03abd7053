#pragma once

#include "db/tree/NodeRef.h"
#include "meas/VibrationSeverity.h"

#include <QHash>
#include <QSet>
#include <QVector>

struct DecodedMeasurement;
struct TreeContext;

// Keeps the stored alarm states (the ALARM column of measurements and points) current
// without anyone opening a spectrum: a non-template FFT or 1/3-octave spectrum gets the
// state of its point's spectrum masks (MaskAlarm::Evaluate on the values the data panel
// calculates) or, when worse, of its severity zone where the point has a machine class
// (MachineClassStore; VibrationSeverity with the settings' limits); a bearing measurement
// the state of its levels; every other measurement keeps what it has.
//
// A point stores the worst state of its latest measurement of each kind: measurements of
// one type, parameter and envelope carrier replace each other, so a spectrum taken after
// a repair clears the alarm of the one before it, while an alarm of the velocity spectrum
// stays shown beside a newer normal temperature. Templates, measurements in the recycle
// bin and measurements without a state (0) do not count. Plants, workshops and routes
// have no state column; the tree shows them the worst of their points (TreeLoader).
//
// The imports, the transfer, the mask windows and `orvanta-cli alarms --update` call it.
// Changes are told to the context's observer (stateImageChanged); a read-only database
// is evaluated but not written. The context's progress counts the measurements and may
// stop a long run between two of them.
class AlarmStates
{
public:
    struct Result {
        int evaluated = 0;      // measurements looked at
        int changed = 0;        // measurements whose stored state changed
        int pointsChanged = 0;  // points whose stored state changed
        bool cancelled = false; // the progress reporter asked to stop; states stored before stay
    };

    explicit AlarmStates(TreeContext &context);

    // The state a measurement row should store (0: none of the kinds above, or no row).
    int stateOf(int measurementId);

    // The state of a decoded, calculated FFT or 1/3-octave spectrum of point (what stateOf
    // gives its row): the worse of its masks' and its severity zone's.
    int spectrumState(int point, const DecodedMeasurement &m);

    // Evaluates the measurements, stores their states and rolls up their points.
    Result updateMeasurements(const QVector<int> &measurementIds);
    // Every measurement under the points (after their masks or mask links changed).
    Result updatePoints(const QSet<int> &pointIds);
    // Every measurement under the points below node (its machine class changed).
    Result updateSubtree(const NodeRef &node);
    // Every measurement under the points that have a machine class, own or inherited (the
    // severity limits changed).
    Result updateClassified();
    // Every measurement with an ID above lastId: what an import or a transfer added.
    Result updateNewerThan(int lastId);
    // Every measurement of the database.
    Result updateAll();

    // Stores the points' states from their measurements' stored states, reading them a few
    // hundred points per statement; how many changed.
    int rollUpPoints(QVector<int> pointIds);
    // The state rollUpPoints stores for a point, without writing it.
    int pointState(int pointId);
    // pointState of many points at once.
    QHash<int, int> pointStates(const QVector<int> &pointIds);

    // The state a node shows: a measurement's or point's stored state, the worst state of
    // the points below a plant, workshop or route (recycle bin aside). The tree, the
    // picture marker and the exception report show it.
    int nodeState(const NodeRef &node);

    // Measurements of one kind replace each other at their point: the type, and for the
    // types with a spectrum header (3, 4, 6, 8) the parameter and the envelope carrier of
    // the header's first bytes.
    static qint64 kindOf(int type, const QByteArray &header);

    // What an import wrote, inside its batch before it commits (so a killed import leaves
    // the database as before or with its states): the states of the measurements of ids
    // and, with newerThan >= 0, of every measurement above that ID. No progress (the
    // import's counts what it writes); an error is logged and the rows stay.
    static void updateWritten(TreeContext &context, const QVector<int> &ids, int newerThan = -1);

    // The largest measurement ID of the database (0 when empty): an import remembers it
    // before it writes and hands it to updateNewerThan afterwards.
    static int lastMeasurementId(TreeContext &context);

    // The state a new measurement of type (a code) is written with, before the states are
    // worked out: a bearing's own (its header carries it), else normal (1). Spectra are
    // judged afterwards, against their point's masks and machine class.
    static int stateOfNew(int type, const QByteArray &header);

private:
    // Evaluates the measurements, then rolls up their points and the points given.
    Result run(const QVector<int> &measurementIds, QSet<int> points);
    QVector<int> idsWhere(const QString &condition, int value);
    // stateOf for a row whose type and point are known: goes to the row with the cursor of
    // the measurements table (unless positioned there already) only when its blobs decide.
    // A bearing's header read already comes as header.
    int stateOfRow(int measurementId, int type, int point, bool positioned, const QByteArray *header = nullptr);

    TreeContext &m_ctx;
    bool m_noiseReduction = false;
    VibrationSeverity::LimitTable m_limits;
    // What a point's spectra are judged by: a mask is linked to it, its machine class
    // (own or inherited, 0 none).
    struct PointJudgement {
        bool hasMasks = false;
        int machineClass = 0;
    };
    QHash<int, PointJudgement> m_points;
    const PointJudgement &judgementOf(int point);
    // What judgementOf asks of many points, read once per run: the points with mask links,
    // the nodes with a machine class of their own, the effective class of nodes met.
    struct Judging {
        bool read = false;
        QSet<int> linkedPoints;
        QHash<NodeRef, int> ownClasses;
        QHash<NodeRef, int> classes;
    } m_judging;
    int classOf(const NodeRef &node);
};
