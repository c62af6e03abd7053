#pragma once

#include <QString>
#include <QVector>

class IniFile;

// The coefficient tables of the [Coefficients] section of the settings file: zero levels
// (decibel references) and decibel factors per quantity u (0 acceleration, 1 velocity,
// 2 displacement), the correction curve of the characteristic-frequency report and the two
// lower frequency limits.
class CoefficientTables
{
public:
    // Keys and values of one quantity's list: ZLValues<u><k> / DCValues<u><k>.
    struct List {
        QVector<double> values; // value k at index k - 1
        int current = 1;        // index from 1 of the value in use
        double currentValue() const;
    };

    List zeroLevels[3];
    List decibelFactors[3];
    QVector<double> ccLimits;       // L1, L2, ...
    QVector<double> ccCoefficients; // C1, C2, ...
    double lowFreqLevel[2] = {2, 10};

    // The built-in tables.
    static CoefficientTables defaults();
    // Reads the section; a missing or unreadable key reads as 0 (counts 0: empty lists).
    static CoefficientTables fromIni(const IniFile &ini);
    // Writes every key of the tables (the settings dialog's store).
    void writeTo(IniFile &ini) const;
    // Writes a group's defaults when its first key (ZLCounts1, DCCounts1, CCCount,
    // LowFreqLevel1, LowFreqLevel2) is missing. Returns whether anything was written.
    static bool writeMissingDefaults(IniFile &ini);

    double zeroLevel(int u) const;     // ZL[u], 0 for other u
    double decibelFactor(int u) const; // DC[u]
    // DC[u]·log10(x / ZL[u]); 0 when the ratio is 0, not positive or not finite.
    double toDecibel(int u, double x) const;
    // ZL[u]·10^(y / DC[u]); y itself when DC[u] is 0.
    double fromDecibel(int u, double y) const;
    // The correction curve at x (first two points only; 0 with fewer than two points).
    double correctionCoefficient(double x) const;
    // LowFreqLevel1 for high-pass code 0, LowFreqLevel2 for code 1.
    double lowFrequencyLimit(int highPassCode) const;
};

// The tables in use by the process: loaded when the databases are (re)opened. Until the
// first load (and after a free) they are the built-in defaults.
const CoefficientTables &currentCoefficients();
// Loads the tables from the settings file of the home folder.
void LoadCoefficients();
void freeCoefficients();
// Makes the tables in use these (tests, the settings dialog after a store).
void SetCoefficients(const CoefficientTables &tables);
// Start-up: writes the default groups into the settings file when they are missing.
// Returns false (with *error) when the file cannot be written.
bool ensureDefaultCoefficients(QString *error = nullptr);

double ToDecibel(int u, double x);
double FromDecibel(int u, double y);
double CorrectionCoefficient(double x);
