#pragma once

#include "db/TdmData.h"
#include "db/tree/NodeRef.h"
#include "meas/LeBytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Appends a template row under point: a set-up of `type` for instrument `target`
// (FormatFlags), 400 lines up to 2000 Hz on input 0 with the 10 Hz high-pass, the
// description "desc" and the remark "замечание <name>".
inline NodeRef addTemplateRow(TdmData &m, const NodeRef &point, const QString &name, int target, int type = 4,
                              const QDateTime &created = {})
{
    DbTable *t = m.levelTable(NodeLevel::Measurement);
    t->append();
    t->setValue("PID", point.id);
    t->setValue("Name", name);
    t->setValue("TYPE", type);
    t->setValue("ALARM", 0);
    t->setValue("IS_TEMPLATE", true);
    if (created.isValid())
        t->setValue("CREATION_DATE", created);
    t->setValue("DATA_REMARK", QStringLiteral("замечание ") + name);
    QByteArray h(74, '\0');
    h[1] = char(0x80);
    h[15] = char(target * 4 + 3);
    LeBytes::setU16(h, 20, 400);
    LeBytes::setU16(h, 24, 0); // channel 1 on input 0
    LeBytes::setU16(h, 28, 3); // channel 2 off
    LeBytes::setU16(h, 64, 2000);
    t->setBlob("HEADER", h);
    QByteArray d(65, '\0');
    d[0] = 4;
    d.replace(1, 4, "desc");
    t->setBlob("DATA", d);
    t->post();
    return NodeRef(NodeLevel::Measurement, t->value("ID").toInt());
}
