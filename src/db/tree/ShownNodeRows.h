#pragma once

#include "db/tree/NodeRef.h"

#include <QByteArray>

class TdmData;

// Rows the data panel writes while it shows a node.
namespace ShownNodeRows {

// A point has its level-settings row in InfoLevel (TYPE 3, PID = the point); a missing one
// is inserted with ID 1 and the table's defaults. Returns whether a row was inserted;
// nothing is written into a read-only database.
bool ensurePointLevelSettings(TdmData &module, int pointId);

// Writes an alignment measurement's image back: HEADER = the image padded to 26061
// bytes, DATA = the bytes after it (at least 4). False when the row is gone or the table
// cannot be written; throws DatabaseError when the write fails.
bool writeAlignmentImage(TdmData &module, const NodeRef &measurement, const QByteArray &image, const QByteArray &data);

// Writes a template's set-up: HEADER = header, DATA = description unless it is empty, and
// CREATION_DATE null. Only a template row (IS_TEMPLATE set) is written: false when the row
// is gone, is no template or the table cannot be written; throws DatabaseError when the
// write fails.
bool writeTemplateSetup(TdmData &module, const NodeRef &measurement, const QByteArray &header,
                        const QByteArray &description);

} // namespace ShownNodeRows
