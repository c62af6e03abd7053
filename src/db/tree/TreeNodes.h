#pragma once

#include "db/tree/NodeRef.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeRow.h"

#include <QString>
#include <QVector>

class DbTable;

// Names, paths and the plain node operations (add, rename, find or create) of one module.
class TreeNodes
{
public:
    // Paths are cut to this many characters.
    static constexpr int MaxPathLength = 255;

    explicit TreeNodes(TreeContext &context) : m_ctx(context) {}

    // The level's automatic-name text ("Untitled point"), translated.
    static QString autoNameText(int level);
    // The automatic name for a new row of the level: the level's text followed by the
    // smallest n >= 1 that no row of the whole table (any parent) carries as its name.
    QString autoName(int level);

    // The node's row name; empty when it does not exist.
    QString name(const NodeRef &node);
    // The names of the node's ancestors of levels 0 to 3 and of itself (below level 4),
    // root first, joined by "/" and cut to 255 characters. A measurement's path is its
    // point's path.
    QString path(const NodeRef &node);
    // A measurement's descriptor text "<point path> (<name>)"; other nodes: their path.
    QString descriptorText(const NodeRef &node);
    static QString joinPath(const QStringList &names);

    // The size of the level's name field in characters.
    int nameLength(int level) const;
    // name as the level's name field stores it (cut to the field's size): compare this,
    // not what the user typed, with the names stored.
    QString storedName(int level, const QString &name) const;

    // True when a row under parent (plants: any plant) has this exact name once stored.
    bool siblingNameExists(const NodeRef &parent, int level, const QString &name);

    // Appends a row named name as the last child of parent (an invalid parent: a plant) and
    // reports it; returns its reference. Levels 0 to 3 only (measurements come from the
    // instrument, templates from the setup editor). Throws DatabaseError when the parent
    // does not exist.
    NodeRef addNode(const NodeRef &parent, const QString &name);
    // Templates: measurement rows flagged IS_TEMPLATE that carry an instrument setup.
    // The 74-byte header of a new template of an instrument kind and measurement type,
    // made from base (the last saved setup; zeros when empty).
    static QByteArray templateHeader(const QByteArray &base, int kind, int type);
    // The name of a new template: for the serial analyser (kind 1) the measurement name
    // of the zero date ("1899/12/30 00:00:00 - FFT"), for other kinds
    // "<short device name>-<type name>-<templates in the table>".
    QString templateName(int kind, MeasurementType type);
    // Appends a template under point (bold in the tree, no dates, HEADER only) and
    // reports it.
    NodeRef addTemplate(const NodeRef &point, int kind, MeasurementType type, const QByteArray &baseHeader);

    // Sets the row's name and reports the change.
    void renameNode(const NodeRef &node, const QString &newName);

    // The row of that level with that name (plants by name, others under parentId; exact
    // and case-sensitive after cutting to the field, the lowest ID when several match) unmarked when it was marked
    // deleted; otherwise a new row with that name. An empty name makes an automatic one.
    // Returns the ID; created, when given, tells whether the row is new.
    int findOrCreateNode(int level, int parentId, const QString &name, bool *created = nullptr);
    // Appends a row named name (as stored) under parentId without looking for one of that
    // name first (the caller knows there is none) and reports it; returns its ID.
    int createNode(int level, int parentId, const QString &name);

    // Nodes addressed by a path of names joined by "/" (plant first; a measurement also as
    // "<point path> (<name>)"). Every match is returned, in tree order: none when a name
    // is missing, several when siblings share names (or when a point's own name looks
    // like the descriptor form).
    QVector<NodeRef> findByPath(const QString &path);

    // Lifts a range or filter left on a table, so that a lookup sees every row.
    static void showAllRows(DbTable &table);
    // Moves the level's table to the row with this ID, clearing any range or filter left
    // on it; false when the row does not exist.
    static bool gotoRow(DbTable &table, int id);
    // The name field of a level ("Name" for measurements, "NAME" otherwise).
    static QString nameField(int level);

private:
    QVector<NodeRef> findByNames(const QStringList &names);
    int appendRow(int level, int parentId, const QString &name);

    TreeContext &m_ctx;
};
