#pragma once

#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeRow.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <utility>

struct DecodedMeasurement;
class HeldStamps;
class RowSnapshot;
class TableBatch;
class TreeReader;

// Copying and moving subtrees inside one database and merging a subtree of another
// database into this one. The operations do nothing (and return an invalid reference or
// false) when their preconditions fail; they report every node they add or change.
class SubtreeCopier
{
public:
    // Conflict modes of copySubtree.
    enum Conflict { Ask = 0, Replace = 1, Rename = -1 };

    explicit SubtreeCopier(TreeContext &context) : m_ctx(context) {}

    // Copies source (level >= 1) with its tree children under targetParent (exactly one
    // level up). When a sibling of the same name exists, mode Ask asks "There is a node
    // with a same name! Doyou want to replace it?": Yes replaces the first such row found,
    // No gives the copy a numbered name (Pump, Pump1, Pump2, ...); the answer holds for
    // the whole subtree. Picture links and the masks a copied measurement uses come
    // along. Returns the copy (or the replaced node). A new copy joins the tree with its
    // last change, so a crash leaves it whole or absent.
    NodeRef copySubtree(const NodeRef &source, const NodeRef &targetParent, int conflictMode);

    // Moves node under newParent (one level up, not its current parent). Names may clash.
    bool moveNode(const NodeRef &node, const NodeRef &newParent);

    // Merges sourceNode of the source module (with its tree children in the source's
    // scope) into this module under targetParent (an invalid one for plants): a node
    // whose name exists under the target parent is written over, others are appended; a
    // target row that is marked deleted is restored unless its source is marked too.
    // With siblings, every tree sibling of sourceNode is merged as well. Pictures, alarm
    // markers, attributes, masks and report data stay behind. Returns the target of
    // sourceNode.
    NodeRef mergeSubtree(TreeContext &source, const NodeRef &sourceNode, bool siblings, const NodeRef &targetParent);

    // A copy or merge commits its tables after every so many rows it writes (100,000 unless
    // set), inside its one operation: its transactions stay bounded, and a process that
    // dies still leaves the database as it was before the operation. A commit of the level
    // tables costs some forty syncs (a quarter of a second on a slow disk) and memory does
    // not grow with a transaction, so the bound is large.
    void setRowsPerCommit(int rows) { m_rowsPerCommit = qMax(1, rows); }

private:
    class Writing;
    // The rows written below a parent that this operation made: nothing else is below it,
    // so its names need no query.
    struct NewSiblings {
        QHash<QString, int> ids;        // name -> the first such row's ID
        QHash<QString, int> lastNumber; // name -> the highest number a namesake of it took
    };

    // The name a copy of a node named name takes below targetParent (see copySubtree),
    // asking when mode is Ask; replaceId: the row it writes over, 0 for a new row.
    QString chooseName(TreeReader &reader, int level, const QString &name, const NodeRef &targetParent, int &mode,
                       NewSiblings *newParent, int *replaceId);
    // row: the source's stored row. newParent: set when targetParent was made by this
    // copy. top: the row is the copy's top row, stored below
    // TdmData::UnfinishedCopyParent until copySubtree gives it its parent.
    NodeRef copyNode(TreeReader &reader, const RowSnapshot &row, const NodeRef &source, const NodeRef &targetParent,
                     int &mode, NewSiblings *newParent, bool top = false);
    // The measurements of the point source, copied below target (the point's copy).
    void copyMeasurements(TreeReader &reader, const NodeRef &source, const NodeRef &target, int &mode,
                          NewSiblings *newParent);
    // The picture link of source and, for a spectrum, the masks of sourcePoint that it
    // uses (header gives its header), brought to copy.
    void bringLinks(const TreeRow &copy, const NodeRef &source, int sourcePoint,
                    const std::function<QByteArray()> &header);
    void copyPictureLink(const NodeRef &source, const NodeRef &target);
    // The masks of sourcePoint a spectrum of it uses (MaskLookup::MasksUsed), asked once
    // for each kind of spectrum of the point.
    QVector<int> masksUsed(int sourcePoint, const DecodedMeasurement &m);
    void linkMasks(const QVector<int> &masks, const NodeRef &targetPoint);
    bool pointHasMasks(int pointId);
    NodeRef mergeNode(TreeContext &source, TreeReader &sourceReader, const RowSnapshot &row, const NodeRef &node,
                      const NodeRef &targetParent, NewSiblings *newParent);
    bool sameLevelUp(const NodeRef &node, const NodeRef &parent) const;
    // After every row posted: commits the batch when m_rowsPerCommit rows are written.
    void rowWritten();

    TreeContext &m_ctx;
    const HeldStamps *m_stamps = nullptr; // while an operation writes its rows
    TableBatch *m_batch = nullptr;        // the same
    int m_rowsPerCommit = 100000;
    int m_rowsWritten = 0;
    QSet<NodeRef> m_withPicture; // the source nodes with a picture link, while copying
    QSet<int> m_pointsWithMasks; // the points with mask links, the same
    // While a route is copied: the measurements of its points, read at once.
    QHash<int, QVector<TreeRow>> m_measurementsOf;
    bool m_measurementsRead = false;
    // The last source point asked for its masks (a point's measurements come in a row).
    int m_maskPoint = 0;
    bool m_maskPointHasMasks = false;
    // Type, quantity, lines, frequency range and envelope of a spectrum of m_maskPoint,
    // with the masks it uses.
    using SpectrumKind = std::array<int, 6>;
    QVector<std::pair<SpectrumKind, QVector<int>>> m_masksOfKind;
    // The point the last masks were linked to, and the masks it is known to have.
    int m_linkedPoint = 0;
    QSet<int> m_linkedMasks;
};
