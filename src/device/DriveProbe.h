#pragma once

#include "device/DeviceRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Finds instruments that present themselves as a drive: by the identifier in the file
// sysinfo.sys at the drive's root or by the volume label.
namespace DriveProbe {

struct SysInfo {
    QString identifier; // first eight characters, trimmed
    quint32 serial = 0;
};
// Parses the content of sysinfo.sys: up to 32 bytes binary (big-endian serial at 8, except
// for "KRN411"), longer files text (decimal serial from offset 17 up to the first zero).
SysInfo parseSysInfo(const QByteArray &content);

// One volume to probe.
struct Volume {
    QString root;  // mount point
    QString label; // file system label
    quint64 sizeBytes = 0;
    quint64 freeBytes = 0;
};
// The volumes to probe: the setting DriveRoots when given, else every mounted volume in
// mount-point order.
QList<Volume> volumes();
Volume volumeAt(const QString &root);

// Probes the volumes for instrument number; 0 and a filled record when found, -8 and a
// cleared record when not.
int findDriveInstrument(int number, DeviceRecord &record);
int findDriveInstrument(int number, DeviceRecord &record, const QList<Volume> &volumes);

} // namespace DriveProbe
