#pragma once

#include "db/tree/InstrumentRecord.h"
#include "device/files/RouteFile.h"

// A routes.src read from the instrument: its entries become template records that
// placing writes under their own point paths.
class RouteFileRecord : public InstrumentRecord
{
public:
    RouteFileRecord(const QString &relativePath, const RouteFile &file);

    QString fileName() const override { return m_fileName; }
    int kind() const override { return 0; }
    bool isRouteFile() const override { return true; }
    InstrumentRecordList routeTemplates() const override { return m_templates; }

private:
    QString m_fileName;
    InstrumentRecordList m_templates;
};
