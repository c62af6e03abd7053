// fuzz-links: orvanta_device
// Runs every instrument-file parser over arbitrary bytes: byte 0 picks the file kind (or a
// route file / a template round trip), the rest is the file content.
#include "device/files/InstrumentFileRecord.h"
#include "device/files/InstrumentFileSet.h"
#include "device/files/InstrumentImport.h"
#include "device/files/RouteFile.h"
#include "device/files/RouteFileRecord.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0 modulo 8 picks one of eight cases: seven instrument file kinds, or 0 for the route
    // path. Example: byte 11 gives 11 % 8 = 3, so kind 4.
    static const int kinds[] = {1, 2, 4, 7, 10, 11, 20, 0};
    const int kind = kinds[data[0] % 8];
    const QByteArray in(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Every parser gets the same fixed date.
    const QDateTime date(QDate(2024, 1, 1), QTime(12, 0));
    if (kind == 0) {
        if (const auto r = parseRouteFile(in, date)) {
            const RouteFileRecord rec("routes.src", *r);
            // The header of each route template is read.
            for (const auto &t : rec.routeTemplates())
                (void)t->header(0);
            for (const auto &e : r->entries) {
                // Each entry is converted to a template, then back to a route entry and to an FFT
                // file; the results are thrown away.
                const RouteTemplate t = routeEntryToTemplate(e.bytes, r->version);
                (void)templateToRouteEntry(t, t.pointPath + " (" + t.name + ")", r->version);
                (void)templateToFftFile(t);
            }
        }
        // This runs over the input whether or not parseRouteFile accepted it.
        QString list;
        InstrumentImport::findRoutesWithoutPath(in, &list);
        return 0;
    }
    const InstrumentFile f = InstrumentFileSet::convertInstrumentFile(kind, in, date);
    const InstrumentFileRecord rec("a/b/c/d/x.fft", f);
    // Name, header and data of every channel the record reports are read.
    for (int c = 0; c < rec.channelCount(); ++c) {
        (void)rec.name(c);
        (void)rec.header(c);
        (void)rec.data(c);
    }
    // Both normalisers write through the same length variable.
    int len = 0;
    (void)InstrumentFileSet::normaliseFftImage(in, &len);
    (void)InstrumentFileSet::normaliseAlgImage(in, &len);
    return 0;
}
