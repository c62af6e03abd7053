/*
 * Reads the measured grid of a flatness alignment image. The constructor picks the flags, grid
 * size and lengths from fixed offsets. reading, columnPosition and rowPosition compute offsets
 * from these values, with the circular flag taking precedence over the irregular one. extremes
 * scans every reading, and bytesNeeded gives the image size that covers every offset the current
 * flags use.
 */
#include "meas/FlatnessGrid.h"

#include "meas/AlignmentFormat.h"
#include "meas/LeBytes.h"

#include <algorithm>

FlatnessGrid::FlatnessGrid(const QByteArray &image) : m_image(image)
{
    m_flags = LeBytes::u8(image, AlignmentFormat::Image::FlatnessFlags);
    m_nx = LeBytes::u8(image, 53);
    m_ny = LeBytes::u8(image, 54);
    m_lx = LeBytes::f32(image, 63);
    m_ly = LeBytes::f32(image, 67);
}

float FlatnessGrid::reading(int column, int row) const
{
    bool ok = false;
    // Readings are 4 bytes apart from row to row and 160 apart from column to column; column 1,
    // row 1 is at offset 87.
    const float v = LeBytes::f32(m_image, 160 * column + 4 * row - 77, &ok);
    return ok ? v : NoReading;
}

double FlatnessGrid::columnPosition(int k) const
{
    // Circular planes spread the columns evenly over 360 degrees; nx 4 gives 0, 90, 180 and 270.
    if (circular())
        return m_nx == 0 ? 0.0 : (k - 1) * 360.0 / m_nx;
    if (irregular())
        return k == 1 ? 0.0 : double(LeBytes::f32(m_image, 19279 + 4 * k));
    // Regular grids put the first column at 0 and the last at lx; nx 5 with lx 2 gives steps of
    // 0.5.
    return m_nx <= 1 ? 0.0 : (k - 1) * double(m_lx) / (m_nx - 1);
}

double FlatnessGrid::rowPosition(int k) const
{
    // On circular planes every row position, row 1 included, is read from the table.
    if (circular())
        return double(LeBytes::f32(m_image, 19443 + 4 * k));
    if (irregular())
        return k == 1 ? 0.0 : double(LeBytes::f32(m_image, 19439 + 4 * k));
    return m_ny <= 1 ? 0.0 : (k - 1) * double(m_ly) / (m_ny - 1);
}

FlatnessGrid::Extremes FlatnessGrid::extremes() const
{
    Extremes e;
    // Strict comparisons keep the first point in row-major order on ties. With no readings, the
    // initial values and zero indices are returned.
    for (int r = 1; r <= m_ny; ++r)
        for (int c = 1; c <= m_nx; ++c) {
            const float v = reading(c, r);
            if (v == NoReading)
                continue;
            if (v > e.largest) {
                e.largest = v;
                e.largestRow = r;
                e.largestColumn = c;
            }
            if (v < e.smallest) {
                e.smallest = v;
                e.smallestRow = r;
                e.smallestColumn = c;
            }
        }
    return e;
}

int FlatnessGrid::bytesNeeded() const
{
    int need = 19619; // tolerance, average and standard deviation end at 19619
    // Each reading and table entry is a 4-byte float, hence the +4 past its start offset.
    need = std::max(need, 160 * m_nx + 4 * m_ny - 77 + 4);
    if (!circular() && irregular())
        need = std::max({need, 19279 + 4 * m_nx + 4, 19439 + 4 * m_ny + 4});
    if (circular())
        need = std::max(need, 19443 + 4 * m_ny + 4);
    return need;
}
