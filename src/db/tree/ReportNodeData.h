#pragma once

#include <QByteArray>
#include <QString>

class TdmData;

// Per-node report settings (table ReportsData), keyed by report ID, node type (level) and
// node ID.
class ReportNodeData
{
public:
    struct Row {
        QString reportId; // REP_ID, at most 15 characters
        int nodeType = 0; // NODE_TYPE
        int nodeId = 0;   // NODE_ID
        QByteArray data;  // NODE_DATA
    };

    // Reads at most size bytes of the row's NODE_DATA into data; false when there is no
    // such row (data is then left alone).
    static bool readReportNodeData(TdmData &module, const QString &reportId, int nodeType, int nodeId, QByteArray *data,
                                   int size);
    // Writes a row (typically read from another database's ReportsData) into this one,
    // replacing the row with the same key.
    static void copyReportNodeData(TdmData &module, const Row &row);

private:
    static bool locate(TdmData &module, const QString &reportId, int nodeType, int nodeId);
};
