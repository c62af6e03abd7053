#include "device/DeviceInformation.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DeviceInformation", text); }

struct PageKind {
    const char *caption;
    QList<int> numbers;
    const char *notDetected;
    bool translated; // the ZMR pages carry fixed texts of this edition
};

QString kb(quint64 kib) { return QStringLiteral("%1 Kb").arg(kib); }

void fillSerial(DeviceInformationPage &page, const DeviceRecord &r)
{
    const InformationBlock &info = r.information;
    const int k = info.hasTotalMemory() ? info.totalMemoryKib() : info.memoryKib();
    const int p = info.firstDataPage();
    page.memorySize = kb(quint64(qMax(0, k)));
    // A block whose data area is empty would divide by zero: no figure rather than "inf".
    const int dataClusters = (k - 32 * p) * 8;
    page.memoryFree = dataClusters > 0 ? QString::asprintf("%3.1f %%", info.freeClusters() * 100.0 / dataClusters) : QString();
    page.usedForData = info.hasTotalMemory() ? QStringLiteral("%1 Kb").arg(info.memoryKib() - 32 * p - 32) : QString();
    page.battery = QString::asprintf("%3.2f V", info.batteryDeciVolts() / 10.0);
    page.lithiumBattery = QString::asprintf("%3.2f V", info.lithiumDeciVolts() / 10.0);
    page.time = QString::asprintf("%d/%d/%d %d:%d:%d", info.clock(0), info.clock(1), info.clock(2), info.clock(3), info.clock(4),
                                  info.clock(5));
}

} // namespace

const DeviceInformationPage *DeviceInformationFigures::page(const QString &caption) const
{
    for (const DeviceInformationPage &p : pages)
        if (p.caption == caption)
            return &p;
    return nullptr;
}

DeviceInformationFigures DeviceInformation(const QVector<DeviceRecord> &records, int markedRoutes, int markedPoints,
                                           int markedMeasurements)
{
    static const PageKind kinds[] = {
        {"512K", {1, 11}, QT_TRANSLATE_NOOP("DeviceInformation", "512K not detected"), true},
        {"KRN-401", {2}, QT_TRANSLATE_NOOP("DeviceInformation", "KRN-401 not detected"), true},
        {"ZMR-LA 3", {8}, "ZMR-LA 3 Not Detected", false},
        {"204B", {3}, QT_TRANSLATE_NOOP("DeviceInformation", "204B not detected"), true},
        {"204Bi", {7}, QT_TRANSLATE_NOOP("DeviceInformation", "204Bi not detected"), true},
        {"33F22", {4}, QT_TRANSLATE_NOOP("DeviceInformation", "33F22 not detected"), true},
        {"R622(A)", {5, 9}, QT_TRANSLATE_NOOP("DeviceInformation", "R622(A) not detected"), true},
        {"R622(B)", {6, 10}, QT_TRANSLATE_NOOP("DeviceInformation", "R622(B) not detected"), true},
        {QT_TRANSLATE_NOOP("DeviceInformation", "Information"), {}, nullptr, true},
        {"ZMR-VA 20", {13}, "ZMR-VA 20 Not Detected", false},
    };
    DeviceInformationFigures f;
    for (const PageKind &k : kinds) {
        DeviceInformationPage page;
        const bool selection = k.numbers.isEmpty();
        page.caption = selection ? tr(k.caption) : QString::fromLatin1(k.caption);
        page.numbers = k.numbers;
        if (k.notDetected)
            page.notDetectedText = k.translated ? tr(k.notDetected) : QString::fromLatin1(k.notDetected);
        f.pages << page;
    }
    f.activePage = int(f.pages.size()) - 1; // "ZMR-VA 20" when nothing was found

    // Numbers in ascending order: the last found one becomes the active page. A page
    // shared by two numbers shows the one found (the higher one when both are).
    for (int n = 0; n < 16; ++n) {
        const DeviceRecord *r = n < records.size() ? &records.at(n) : nullptr;
        if (!r || !r->found)
            continue;
        for (int i = 0; i < f.pages.size(); ++i) {
            DeviceInformationPage &page = f.pages[i];
            if (!page.numbers.contains(n))
                continue;
            DeviceInformationPage filled;
            filled.caption = page.caption;
            filled.numbers = page.numbers;
            filled.notDetectedText = page.notDetectedText;
            filled.found = true;
            filled.number = n;
            page = filled;
            page.serialNumber = QStringLiteral("№ ") + r->serialText();
            if (n == 1 || n == 11) {
                fillSerial(page, *r);
            } else {
                page.memorySize = kb(r->sizeKib);
                page.memoryFree = kb(r->freeKib);
            }
            f.activePage = i;
        }
    }

    f.paths = markedRoutes;
    f.points = markedPoints;
    f.records = markedMeasurements;
    f.totalSize = QCoreApplication::translate("DeviceInformation", "%1 bytes").arg(qint64(markedMeasurements) * 128);
    return f;
}
