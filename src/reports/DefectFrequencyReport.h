#pragma once

#include "db/tree/LevelTypes.h"
#include "reports/Report.h"

#include <QVector>

class DefectCalculator;
class GraphSource;
struct TNodeData;
struct DecodedMeasurement;
struct ReportSelection;
struct TreeContext;

// "Characteristic frequencies FFT spectrum": per FFT spectrum with a bearing (a linear mask
// of the point), every defect kind 1..11 of InfoLevelTypes with the level found at each of
// its frequencies and harmonics, how far it went towards the kind's next threshold and the
// kind's advice. A point without a spectrum mask is read against the spectrum's middle line. The short form prints one row per kind.
class DefectFrequencyReport : public Report
{
public:
    struct Line {
        QString name;
        double hz = 0;
        double level = 0;
        // Of the next threshold (DefectLevels::thresholdPercent); -1: none (a kind's own row,
        // a level not judged); PastLast: all three thresholds reached.
        int percent = -1;
        static constexpr int PastLast = -2;
        QString advice;
        bool kind = false; // the kind's own row: root sum of squares of its harmonics
    };
    struct Spectrum {
        int measurementId = 0;
        QString name;
        QString path;
        double rms[3] = {0, 0, 0};
        QString peakToPeak;      // displacement spectra only
        bool middleLine = false; // levels read against the middle line (envelope, or no spectrum mask)
        int linesCount = 0;      // lines of the point's linear mask
        QVector<Line> lines;
    };
    // Defect kind n (1..11): its record (when InfoLevelTypes has LTYPE -n) and the
    // thresholds and advice in force, carried over from the nearest lower kind with a row.
    struct Kind {
        bool present = false;
        LevelType type;
    };
    static constexpr int KindCount = 11;

    DefectFrequencyReport(QVector<Spectrum> spectra, bool shortForm) : m_spectra(std::move(spectra)), m_short(shortForm)
    {}

    static QVector<Kind> kindsOf(const QVector<LevelType> &defectTypes);
    // The kinds present, in kind order: what the defect calculator is made of.
    static QVector<LevelType> presentTypes(const QVector<Kind> &kinds);
    // Fills spectrum.lines from a calculator made of presentTypes(kinds) whose
    // measurement, masks and linear mask are set; rpm is the point's speed, criterion
    // the settings' estimation criterion.
    static void evaluate(Spectrum &spectrum, DefectCalculator &calc, const QVector<Kind> &kinds, double rpm,
                         int criterion, bool shortForm);
    // One spectrum evaluated with its point's data from source (speed, masks); false when
    // the point has no linear mask with lines (the spectrum is then left out).
    static bool spectrumOf(const TNodeData &node, const DecodedMeasurement &m, GraphSource &source,
                           const QVector<Kind> &kinds, bool shortForm, int criterion, Spectrum *out);
    // The spectra of the selection that have a linear mask with lines, evaluated.
    static QVector<Spectrum> build(TreeContext &tree, const ReportSelection &selection, bool shortForm, int criterion,
                                   ProgressReporter &progress);

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;
    const QVector<Spectrum> &spectra() const { return m_spectra; }

private:
    QVector<Spectrum> m_spectra;
    bool m_short;
};
