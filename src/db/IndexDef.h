#pragma once

#include <QString>
#include <QStringList>

// A named index of a table. The index with the empty name is the table's primary index;
// a table without one orders its rows by its row key.
struct IndexDef {
    QString name;
    QStringList fields;
    bool caseInsensitive = false; // text fields compare without regard to (ASCII) case
    bool unique = false;

    bool operator==(const IndexDef &o) const
    {
        return name == o.name && fields == o.fields && caseInsensitive == o.caseInsensitive && unique == o.unique;
    }
};
