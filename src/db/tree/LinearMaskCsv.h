#pragma once

#include "db/tree/LinearMask.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class TdmData;

// Bearing tables as CSV, one bearing a row, read into linear masks and written from them
// (docs/manual/masks.md describes the columns). A row gives either the geometry (Z, d,
// pitch diameter, contact angle in degrees, optionally bore and outer diameter) or the
// four defect multiples of the rotation frequency as bearing makers publish them, with Z
// when given. A bearing's mask is named "designation maker".
struct LinearMaskCsv {
    // A row read into a mask; line is the file line the row starts on (the header is 1).
    struct Bearing {
        int line = 0;
        QString name;
        LinearMask mask;
    };
    // A row left out and why, in the active language.
    struct Refusal {
        int line = 0;
        QString name;
        QString reason;
    };
    struct Parsed {
        // Set when the file as a whole cannot be read (no header, a missing column); then
        // nothing else is.
        QString fileError;
        QVector<Bearing> bearings;
        QVector<Refusal> refused;
    };
    // Reads a table: UTF-8 (with or without a byte-order mark), else Windows-1251; fields
    // separated by commas, semicolons or tabs as the header line shows; quoted fields by
    // RFC 4180. With semicolons or tabs a decimal comma is read too. A row whose
    // designation (with its maker) repeats an earlier row's is refused.
    static Parsed parse(const QByteArray &data);

    struct Stored {
        int added = 0;
        // Rows whose name is a bearing already in the database: the stored one is kept.
        QVector<Refusal> skipped;
    };
    // Adds the bearings as linear masks in one transaction: every one or, on an error
    // (thrown as OrvantaError), none. A name already in the database (case ignored) is
    // skipped.
    static Stored store(TdmData &db, const QVector<Bearing> &bearings);

    // Every linear mask as a table parse() reads back: the name as designation, an empty
    // maker, the geometry where it is complete and the defect multiples of lines 1 to 4.
    static QByteArray write(TdmData &db);

    // The header write() uses, which is also the documented one.
    static QStringList columns();
};
