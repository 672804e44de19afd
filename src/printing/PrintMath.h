#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quelvo {

// Rounding used for every position on a printed page: to the nearest integer, a tie going
// to the even neighbour (the behaviour of the floating-point unit's default rounding).
inline int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return static_cast<int>(lower) + 1;
    if (fraction < 0.5)
        return static_cast<int>(lower);
    const auto whole = static_cast<std::int64_t>(lower);
    return static_cast<int>(whole % 2 == 0 ? whole : whole + 1);
}

// numerator / denominator rounded half to even, computed exactly in integers.
inline int divRound(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) { // make it a floor division
        remainder += denominator;
        --quotient;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

// a * b / c rounded half away from zero, as the system's MulDiv does; used for font heights.
inline int mulDiv(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t p = std::llabs(product);
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(c));
    const std::int64_t q = (2 * p + d) / (2 * d);
    return static_cast<int>(negative ? -q : q);
}

} // namespace quelvo
