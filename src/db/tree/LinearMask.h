#pragma once

#include "db/tree/BearingGeometry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <optional>

// One named coefficient line of a linear mask. The stored ("coded") coefficient k stands
// for the single frequency k times the rotation frequency below 1000, and for the
// harmonics 2, 3, ... of (k - 1000) times the rotation frequency from 1000 on.
struct LinearMaskLine {
    QString name;
    float coded = 0;
    bool active = true;

    static constexpr float HarmonicsOffset = 1000;
    static LinearMaskLine make(const QString &name, double coefficient, bool harmonics, bool active);
    // Drawn as harmonics (from 1000 on).
    bool harmonics() const { return coded >= HarmonicsOffset; }
    // Shown as harmonics in the editor (above 1000).
    bool showsHarmonics() const { return coded > HarmonicsOffset; }
    // The coefficient as the editor shows it: without the offset only above 1000, so that
    // exactly 1000 reads as a single line of 1000.
    double coefficient() const { return coded > HarmonicsOffset ? coded - HarmonicsOffset : coded; }
};

// A linear (bearing) mask: the `Data` blob of a `Masks` row of `Type` 2, a 24-byte header
// with the geometry then `LinesCount` lines of 60 bytes, little-endian.
struct LinearMask {
    BearingGeometry geometry;
    QVector<LinearMaskLine> lines;

    static constexpr int HeaderSize = 24;
    static constexpr int LineSize = 60;
    // Header offsets.
    static constexpr int ZOffset = 0, DOffset = 4, AlphaOffset = 8, PitchOffset = 12, InnerOffset = 16,
                         OuterOffset = 20;
    // Line offsets: the name is a length byte and up to 50 characters (Windows Cyrillic).
    static constexpr int NameOffset = 0, NameMax = 50, CodedOffset = 52, ActiveOffset = 56;

    // nullopt when count is negative or the blob is shorter than 24 + 60 count bytes.
    static std::optional<LinearMask> decode(const QByteArray &data, int count);
    // 24 + 60 lines bytes; names are cut to 50 characters, characters outside the code
    // page become "?".
    QByteArray encode() const;

    // The name of line n (1-based) of a mask made from geometry, in the active language:
    // the catalogue's five names, with " (N)" from line 6 on.
    static QString lineName(int n);
    // The ten lines of a bearing from the multiples of the rotation frequency at which its
    // defects ring (outer race, inner race, rolling element, cage): the four and the rotation
    // frequency as active single lines, then the same five as inactive harmonics lines.
    static QVector<LinearMaskLine> bearingLines(double outerRace, double innerRace, double rollingElement, double cage);
    // The four defect multiples of lines 1 to 4 when they are single lines, as bearingLines()
    // makes them; nullopt for a mask of other lines.
    std::optional<std::array<double, 4>> defectMultiples() const;
    // Renames the lines of a ten-line mask to lineName(1..10); false (and nothing changed)
    // for other line counts. Coefficients and flags stay.
    bool renameGeometryLines();

    // A vertical line to draw: its 1-based line number and frequency in Hz.
    struct Drawn {
        int line;
        double hz;
    };
    // The frequencies of the active lines for rpm within [minX, maxX]: a single line at
    // k rpm / 60, a harmonics line at j g for j = 2 .. floor(maxX / g), g = (k - 1000) rpm / 60
    // (nothing when g is not above 0).
    QVector<Drawn> drawnLines(double rpm, double minX, double maxX) const;
    // The colour slot (0..5 of black, green, navy, red, yellow, aqua) of line n (1-based).
    static int colourSlot(int n);
    // The colour of line n (1-based) as 0xAARRGGBB, the graph window's and the reports'.
    static uint32_t lineColour(int n);
};
