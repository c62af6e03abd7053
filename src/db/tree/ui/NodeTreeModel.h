#pragma once

#include "db/tree/LoadedTree.h"

#include <QAbstractItemModel>

class QMimeData;
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

// The model behind one of the main window's trees: plants, workshops, routes, points and
// measurements of one database, with placeholders for empty levels, deleted looks, alarm
// state images, template (bold) looks and the window's marks with their overlays.
// Items are found by (level, ID); views never keep item pointers.
//
// A tree built without its measurements (LoadedTree::measurementsRead false) reads a
// point's measurements through the model's MeasurementReader the first time anybody asks
// for the point's rows (a view expanding it, index(), rowCount(), a mark or a walk of the
// window): nobody has seen the point's rows before that, so they appear without insert
// signals. Until then hasChildren() asks the reader whether the point has any, so that its
// expander shows. A point whose measurements cannot be read reports the error once
// (measurementsFailed, queued) and shows no children until the tree is built again.
class NodeTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr const char *PlaceholderText = "----------";
    enum Overlay { NotMarked = -1, Marked = 0, PartlyMarked = 1, MarkedDeleted = 2, PartlyMarkedDeleted = 3 };
    enum Roles {
        LevelRole = Qt::UserRole + 1,
        IdRole,
        PlaceholderRole,
        DeletedRole,
        TemplateRole,
        AlarmRole,
        OverlayRole
    };

    // One node as the loader delivers it.
    struct NodeInfo {
        int level = 0;
        qint64 id = 0;
        QString name;
        MeasurementType type = MeasurementType::Nothing;
        bool isTemplate = false;
        int alarm = 0;         // 0 none, 1 normal, 2 warning, 3 alarm; levels 0..2: worst child
        bool hasMasks = false; // a point with linked masks shows state image 8
        bool deleted = false;
        bool placeholder = false;
    };

    // How the measurements of a point are read when the tree was built without them. Both
    // may throw OrvantaError.
    struct MeasurementReader {
        std::function<bool(qint64 point)> any;              // whether it has measurement rows
        std::function<QVector<TreeRow>(qint64 point)> read; // the rows shown, in ID order
    };

    explicit NodeTreeModel(QObject *parent = nullptr);
    ~NodeTreeModel() override;

    // ---- building
    void clear();
    // Replaces the contents with a loaded tree in one reset: placeholders for plants,
    // workshops and routes without children and for an empty tree. A tree without its
    // measurements reads them with reader (which the model keeps until the next build).
    void build(const LoadedTree &tree, MeasurementReader reader = {});
    static NodeInfo infoOf(const TreeRow &row);
    // Appends a node under parent (invalid: a root) and returns its index.
    QModelIndex append(const QModelIndex &parent, const NodeInfo &info);
    // Appends a placeholder of the given level.
    QModelIndex appendPlaceholder(const QModelIndex &parent, int level);
    // Adds or removes the placeholder child of a plant, workshop or route as its children
    // require, and the root placeholder of an empty tree.
    void refreshPlaceholder(const QModelIndex &index);
    void removeNode(const QModelIndex &index);
    void updateNode(const QModelIndex &index, const NodeInfo &info);
    void moveNode(const QModelIndex &index, const QModelIndex &newParent);
    // Brings the contents to a tree read again the way build() was given its tree (another
    // program changed the database): nodes gone are removed, new ones inserted at their
    // place, changed ones updated and those under another parent moved, each with its own
    // signals, so that views keep the expansion, selection and scroll position of the
    // items left alone. Marks of nodes that remain stay. When the measurements are read on
    // demand, measurementsChanged reads those of the points already read again (only the
    // differences change) and lets the others be asked again; without it the measurement
    // items held stay as they are. A tree read with its measurements gives the points
    // already read theirs without asking the reader; the others stay to be read.
    void sync(const LoadedTree &tree, bool measurementsChanged);
    // Points whose measurements were read on demand (and are held): what a sync with
    // measurementsChanged reads again, one read each.
    int pointsRead() const;

    // ---- measurements read on demand
    // Whether the point's measurements are still to be read.
    bool isPending(const QModelIndex &point) const;
    // Reads the point's measurements when they are still to be read; false when that failed.
    bool ensureLoaded(const QModelIndex &point);
    // Measurement items held now (read on demand or added).
    int loadedMeasurements() const { return m_loadedMeasurements; }
    // Gives back the items of a point's measurements (they are read again when needed): the
    // window does it for a collapsed point once many are held. Refused (false) when one of
    // them is marked or the tree was built with every measurement.
    bool releaseMeasurements(const QModelIndex &point);
    // A measurement row was added below a point whose measurements are still to be read:
    // the point shows its expander and the row comes with the others. False when the point
    // is not pending (append the row).
    bool deferChild(const QModelIndex &point);

    // ---- lookup
    // Looks only at items held; a measurement of a pending point is not found (see
    // ensureLoaded).
    QModelIndex find(int level, qint64 id) const;
    NodeInfo info(const QModelIndex &index) const;
    int level(const QModelIndex &index) const;
    qint64 id(const QModelIndex &index) const;
    bool isPlaceholder(const QModelIndex &index) const;
    // Texts of levels 0..3 from the root down joined by "/", at most 255 characters.
    QString path(const QModelIndex &index) const;
    QStringList childNames(const QModelIndex &parent) const;
    int nodeCount() const { return int(m_byKey.size()); }

    // ---- marks
    const QList<QModelIndex> markedNodes() const;
    int markingLevel() const;
    bool isMarked(const QModelIndex &index, bool any = false) const;
    void mark(const QModelIndex &index);
    void unmark(const QModelIndex &index);
    void toggleMark(const QModelIndex &index);
    // Unmarks every marked node, last first.
    void unmarkAll();
    int overlay(const QModelIndex &index) const;
    // The marking level when there are marks, else the level of selected, else -1.
    int batchLevel(const QModelIndex &selected) const;
    // Five lists of (level, ID) from the marked nodes (or selected), with their ancestors
    // and descendants, no node twice.
    QVector<QList<QModelIndex>> nodesByLevel(const QModelIndex &selected) const;

    // ---- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Dragging carries the tree's role (the "role" property the window sets) and the
    // node's level and ID; the window decides what a drop does.
    static const QString &nodeMimeType();
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    // Reads a dragged node: false when the data is not a node of one of our trees.
    static bool decodeNode(const QMimeData *data, int *role, int *level, qint64 *id);
    // The tree's icon of a node (overlay -1: none); the tree report prints it too.
    static QIcon levelIcon(int level, bool deleted, int overlay, int state);

Q_SIGNALS:
    void marksChanged(int count);
    // The measurements of a point could not be read (emitted queued, once per point).
    void measurementsFailed(const QString &message);

private:
    struct Item;
    // A child a sync wants: its row and, when it comes from the loaded tree, its node there
    // (-1 for a measurement read through the reader).
    struct Wanted {
        const TreeRow *row;
        int node;
    };
    Item *item(const QModelIndex &index) const;
    // The sync of one item's children: wanted in this order, with their subtrees when new.
    void syncChildren(Item *parent, const QVector<Wanted> &wanted, const LoadedTree &tree);
    void syncMeasurements(Item *point, const LoadedTree &tree);
    std::unique_ptr<Item> newItem(const TreeRow &row, Item *parent, const LoadedTree &tree, int node);
    // Removes the runs of parent's children for which gone is true, in one signal per run.
    void removeChildren(Item *parent, const std::function<bool(const Item *)> &gone);
    void removeStale(Item *from, const LoadedTree &tree);
    void refreshPlaceholders(Item *from);
    // Gives every item the overlay its marks call for; true when item or one below is marked.
    bool refreshOverlays(Item *item, const QSet<const Item *> &marked);
    // Reports a point whose measurements could not be read (queued, for the view's sake).
    void reportUnreadable(Item *point, const QString &error) const;
    // Reads a pending point's measurements without signals (nobody has seen its rows).
    void loadPending(Item *point) const;
    QModelIndex indexOf(const Item *item) const;
    static quint64 key(int level, qint64 id) { return (quint64(level) << 56) ^ quint64(id); }
    void forget(Item *item);
    // Recomputes the states of item (when a plant, workshop or route) and its ancestors.
    void rollUp(Item *item);
    void setOverlay(Item *item, int overlay);
    void updateAncestorOverlays(Item *item);
    void collectAtLevel(Item *item, int level, QList<Item *> &out) const;
    void markItem(Item *item);
    void unmarkItem(Item *item);
    bool isMarkedItem(const Item *item, bool any) const;

    std::unique_ptr<Item> m_root;
    QHash<quint64, Item *> m_byKey;
    QList<Item *> m_marked;
    MeasurementReader m_reader;
    mutable int m_loadedMeasurements = 0;
};
