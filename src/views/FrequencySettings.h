#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

struct LinearMask;
class TdmData;
struct TreeContext;

// One characteristic frequency of the summary report's lists.
struct FrequencyRow {
    enum Origin { User = 0, Rotation = 1, Bearing = 2 };

    QString description;  // at most 50 characters are stored
    double frequency = 0; // Hz
    bool active = true;
    int harmonics = 0;          // 0 or 2..255 once normalised
    int subharmonics = 0;       // 0 or 2..255 once normalised
    int sidebands = 0;          // 0 or 1..255 once normalised
    double sidebandSpacing = 0; // Hz
    int origin = User;
    double coefficient = 0; // bearing rows: frequency = coefficient x rotation frequency

    // The editing rules: harmonic counts below 2 and sideband counts below 1 become 0
    // (shown as "none"), counts above 255 become 255.
    void normalise();
    // A row can be stored only with a frequency.
    bool storable() const { return frequency != 0; }
};

// The summary report's settings of one point (table ReportsData, report "rptfreq", node
// type 3): rotation speed, bearing, the four frequency lists (FFT spectra of A, V, S and
// envelope spectra) and whether the bearing-state section is printed. Stored as a packed
// little-endian record of 37 + 88 R bytes, R the number of rows of the four lists.
struct FrequencySettings {
    static constexpr int ListCount = 4;
    static constexpr int EnvelopeList = 3;

    double rpm = 0;
    int bearingId = 0; // id of a linear mask, 0 none
    QVector<FrequencyRow> lists[ListCount];
    bool printBearing = false;

    // Record layout.
    static constexpr int RpmOffset = 0, BearingOffset = 4, CountsOffset = 8, PrintOffset = 16, HeaderSize = 37;
    static constexpr int RowSize = 88;
    static constexpr int RowFrequency = 0, RowDescription = 4, DescriptionMax = 50, RowActive = 55, RowHarmonics = 56,
                         RowSubharmonics = 57, RowSidebands = 58, RowSpacing = 59, RowOrigin = 63, RowCoefficient = 64;
    // What a reader takes first to learn the counts (the header and one row).
    static constexpr int FirstReadSize = HeaderSize + RowSize;
    static constexpr const char *ReportId = "rptfreq";

    // The record's size from its header's counts (0 when the header is incomplete).
    static int recordSize(const QByteArray &header);
    // Reads a record. A record shorter than its counts promise gives the rows that are
    // complete; complete (when given) tells whether every promised row was there.
    static FrequencySettings decode(const QByteArray &data, bool *complete = nullptr);
    // The record: frequencies and spacings rounded to 3 decimals, descriptions cut to 50
    // characters, counts in one byte each.
    QByteArray encode() const;

    int rowCount() const;

    // The point's stored settings; found tells whether ReportsData has them, complete
    // whether the record held every row its counts promise. Without a stored speed the
    // speed of the point's tachometer measurements (the last in table order) is taken.
    static FrequencySettings load(TreeContext &tree, int pointId, bool *found = nullptr, bool *complete = nullptr);
    // Writes the record of the point (replacing a stored one). Table errors throw.
    void save(TdmData &module, int pointId) const;

    // The rotation frequency of a speed, Hz rounded to 3 decimals (0 for a speed of 0), and
    // the speed of a frequency.
    static double frequencyOfRpm(double rpm);
    static double rpmOfFrequency(double hz) { return hz * 60; }

    // What the lists show for rotation frequency hz: with hz 0 the rotation rows go and the
    // bearing rows keep their last frequencies; otherwise every list has one rotation row
    // of frequency hz (added at the end when missing) and the bearing rows follow hz.
    void applyRotation(double hz, const QString &rotationText);
    // Replaces the bearing rows of list by one row per active mask line with a coefficient
    // below 1000 other than 1, frequency coefficient x hz. Without a mask or with hz 0 the
    // bearing rows are only removed.
    void setBearingRows(int list, const LinearMask *mask, double hz);
    bool hasBearingRows(int list) const;
};

// Rounding to 3 decimals, halves to the even neighbour.
double roundTo3(double x);
