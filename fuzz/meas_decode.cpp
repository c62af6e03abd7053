// fuzz-links: orvanta_meas
// Decodes a measurement row from arbitrary bytes and runs everything that reads it: the
// calculations, the 1/3-octave conversion, the value and summary tables, the property rows
// and re-encoding. Input: type byte, flags byte (bit 0 template, bit 1 decibel, bit 2
// 1/3 octave, bit 3 noise reduction), u32 header length (little-endian), header, DATA.
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/NodeProperties.h"
#include "meas/ValueTables.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    const QByteArray in(reinterpret_cast<const char *>(data), qsizetype(size));
    MeasurementRow row;
    row.type = quint8(in[0]);
    const quint8 flags = quint8(in[1]);
    row.isTemplate = flags & 1;
    const quint32 headerLen = quint32(quint8(in[2])) | (quint32(quint8(in[3])) << 8) | (quint32(quint8(in[4])) << 16)
                              | (quint32(quint8(in[5])) << 24);
    const qsizetype rest = in.size() - 6;
    const qsizetype h = qMin<qsizetype>(rest, headerLen);
    row.header = in.mid(6, h);
    row.data = in.mid(6 + h);
    row.creationDate = QDateTime(QDate(2024, 1, 1), QTime(12, 0));

    const CoefficientTables tables = CoefficientTables::defaults();
    DecodedMeasurement m = MeasurementDecoder::decode(row, tables);
    // Keep the number of table rows a fuzz input can ask for within reason.
    if (m.count > 1 << 17 || (m.type == MeasurementType::Balance && m.h8(2) * m.h8(3) > 4096))
        return 0;
    computeMeasurementValues(m, flags & 4, flags & 8);
    const DecodedMeasurement &shown = m.thirdOctave ? *m.thirdOctave : m;
    MeasurementTable values = MeasurementTable::gridData();
    FillValueTable(values, shown, flags & 2, tables);
    MeasurementTable summary = MeasurementTable::summaryData();
    fillSummaryTable(summary, shown, flags & 2, tables);
    for (int r = 0; r < qMin(values.rowCount(), 50); ++r)
        for (int c : values.visibleFields())
            (void)values.displayText(r, c);
    for (int r = 0; r < summary.rowCount(); ++r)
        for (int c : summary.visibleFields())
            (void)summary.displayText(r, c);
    NodePropertiesInput pin;
    pin.hasNode = true;
    pin.level = 4;
    pin.measurement = &m;
    (void)nodeProperties(pin);
    (void)MeasurementDecoder::encode(m);
    if (m.type == MeasurementType::Fft || m.type == MeasurementType::ThirdOctave) {
        const QVector<const DecodedMeasurement *> list = {&m, &m};
        (void)averageSpectra(list, flags & 1);
    }
    return 0;
}
