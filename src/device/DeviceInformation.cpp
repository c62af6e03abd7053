/*
 * Builds the figures for the instrument information window. A fixed table lists the pages in
 * window order, with the instrument kinds each page covers and its "not detected" text. The found
 * records are then mapped onto those pages, and each matched page is filled by the instrument that
 * describe creates for its record. The last found number decides which page is active, and the
 * selection page gets the counts of marked items.
 */
#include "device/DeviceInformation.h"

#include "base/InstrumentKind.h"
#include "device/DeviceManager.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DeviceInformation", text); }

// One row of the page table. An empty kinds list marks the selection page. translated decides
// whether caption-independent texts go through tr or are kept as written.
struct PageKind {
    const char *caption;
    QList<InstrumentKind> kinds;
    const char *notDetected;
    bool translated; // the ZMR pages carry fixed texts of this edition
};

} // namespace

const DeviceInformationPage *DeviceInformationFigures::page(const QString &caption) const
{
    // Returns the first page whose caption matches, or null when none does. Captions are compared
    // after translation, as stored in pages.
    for (const DeviceInformationPage &p : pages)
        if (p.caption == caption)
            return &p;
    return nullptr;
}

DeviceInformationFigures deviceInformation(const QVector<DeviceRecord> &records, int markedRoutes, int markedPoints,
                                           int markedMeasurements)
{
    using K = InstrumentKind;
    static const PageKind kinds[] = {
        {"512K",
         {K::SerialAnalyser, K::SerialAnalyserSecond},
         QT_TRANSLATE_NOOP("DeviceInformation", "512K not detected"),
         true},
        {"KRN-401", {K::Krn401}, QT_TRANSLATE_NOOP("DeviceInformation", "KRN-401 not detected"), true},
        {"ZMR-LA 3", {K::ZmrLa3}, "ZMR-LA 3 Not Detected", false},
        {"204B", {K::Vibrometer204B}, QT_TRANSLATE_NOOP("DeviceInformation", "204B not detected"), true},
        {"204Bi", {K::Vibrometer204Bi}, QT_TRANSLATE_NOOP("DeviceInformation", "204Bi not detected"), true},
        {"33F22", {K::Tester33F22}, QT_TRANSLATE_NOOP("DeviceInformation", "33F22 not detected"), true},
        {"R622(A)",
         {K::R622DiskA, K::R622V2DiskA},
         QT_TRANSLATE_NOOP("DeviceInformation", "R622(A) not detected"),
         true},
        {"R622(B)",
         {K::R622DiskB, K::R622V2DiskB},
         QT_TRANSLATE_NOOP("DeviceInformation", "R622(B) not detected"),
         true},
        {QT_TRANSLATE_NOOP("DeviceInformation", "Information"), {}, nullptr, true},
        {"ZMR-VA 20", {K::ZmrVa20}, "ZMR-VA 20 Not Detected", false},
    };
    DeviceInformationFigures f;
    for (const PageKind &k : kinds) {
        DeviceInformationPage page;
        const bool selection = k.kinds.isEmpty();
        // Only the selection page's caption is translated; instrument captions are model names
        // kept as written.
        page.caption = selection ? tr(k.caption) : QString::fromLatin1(k.caption);
        for (InstrumentKind kind : k.kinds)
            page.numbers << InstrumentKinds::numberOf(kind);
        if (k.notDetected)
            page.notDetectedText = k.translated ? tr(k.notDetected) : QString::fromLatin1(k.notDetected);
        f.pages << page;
    }
    // The last table row is the fallback active page, so with no found record the window opens on
    // it.
    f.activePage = int(f.pages.size()) - 1; // "ZMR-VA 20" when nothing was found

    // Numbers in ascending order: the last found one becomes the active page. A page
    // shared by two numbers shows the one found (the higher one when both are).
    for (int n = 0; n < InstrumentKinds::NumberCount; ++n) {
        // records may be shorter than NumberCount; numbers beyond its end are treated as not
        // found.
        const DeviceRecord *r = n < records.size() ? &records.at(n) : nullptr;
        if (!r || !r->found)
            continue;
        for (int i = 0; i < f.pages.size(); ++i) {
            DeviceInformationPage &page = f.pages[i];
            if (!page.numbers.contains(n))
                continue;
            // The page is rebuilt rather than patched so that figures left by a lower number
            // sharing the page are wiped. When both R622(A) numbers are found, for instance, only
            // the higher one's figures remain.
            DeviceInformationPage filled;
            filled.caption = page.caption;
            filled.numbers = page.numbers;
            filled.notDetectedText = page.notDetectedText;
            filled.found = true;
            filled.number = n;
            page = filled;
            page.serialNumber = QStringLiteral("№ ") + r->serialText();
            // describe returns null for numbers without an instrument. In that case the page keeps
            // only its identity and serial number.
            if (const std::unique_ptr<Instrument> instrument = DeviceManager::describe(*r))
                instrument->information(page);
            f.activePage = i;
        }
    }

    f.paths = markedRoutes;
    f.points = markedPoints;
    f.records = markedMeasurements;
    // Each marked measurement counts as 128 bytes, so 3 measurements give "384 bytes". The qint64
    // cast keeps large counts from overflowing int.
    f.totalSize = QCoreApplication::translate("DeviceInformation", "%1 bytes").arg(qint64(markedMeasurements) * 128);
    return f;
}
