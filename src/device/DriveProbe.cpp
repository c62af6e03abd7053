/*
 * Looks for instruments that mount as a volume. volumes lists the candidate roots, taken from the
 * DriveRoots setting or from the mounted volumes. findDriveInstrument walks those roots and reads
 * each sysinfo.sys through parseSysInfo. It matches the kind's identification code against the
 * file's identifier or the bracketed label, and fills the record from the first volume that
 * matches.
 */
#include "device/DriveProbe.h"

#include "base/InstrumentKind.h"
#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>

namespace DriveProbe {

SysInfo parseSysInfo(const QByteArray &content)
{
    SysInfo info;
    // The identifier is always the first eight bytes as Latin-1, trimmed, whatever the file's
    // length.
    info.identifier = QString::fromLatin1(content.left(8)).trimmed();
    // Files of 32 bytes or fewer are binary. The serial needs at least 12 bytes, four after the
    // identifier; otherwise it stays 0.
    if (content.size() <= 32) {
        if (content.size() >= 12) {
            const quint8 *b = reinterpret_cast<const quint8 *>(content.constData()) + 8;
            if (info.identifier.contains(QStringLiteral("KRN411")))
                info.serial = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
            else
                info.serial = quint32(b[3]) | quint32(b[2]) << 8 | quint32(b[1]) << 16 | quint32(b[0]) << 24;
        }
        return info;
    }
    if (info.identifier.contains(QStringLiteral("R622   B")))
        info.identifier = QStringLiteral("TqLite");
    // In the text form, the serial is the decimal text from byte 17 up to the first zero byte, or
    // to the end.
    QByteArray text = content.mid(17);
    const int zero = int(text.indexOf('\0'));
    if (zero >= 0)
        text.truncate(zero);
    bool ok = false;
    const qulonglong serial = QString::fromLatin1(text).trimmed().toULongLong(&ok);
    // Non-numeric text or a value above 32 bits gives serial 0; for example "4294967296" gives 0.
    info.serial = (ok && serial <= 0xFFFFFFFFull) ? quint32(serial) : 0;
    return info;
}

Volume volumeAt(const QString &root)
{
    Volume v;
    v.root = root;
    QStorageInfo s(root);
    // A root that is invalid or not ready keeps an empty label and zero sizes, which
    // findDriveInstrument then skips.
    if (s.isValid() && s.isReady()) {
        v.label = s.name();
        v.sizeBytes = quint64(s.bytesTotal());
        v.freeBytes = quint64(s.bytesFree());
    }
    return v;
}

QList<Volume> volumes()
{
    QList<Volume> out;
    // Configured roots are probed as given: unsorted, and even when not ready.
    const QStringList &roots = settings().DriveRoots;
    if (!roots.isEmpty()) {
        for (const QString &r : roots)
            out << volumeAt(r);
        return out;
    }
    QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    // Sorting by root path makes the probe order, and so which of two matching volumes wins,
    // independent of the system's order.
    std::sort(mounted.begin(), mounted.end(),
              [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });
    for (const QStorageInfo &s : mounted) {
        if (!s.isValid() || !s.isReady())
            continue;
        Volume v;
        v.root = s.rootPath();
        v.label = s.name();
        v.sizeBytes = quint64(s.bytesTotal());
        v.freeBytes = quint64(s.bytesFree());
        out << v;
    }
    return out;
}

int findDriveInstrument(int number, DeviceRecord &record) { return findDriveInstrument(number, record, volumes()); }

int findDriveInstrument(int number, DeviceRecord &record, const QList<Volume> &vols)
{
    // The record is cleared first so no field from an earlier probe survives.
    record = DeviceRecord {};
    record.number = number;
    const QString code = InstrumentKinds::identificationCode(number);
    // A number without an identification code cannot be probed and returns the same -8 as not
    // found.
    if (code.isEmpty())
        return -8;
    for (const Volume &v : vols) {
        // A volume whose size cannot be determined (no medium) is skipped.
        if (v.sizeBytes == 0)
            continue;
        // For example, label "abc" gives "[ABC]", and the code is searched for as a substring of
        // it.
        const QString bracketed = (QLatin1Char('[') + v.label.toUpper() + QLatin1Char(']')).trimmed();
        SysInfo info;
        QFile sys(QDir(v.root).filePath(QStringLiteral("sysinfo.sys")));
        // A missing or unreadable sysinfo.sys leaves the identifier empty, so only the label can
        // match.
        if (sys.open(QIODevice::ReadOnly))
            info = parseSysInfo(sys.readAll());
        if (!bracketed.contains(code) && info.identifier != code)
            continue;
        record.serialNumber = info.serial;
        // Integer division drops any partial KiB.
        record.sizeKib = v.sizeBytes / 1024;
        record.freeKib = v.freeBytes / 1024;
        record.path = v.root;
        record.version = InstrumentKinds::facts(number).version;
        record.found = true;
        return 0;
    }
    record = DeviceRecord {};
    record.number = number;
    return -8;
}

} // namespace DriveProbe
