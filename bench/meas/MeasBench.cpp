// Decoding and calculating a 6400-line FFT record, its 1/3-octave conversion and its value
// table, each against the floor: a plain loop copying the same DATA bytes into doubles.
#include "meas/LeBytes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "meas/ValueTables.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

const MeasurementRow &record()
{
    static const MeasurementRow row = [] {
        MeasurementGenerator::Params p;
        p.type = 4;
        p.lines = 6400;
        p.maxFrequency = 1000;
        p.noiseFloor = 0.05;
        p.peaks = {{250, 3.0}, {500, 1.5}, {1500, 0.7}};
        return MeasurementGenerator::generate(p);
    }();
    return row;
}

void Floor_CopyDoubles(benchmark::State &state)
{
    const QByteArray &data = record().data;
    const qsizetype n = (data.size() - 256) / 8;
    for (auto _ : state) {
        std::vector<double> out(static_cast<std::size_t>(n));
        const char *p = data.constData() + 256;
        for (qsizetype i = 0; i < n; ++i)
            std::memcpy(&out[std::size_t(i)], p + 8 * i, 8);
        benchmark::DoNotOptimize(out.data());
    }
}

void DecodeAndCalculate(benchmark::State &state)
{
    const CoefficientTables tables = CoefficientTables::defaults();
    for (auto _ : state) {
        DecodedMeasurement m = MeasurementDecoder::decode(record(), tables);
        CalculateValues(m, false);
        benchmark::DoNotOptimize(m.rms[0]);
    }
}

void ThirdOctave(benchmark::State &state)
{
    DecodedMeasurement m = MeasurementDecoder::decode(record(), CoefficientTables::defaults());
    CalculateValues(m, false);
    for (auto _ : state) {
        DecodedMeasurement t = FftToThirdOctave(m);
        benchmark::DoNotOptimize(t.rms[0]);
    }
}

void ValueTable(benchmark::State &state)
{
    DecodedMeasurement m = MeasurementDecoder::decode(record(), CoefficientTables::defaults());
    CalculateValues(m, false);
    const CoefficientTables tables = CoefficientTables::defaults();
    for (auto _ : state) {
        MeasurementTable t = MeasurementTable::gridData();
        FillValueTable(t, m, false, tables);
        benchmark::DoNotOptimize(t.rowCount());
    }
}

BENCHMARK(Floor_CopyDoubles);
BENCHMARK(DecodeAndCalculate);
BENCHMARK(ThirdOctave);
BENCHMARK(ValueTable);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keep freed memory in the process for every benchmark alike, so that none of them
    // measures the kernel handing pages back and forth between iterations.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
