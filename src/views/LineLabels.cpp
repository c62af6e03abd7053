/*
 * Builds the text written beside lines drawn on the graph. of maps a mask line to a short name.
 * drawn recovers each drawn line's harmonic number from its frequency and the line's base
 * frequency. defectLine matches a defect line's base frequency against the bearing's frequencies.
 * drawn and defectLine pass their results through harmonic for the final text.
 */
#include "views/LineLabels.h"

#include "base/Texts.h"

#include <cmath>

namespace LineLabels {

QString harmonic(int h, const QString &base)
{
    // A base of "1x" is replaced rather than prefixed, so harmonic 3 gives "3x", not "3x1x". Other
    // bases are prefixed, as in "2xBPFO".
    if (base == QLatin1String("1x"))
        return QString::number(h) + QLatin1Char('x');
    return h == 1 ? base : QString::number(h) + QLatin1Char('x') + base;
}

QString of(const LinearMaskLine &line)
{
    static const char *const abbreviations[] = {"BPFO", "BPFI", "BSF", "FTF", "1x"};
    const QString name = line.name.trimmed();
    // Both lineName(k) and lineName(k + 5) map to the k-th abbreviation, compared after trimming.
    for (int k = 1; k <= 5; ++k)
        if (name == LinearMask::lineName(k) || name == LinearMask::lineName(k + 5))
            return QLatin1String(abbreviations[k - 1]);
    if (line.coefficient() == 1)
        return QStringLiteral("1x");
    return name;
}

QVector<QString> drawn(const LinearMask &mask, const QVector<LinearMask::Drawn> &drawn, double rpm)
{
    QVector<QString> out;
    out.reserve(drawn.size());
    for (const LinearMask::Drawn &d : drawn) {
        // value() gives a default-constructed line when d.line is out of range, so the label falls
        // back to that line's name.
        const LinearMaskLine &line = mask.lines.value(d.line - 1);
        const QString base = of(line);
        if (!line.harmonics()) {
            out << base;
            continue;
        }
        // The base frequency in Hz is (coded - HarmonicsOffset) times rpm / 60. Example: a
        // difference of 2 at 1500 rpm gives g = 50, and a drawn line at 150 Hz rounds to harmonic
        // 3.
        const double g = (double(line.coded) - LinearMaskLine::HarmonicsOffset) * rpm / 60;
        // A non-positive base, as with rpm 0, counts as harmonic 1, so the label is the base name
        // alone.
        out << harmonic(g > 0 ? int(std::lround(d.hz / g)) : 1, base);
    }
    return out;
}

QString defectLine(double hz, int h, const DefectFormula::Inputs &bearing)
{
    const double base = h > 0 ? hz / h : 0;
    const std::pair<double, const char *> known[] = {{bearing.rotation, "1x"},
                                                     {bearing.outerRace, "BPFO"},
                                                     {bearing.innerRace, "BPFI"},
                                                     {bearing.rollingElement, "BSF"},
                                                     {bearing.cage, "FTF"}};
    for (const auto &[f, name] : known)
        if (f > 0 && std::abs(base - f) <= 1e-9 * f)
            return harmonic(h, QLatin1String(name));
    return QString::number(h);
}

} // namespace LineLabels
