#pragma once

#include "db/tree/NodeRef.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QVector>

#include <optional>

class DbTable;
class TdmData;

// One `Pictures` row without its data.
struct PictureInfo {
    int id = 0;
    QString name;
    QString remark;
    qint64 bytes = 0; // size of DATA
};

// The picture linked to a node: the link's row and the picture it names.
struct NodePicture {
    int pictureId = 0;
    QString linkRemark; // the comment to the picture as seen from the node
    QByteArray data;    // the picture's DATA as stored
};

// The node's alarm marker (`Alarms` row).
struct AlarmMarker {
    QPoint position; // top-left corner in the picture's own pixels
    QString remark;  // the marker's hint
};

// The pictures of a database, the nodes' links to them and the nodes' alarm markers. A
// node has at most one link and one marker: every write locates the row by (PID, PTYPE)
// and edits it, appending only when there is none. Deleting a picture deletes its links
// (the module's delete event) but leaves the markers; deleting a node deletes both (the
// node cascade). Every table error throws OrvantaError.
class PictureStore
{
public:
    explicit PictureStore(TdmData &module) : m_module(module) {}

    // False when the three tables are not all open.
    bool isOpen() const;
    // True when pictures, links or markers cannot be written.
    bool isReadOnly() const;

    // ---- links and markers
    // Links node to pictureId; a node that had a link keeps its REMARK.
    void setPictureLink(const NodeRef &node, int pictureId, int sx = 0, int sy = 0, int ex = 0, int ey = 0,
                        bool zoomed = false);
    void deletePictureLink(const NodeRef &node);
    // Stores the marker; negative coordinates are stored as 0.
    void setAlarmMarker(const NodeRef &node, const QString &remark, int x, int y);
    void deleteAlarmMarker(const NodeRef &node);
    // Links node to pictureId with its marker, both or neither.
    void linkWithMarker(const NodeRef &node, int pictureId, const QString &remark, int x, int y);
    std::optional<AlarmMarker> alarmMarker(const NodeRef &node);
    // "Delete picture" of a node: its marker and its link go, the picture stays.
    void removeNodePicture(const NodeRef &node);
    // The node's link and the picture it names; nothing when either is missing.
    std::optional<NodePicture> nodePicture(const NodeRef &node);
    void setLinkRemark(const NodeRef &node, const QString &remark);
    // The nodes linked to a picture.
    QVector<NodeRef> linkedNodes(int pictureId);

    // ---- pictures
    QVector<PictureInfo> pictures();
    std::optional<PictureInfo> picture(int id);
    QByteArray pictureData(int id);
    // Appends a picture and returns its ID. Bytes in no recognised picture format are
    // refused (FormatError) and nothing is stored. An empty name gets "[Unnamed picture]".
    int addPicture(const QString &name, const QByteArray &bytes);
    // Replaces a picture's name, remark and data (the same check as addPicture).
    void updatePicture(int id, const QString &name, const QString &remark, const QByteArray &bytes);
    // Deletes the picture and every link to it; false when there is no such picture.
    bool deletePicture(int id);

private:
    // Locates the node's row in a table whose rows are keyed by (PID, PTYPE).
    static bool locateNode(DbTable &table, const NodeRef &node);
    static void checkPicture(const QByteArray &bytes);
    void checkWritable(DbTable &table) const;

    TdmData &m_module;
};
