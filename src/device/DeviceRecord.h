#pragma once

#include "device/InformationBlock.h"

#include <QString>

// What discovery learnt about one instrument number (0..15).
struct DeviceRecord {
    int number = 0;
    InformationBlock information; // serial analyser only: the handshake's block
    quint32 serialNumber = 0;     // from the information block or sysinfo.sys
    int version = 0;              // 2 for numbers 9 and 10, 1 for 13 and 14, else 0
    quint64 sizeKib = 0;          // drive size
    quint64 freeKib = 0;          // free space of the drive
    QString path;                 // mount point of the drive, the folder for number 12
    bool found = false;

    // The serial number as the program shows it: nine digits with leading zeros.
    QString serialText() const { return QStringLiteral("%1").arg(serialNumber, 9, 10, QLatin1Char('0')); }
};
