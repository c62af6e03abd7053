#pragma once

#include "device/InformationBlock.h"

#include <QString>

// What discovery learnt about one instrument number (see InstrumentKind).
struct DeviceRecord {
    int number = 0;
    InformationBlock information; // serial analyser only: the handshake's block
    quint32 serialNumber = 0;     // from the information block or sysinfo.sys
    int version = 0;              // the drive instrument's version (InstrumentFacts::version)
    quint64 sizeKib = 0;          // drive size
    quint64 freeKib = 0;          // free space of the drive
    QString path;                 // mount point of the drive, or the folder
    bool found = false;

    // The serial number as the program shows it: nine digits with leading zeros.
    QString serialText() const { return QStringLiteral("%1").arg(serialNumber, 9, 10, QLatin1Char('0')); }
};
