#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

struct DecodedMeasurement;

// The FFT stack: several spectra on one common frequency grid, the grid step being the
// finest line width among them (the reference measurement). Series are built per parameter
// (0 A, 1 V, 2 S); a coarser spectrum repeats each of its values over several grid points.
// Arrays are 0-based; the last line of each spectrum is never plotted.
class TrendStack
{
public:
    using Member = std::shared_ptr<const DecodedMeasurement>;

    // Spectra without lines or without a maximum frequency cannot be placed on the grid;
    // they are left out and named in skipped().
    explicit TrendStack(const QVector<Member> &members);

    const QVector<Member> &members() const { return m_members; }
    const QStringList &skipped() const { return m_skipped; }
    // Where each kept member stood in the list given.
    const QVector<int> &sourceIndex() const { return m_source; }
    int count() const { return int(m_members.size()); }
    bool isEmpty() const { return m_members.isEmpty(); }

    // The reference: the smallest line width F / N, on a tie the later one; -1 when empty.
    int reference() const { return m_reference; }
    double lineWidth() const { return m_lineWidth; }

    struct Series {
        QVector<double> x; // Hz, rounded to the millihertz as the chart shows them
        QVector<double> y;
    };
    struct Built {
        int parameter = 0;
        QVector<Series> series; // one per member, in list order
        int longest = -1;       // the member with the most lines (the first such)
        int b0 = 0, b1 = 0;     // the band in reference line indices
        double minY = 1e100, maxY = 0;
        bool complete = true; // false when the build was stopped
    };
    static constexpr qint64 Unbounded = std::numeric_limits<int>::max();

    // The series in parameter p within the frequency window [fmin, fmax] (whole Hz).
    // progress(k) is called before member k; returning false stops the build, which keeps
    // the series built so far.
    Built build(int parameter, qint64 fmin = -Unbounded - 1, qint64 fmax = Unbounded,
                const std::function<bool(int)> &progress = {}) const;

    // The value of member k at the cursor index (0 outside its series).
    static double valueAt(const Built &b, int member, int index);
    // The frequency at the cursor index on the longest series (0 outside).
    static double frequencyAt(const Built &b, int index);
    // The phase at the cursor index: the last phase marker (at or past the first valid line)
    // on the cursor's line of the member; 0 without phase markers.
    double phaseAt(const Built &b, int member, int index) const;
    // The cursor index kept on the same line after a rebuild moved the band start.
    static int movedCursor(int oldIndex, int oldB0, const Built &now);

    // Overall level of each member in the band b0 ... b1: the root of the sum of squares of
    // its lines whose frequency lies in the band's frequency range (the reference's lines
    // b0 ... b1), so spectra of another resolution sum the same frequencies.
    double sampleLevel(const Built &b, int member) const;
    // That band's first and last frequency in Hz; nullopt without a reference.
    std::optional<std::pair<double, double>> sampleBand(const Built &b) const;

    // The descriptor texts of the members, each once (case-insensitively), in order.
    QString namesText(const QVector<int> &active, const std::function<QString(int)> &descriptor) const;

private:
    QVector<Member> m_members;
    QStringList m_skipped;
    QVector<int> m_source;
    int m_reference = -1;
    double m_lineWidth = 0;
};

// The list of spectra for "Show trend" is out of date order when a member was created
// later than the one after it; lists of fewer than two members never are.
bool trendNeedsSorting(const QVector<QDateTime> &dates);

// A date as the day number the forecast fits on (days since 30.12.1899, with fraction).
double trendDayNumber(const QDateTime &date);
QDateTime trendDate(double dayNumber);

// Least squares y = a + b x. When all x are equal (or fewer than two points) the line is
// undefined and a = b = 0.
struct TrendLine {
    double a = 0, b = 0;
    double at(double x) const { return a + b * x; }
};
TrendLine fitTrendLine(const QVector<double> &x, const QVector<double> &y);

// The forecast of a time series: the fitted line from the first date to the date it
// reaches the limit it is heading for (upper when rising, lower when falling), or a
// horizontal line between the first and the last date when it is flat. A line that reaches
// that limit before the first measurement has no crossing to forecast: the values are
// already beyond the limit, since the first measurement beyond it (else the first one).
struct TrendForecast {
    TrendLine line;
    double x0 = 0, x1 = 0; // first and last day number
    bool flat = true;
    double crossing = 0; // day number of the limit crossing (x1 when flat)
    double crossingValue = 0;
    bool alreadyBeyond = false;
    double beyondSince = 0; // day number, when already beyond
};
TrendForecast forecastTrend(const QVector<double> &days, const QVector<double> &values, double lower, double upper);

// Node resource: bearing dBm against the machine's mileage (thousands of km).
struct NodeResourceReading {
    double mileage = 0;
    double dbm = 0;
    QDateTime date;
    bool mileageFound = true;
};
struct NodeResourceResult {
    enum State { NoReadings, MileageMissing, SingleMileage, Falling, Remaining };
    State state = NoReadings;
    TrendLine line;
    double limit = 140;
    double fromMileage = 0; // smallest mileage
    double toMileage = 0;   // where the line reaches the limit (0 when that is negative)
    double maxMileage = 0;
    int remaining = 0; // thousands of km, for Remaining
};
// The limit: DBM3 of the point's level row when its level type exists and DBM3 is not 0.
double nodeResourceLimit(bool levelTypeExists, double dbm3);
NodeResourceResult nodeResource(const QVector<NodeResourceReading> &readings, double limit);
