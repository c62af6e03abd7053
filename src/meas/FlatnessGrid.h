#pragma once

#include <QByteArray>

// The measured grid of a flatness alignment image (program 8): shape, grid kind, readings
// of column c (1..nx) and row r (1..ny), and the positions of columns and rows.
class FlatnessGrid
{
public:
    // A point without a reading.
    static constexpr float NoReading = 10000000.0f;

    explicit FlatnessGrid(const QByteArray &image);

    bool circular() const { return m_flags & 0x20; }
    bool irregular() const { return m_flags & 0x10; }
    int readingsMode() const { return m_flags & 0x03; }      // 1 three reference points, 2 best fit
    int offsetMode() const { return (m_flags >> 2) & 0x03; } // 1 all+, 2 all-
    int columns() const { return m_nx; }
    int rows() const { return m_ny; }
    float lengthX() const { return m_lx; }
    float lengthY() const { return m_ly; }

    // NoReading when the point has none or lies outside the image.
    float reading(int column, int row) const;
    double columnPosition(int k) const; // X(k): length units, degrees on circular planes
    double rowPosition(int k) const;    // Y(k)

    struct Extremes {
        double largest = -1000000, smallest = 1000000;
        int largestRow = 0, largestColumn = 0, smallestRow = 0, smallestColumn = 0;
    };
    // Over rows 1..ny and columns 1..nx, ignoring points without a reading; the first
    // reading that reaches a new extreme wins ties.
    Extremes extremes() const;

    // Bytes the image needs for this grid.
    int bytesNeeded() const;

private:
    QByteArray m_image;
    quint8 m_flags = 0;
    int m_nx = 0, m_ny = 0;
    float m_lx = 0, m_ly = 0;
};
