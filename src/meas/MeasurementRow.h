#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The columns of one Measurements row that decoding reads (the database module fills it
// from its current row; the generator and the tests build it directly).
struct MeasurementRow {
    qint64 id = 0;
    QString name;
    QDateTime creationDate;
    int type = 0;            // TYPE
    bool isTemplate = false; // IS_TEMPLATE
    QByteArray header;       // HEADER: 74 bytes, or the alignment image for type 10
    QByteArray data;         // DATA
    QString dataRemark;      // DATA_REMARK
};
