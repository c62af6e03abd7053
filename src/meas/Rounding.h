#pragma once

#include <cmath>
#include <limits>

// Integer rounding of the program: halves go to the even neighbour (round(4.5) = 4,
// round(5.5) = 6). Non-finite input gives 0; results are clamped to the range of the
// target type so that a damaged record cannot overflow a conversion.
namespace Rounding {

inline double halfEven(double x)
{
    if (!std::isfinite(x))
        return 0.0;
    return std::nearbyint(x); // the default rounding mode is to-nearest-even
}

inline long long toInt64(double x)
{
    const double r = halfEven(x);
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

inline int toInt(double x)
{
    const double r = halfEven(x);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Lines of a spectrum from its stored count: whole hundreds, except that a small count
// (50 lines or fewer) that would round to no line at all keeps its own value.
inline int spectrumLines(int count)
{
    const int n = toInt(count / 100.0) * 100;
    return n == 0 && count > 0 ? count : n;
}

} // namespace Rounding
