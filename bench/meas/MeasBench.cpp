// Decoding and calculating a 6400-line FFT record, its 1/3-octave conversion and its value
// table, each against the floor: the same arithmetic as decode + calculate in one plain loop.
#include "meas/LeBytes.h"
#include "meas/MeasCalculations.h"
#include "meas/MeasurementDecoder.h"
#include "meas/MeasurementGenerator.h"
#include "meas/ValueTables.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

const MeasurementRow &record()
{
    static const MeasurementRow row = [] {
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.lines = 6400;
        p.maxFrequency = 1000;
        p.noiseFloor = 0.05;
        p.peaks = {{250, 3.0}, {500, 1.5}, {1500, 0.7}};
        return MeasurementGenerator::generate(p);
    }();
    return row;
}

// The floor: the arithmetic of decode + calculate in one plain loop over the same record's
// values: scale, integrate to V and S, frequencies, extremes and RMS of the three quantities,
// written into four fresh arrays.
void Floor_PlainLoop(benchmark::State &state)
{
    const QByteArray &data = record().data;
    const std::size_t n = std::size_t(data.size() - 256) / 8;
    const double delta = 1000.0 / double(n), k = 1.0 / (2 * 3.141592653589793 * delta), w = 1.0;
    // 1/i from a table made once, as the decoder's own loop has it.
    std::vector<double> recip(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        recip[i] = 1.0 / double(i);
    for (auto _ : state) {
        std::unique_ptr<double[]> X(new double[n]), A(new double[n]), V(new double[n]), D(new double[n]);
        const char *p = data.constData() + 256;
        const double inf = std::numeric_limits<double>::infinity();
        double sa = 0, sv = 0, sd = 0, mna = inf, mnv = inf, mnd = inf, mxa = -inf, mxv = -inf, mxd = -inf;
        X[0] = A[0] = V[0] = D[0] = 0.0;
        for (std::size_t i = 1; i < n; ++i) {
            double v;
            std::memcpy(&v, p + 8 * i, 8);
            const double a = v * w, inv = k * recip[i];
            const double vel = a * 1000.0 * inv, d = a * 1e6 * inv * inv;
            X[i] = double(i) * delta;
            A[i] = a;
            V[i] = vel;
            D[i] = d;
            sa += a * a;
            sv += vel * vel;
            sd += d * d;
            mna = std::min(mna, a);
            mnv = std::min(mnv, vel);
            mnd = std::min(mnd, d);
            mxa = std::max(mxa, a);
            mxv = std::max(mxv, vel);
            mxd = std::max(mxd, d);
        }
        const double rms[3] = {std::sqrt(sa) + mna + mxa, std::sqrt(sv) + mnv + mxv, std::sqrt(sd) + mnd + mxd};
        benchmark::DoNotOptimize(rms);
        benchmark::DoNotOptimize(X.get());
        benchmark::DoNotOptimize(A.get());
        benchmark::DoNotOptimize(V.get());
        benchmark::DoNotOptimize(D.get());
    }
}

void DecodeAndCalculate(benchmark::State &state)
{
    const CoefficientTables tables = CoefficientTables::defaults();
    for (auto _ : state) {
        DecodedMeasurement m = MeasurementDecoder::decode(record(), tables);
        calculateValues(m, false);
        benchmark::DoNotOptimize(m.rms[0]);
    }
}

void ThirdOctave(benchmark::State &state)
{
    DecodedMeasurement m = MeasurementDecoder::decode(record(), CoefficientTables::defaults());
    calculateValues(m, false);
    for (auto _ : state) {
        DecodedMeasurement t = fftToThirdOctave(m);
        benchmark::DoNotOptimize(t.rms[0]);
    }
}

void ValueTable(benchmark::State &state)
{
    DecodedMeasurement m = MeasurementDecoder::decode(record(), CoefficientTables::defaults());
    calculateValues(m, false);
    const CoefficientTables tables = CoefficientTables::defaults();
    for (auto _ : state) {
        MeasurementTable t = MeasurementTable::gridData();
        FillValueTable(t, m, false, tables);
        benchmark::DoNotOptimize(t.rowCount());
    }
}

BENCHMARK(Floor_PlainLoop);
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
