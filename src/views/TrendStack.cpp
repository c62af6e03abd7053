/*
 * Lays several FFT spectra of different resolutions over one common frequency grid so they can be
 * stacked as a trend. The constructor keeps the members with lines and a maximum frequency and
 * picks as reference the one with the finest line width. build() samples each member at multiples
 * of that width inside a whole-hertz band and records the reference line range b0..b1 the result
 * covers. The readers of values, frequencies, phases, the cursor move and the band level all take
 * a Built from build(). The free functions convert dates to day numbers and fit the straight-line
 * forecasts of trends and node resource.
 */
#include "views/TrendStack.h"

#include "meas/DecodedMeasurement.h"
#include "meas/Rounding.h"
#include "views/GraphMath.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Frequencies are compared as the chart holds them: whole millihertz.
// Halves to even, as nearest() does.
qint64 milliHz(double hz) { return qint64(std::llrint(hz * 1000.0)); }

// Rounds hz to the millihertz the chart stores: 12.3456 becomes 12.346.
double chartHz(double hz) { return double(milliHz(hz)) / 1000.0; }

// A member failing this has no defined line width and cannot be placed on the grid.
bool placeable(const DecodedMeasurement &m) { return m.lineCount > 0 && m.maxFrequency > 0 && !m.x.isEmpty(); }

} // namespace

TrendStack::TrendStack(const QVector<Member> &members)
{
    for (int k = 0; k < members.size(); ++k) {
        const Member &m = members[k];
        // Null members are dropped without a name in m_skipped.
        if (!m)
            continue;
        if (!placeable(*m)) {
            m_skipped << m->name;
            continue;
        }
        m_members << m;
        // m_source maps each kept member back to its index in members.
        m_source << k;
    }
    for (int k = 0; k < m_members.size(); ++k) {
        const double c = double(m_members[k]->maxFrequency) / m_members[k]->lineCount;
        // The smallest maxFrequency / lineCount wins, and with <= a later member of equal width
        // replaces an earlier one: 400 Hz over 400 lines (1) loses to 800 Hz over 1600 lines
        // (0.5).
        if (m_reference < 0 || c <= m_lineWidth) {
            m_reference = k;
            m_lineWidth = c;
        }
    }
}

TrendStack::Built TrendStack::build(int parameter, qint64 fmin, qint64 fmax,
                                    const std::function<bool(int)> &progress) const
{
    Built b;
    b.parameter = std::clamp(parameter, 0, 2);
    if (m_reference < 0)
        return b;
    const DecodedMeasurement &ref = *m_members[m_reference];
    const double c = m_lineWidth;
    b.b0 = 0;
    b.b1 = ref.lineCount;
    b.series.resize(m_members.size());
    int longestN = 0;
    for (int k = 0; k < m_members.size(); ++k) {
        // A progress callback returning false stops the build with the series filled so far and
        // complete false.
        if (progress && !progress(k)) {
            b.complete = false;
            return b;
        }
        const DecodedMeasurement &m = *m_members[k];
        // The longest member is the first one with the most lines; its series gives the frequency
        // axis.
        if (m.lineCount > longestN) {
            longestN = m.lineCount;
            b.longest = k;
        }
        const double u = double(m.maxFrequency) / m.lineCount;
        const QVector<double> &y = m.y[b.parameter];
        // Grid points run from 1 to just below the member's maximum frequency in reference widths:
        // c 0.5 and 400 Hz give last = 799.
        const int last = GraphMath::nearest(m.maxFrequency / c) - 1;
        Series &s = b.series[k];
        s.x.reserve(std::max(last, 0));
        s.y.reserve(std::max(last, 0));
        for (int v = 1; v <= last; ++v) {
            // 1-based line of this spectrum under grid point v; the small allowance keeps an
            // exact multiple from rounding up to the next line.
            const int i = int(std::ceil(c * v / u - 1e-9)) - 1;
            // The index rises with v, so once it passes the arrays no later grid point fits.
            if (i < 0 || i >= m.x.size() || i >= y.size())
                break;
            const qint64 whole = GraphMath::nearest(m.x[i]);
            // The band test uses whole hertz; lines outside are skipped without ending the loop.
            if (whole < fmin || whole > fmax)
                continue;
            s.x << chartHz(m.x[i]);
            s.y << y[i];
            b.minY = std::min(b.minY, y[i]);
            b.maxY = std::max(b.maxY, y[i]);
        }
    }
    // b0 becomes the first reference line at the longest series' first frequency, and b1 one past
    // the last line at its last frequency; without a match they keep 0 and the reference's line
    // count.
    if (b.longest >= 0 && !b.series[b.longest].x.isEmpty()) {
        const qint64 first = milliHz(b.series[b.longest].x.first());
        const qint64 lastX = milliHz(b.series[b.longest].x.last());
        for (int j = 0; j < ref.x.size(); ++j) {
            if (milliHz(ref.x[j]) == first) {
                b.b0 = j;
                break;
            }
        }
        for (int j = 0; j < ref.x.size(); ++j) {
            if (milliHz(ref.x[j]) == lastX)
                b.b1 = j + 1;
        }
    }
    return b;
}

double TrendStack::valueAt(const Built &b, int member, int index)
{
    if (member < 0 || member >= b.series.size())
        return 0;
    return b.series[member].y.value(index, 0.0);
}

double TrendStack::frequencyAt(const Built &b, int index)
{
    if (b.longest < 0)
        return 0;
    return b.series[b.longest].x.value(index, 0.0);
}

double TrendStack::phaseAt(const Built &b, int member, int index) const
{
    if (member < 0 || member >= m_members.size() || member >= b.series.size())
        return 0;
    const DecodedMeasurement &m = *m_members[member];
    if (!m.phaseFlag || m.lineCount <= 0)
        return 0;
    // d is the member's series points per line, rounded; index / d then gives the line a grid
    // index falls on.
    const int d = GraphMath::nearest(double(b.series[member].x.size()) / m.lineCount);
    if (d == 0)
        return 0;
    const int first = GraphMath::firstLine(m);
    double phase = 0;
    for (const auto &marker : m.head.PhaseMarkers) {
        const int line = marker.twiceLine / 2;
        // When several markers sit on the same line, the last one gives the phase.
        if (line >= first && line == index / d)
            phase = marker.phase;
    }
    return phase;
}

int TrendStack::movedCursor(int oldIndex, int oldB0, const Built &now)
{
    const int count = now.longest >= 0 ? int(now.series[now.longest].x.size()) : 0;
    // Keeps the cursor on the same reference line after b0 moves: index 10 with old b0 5 and new
    // b0 8 gives 7, clamped into the longest series.
    return std::clamp(oldIndex + oldB0 - now.b0, 0, std::max(count - 1, 0));
}

std::optional<std::pair<double, double>> TrendStack::sampleBand(const Built &b) const
{
    if (m_reference < 0 || m_members[m_reference]->x.isEmpty())
        return std::nullopt;
    const QVector<double> &x = m_members[m_reference]->x;
    // Both ends are clamped into the reference's lines, so a b1 equal to the line count reads the
    // last line.
    const int lo = std::clamp(b.b0, 0, int(x.size()) - 1);
    const int hi = std::clamp(b.b1, 0, int(x.size()) - 1);
    return std::pair {x[lo], x[hi]};
}

double TrendStack::sampleLevel(const Built &b, int member) const
{
    const std::optional<std::pair<double, double>> band = sampleBand(b);
    if (member < 0 || member >= m_members.size() || !band)
        return 0;
    const qint64 from = milliHz(band->first), to = milliHz(band->second);
    const DecodedMeasurement &m = *m_members[member];
    const QVector<double> &y = m.y[b.parameter];
    double sum = 0;
    // Every line of the member whose millihertz lies in the band, ends included, adds its square.
    for (int j = 0; j < std::min(m.x.size(), y.size()); ++j) {
        const qint64 f = milliHz(m.x[j]);
        if (f >= from && f <= to)
            sum += y[j] * y[j];
    }
    return std::sqrt(sum);
}

QString TrendStack::namesText(const QVector<int> &active, const std::function<QString(int)> &descriptor) const
{
    QStringList out;
    QSet<QString> seen;
    for (int k : active) {
        const QString text = descriptor(k);
        // Duplicates are found ignoring case; the first spelling stays.
        if (seen.contains(text.toLower()))
            continue;
        seen.insert(text.toLower());
        out << text;
    }
    return out.join(QLatin1Char('\n'));
}

bool trendNeedsSorting(const QVector<QDateTime> &dates)
{
    for (int k = 0; k + 1 < dates.size(); ++k) {
        // Only a later date directly before an earlier one counts; equal neighbours need no
        // sorting.
        if (dates[k] > dates[k + 1])
            return true;
    }
    return false;
}

namespace {
const QDate kDayZero(1899, 12, 30);
}

double trendDayNumber(const QDateTime &date)
{
    // Whole days since kDayZero plus the time as a fraction of a day: noon one day after it gives
    // 1.5.
    return double(kDayZero.daysTo(date.date())) + date.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime trendDate(double dayNumber)
{
    // floor keeps the fraction non-negative, so -0.25 becomes the day before kDayZero at 18:00.
    const double whole = std::floor(dayNumber);
    const qint64 ms = qint64(std::llround((dayNumber - whole) * 86400000.0));
    return QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

TrendLine fitTrendLine(const QVector<double> &x, const QVector<double> &y)
{
    const int n = int(std::min(x.size(), y.size()));
    // Fewer than two points, or all x equal, give no slope, and the default line is returned.
    if (n < 2 || std::all_of(x.begin(), x.begin() + n, [&](double v) { return v == x[0]; }))
        return {};
    // Centred sums: day numbers are large, and the textbook D = n Sxx - Sx^2 loses digits.
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    if (sxx == 0)
        return {};
    TrendLine line;
    // Least-squares slope and intercept through the means.
    line.b = sxy / sxx;
    line.a = my - line.b * mx;
    return line;
}

TrendForecast forecastTrend(const QVector<double> &days, const QVector<double> &values, double lower, double upper)
{
    TrendForecast f;
    f.line = fitTrendLine(days, values);
    if (!days.isEmpty()) {
        f.x0 = *std::min_element(days.begin(), days.end());
        f.x1 = *std::max_element(days.begin(), days.end());
    }
    f.flat = f.line.b == 0;
    // The later of the two x where the line meets upper and lower: a = 0, b = 1, lower 2, upper 10
    // give 10. A flat line puts the crossing at the last day.
    f.crossing = f.flat ? f.x1 : std::max((upper - f.line.a) / f.line.b, (lower - f.line.a) / f.line.b);
    f.crossingValue = f.line.at(f.crossing);
    // A crossing before the first day means the values are already past the limit the slope heads
    // for.
    if (!f.flat && f.crossing < f.x0) {
        f.alreadyBeyond = true;
        const double limit = f.line.b > 0 ? upper : lower;
        f.beyondSince = f.x1;
        bool found = false;
        for (qsizetype i = 0; i < days.size() && i < values.size(); ++i)
            if (f.line.b > 0 ? values[i] >= limit : values[i] <= limit) {
                f.beyondSince = found ? std::min(f.beyondSince, days[i]) : days[i];
                found = true;
            }
        if (!found)
            f.beyondSince = f.x0;
    }
    return f;
}

double nodeResourceLimit(bool levelTypeExists, double dbm3) { return levelTypeExists && dbm3 != 0 ? dbm3 : 140.0; }

NodeResourceResult nodeResource(const QVector<NodeResourceReading> &readings, double limit)
{
    NodeResourceResult r;
    r.limit = limit;
    if (readings.isEmpty())
        return r;
    QVector<double> x, y;
    for (const NodeResourceReading &reading : readings) {
        x << reading.mileage;
        y << reading.dbm;
    }
    r.fromMileage = *std::min_element(x.begin(), x.end());
    r.maxMileage = *std::max_element(x.begin(), x.end());
    // Any reading without mileage makes the whole result MileageMissing, though the mileage range
    // is already set.
    if (std::any_of(readings.begin(), readings.end(), [](const NodeResourceReading &v) { return !v.mileageFound; })) {
        r.state = NodeResourceResult::MileageMissing;
        return r;
    }
    if (r.fromMileage == r.maxMileage) {
        // One mileage (a single reading among them) gives no slope: nothing to extend.
        double mean = 0;
        for (double v : y)
            mean += v;
        r.line.a = mean / y.size();
        r.toMileage = r.fromMileage;
        r.state = NodeResourceResult::SingleMileage;
        return r;
    }
    r.line = fitTrendLine(x, y);
    // Mileage where the line reaches the limit, floored at 0: a = 100, b = 0.01 and limit 140 give
    // 4000, so with a highest mileage of 3000 the remaining distance is 1000.
    double xl = r.line.b != 0 ? (limit - r.line.a) / r.line.b : r.fromMileage;
    if (xl < 0)
        xl = 0;
    r.toMileage = xl;
    r.remaining = GraphMath::nearest(xl - r.maxMileage);
    // A crossing below the highest mileage so far gives a negative remainder and the Falling
    // state.
    r.state = r.remaining < 0 ? NodeResourceResult::Falling : NodeResourceResult::Remaining;
    return r;
}
