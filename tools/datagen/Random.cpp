/*
 * Implements the Random draws that need more than one engine call or a table: weighted choice,
 * mean-preserving rounding, digit strings and dates. It also provides rankWeights, which builds
 * the cumulative tables that weighted() reads. Every draw goes through unit() or below(), so a
 * result depends only on the seed and the order of calls.
 */
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace quelvo::datagen {

int Random::weighted(const std::vector<double>& cumulative)
{
    if (cumulative.empty())
        return 0;
    // Scales a uniform draw to the total, and upper_bound finds the first cumulative weight above
    // it. With {1, 3, 6}, x = 2.5 gives index 1.
    const double x = unit() * cumulative.back();
    const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), x);
    // The clamp keeps the index in range should x ever reach the last value.
    return static_cast<int>(
        std::min<std::ptrdiff_t>(it - cumulative.begin(), static_cast<std::ptrdiff_t>(cumulative.size()) - 1));
}

int Random::roundRandomly(double x)
{
    const double whole = std::floor(x);
    // For 2.3 this gives 3 with probability 0.3 and 2 otherwise.
    return static_cast<int>(whole) + (chance(x - whole) ? 1 : 0);
}

QString Random::digits(int n)
{
    QString s(n, QLatin1Char('0'));
    for (int i = 0; i < n; ++i)
        s[i] = QLatin1Char(static_cast<char>('0' + below(10)));
    return s;
}

QDate Random::dateBetween(const QDate& first, const QDate& last)
{
    const qint64 span = first.daysTo(last);
    // An empty or reversed range yields first; otherwise both ends can be drawn.
    return span <= 0 ? first : first.addDays(below(static_cast<int>(span) + 1));
}

std::vector<double> rankWeights(std::size_t count, double offset)
{
    std::vector<double> cumulative;
    cumulative.reserve(count);
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // With offset 1 the weights are 1, 1/2, 1/3…; a larger offset narrows the gap between
        // ranks.
        total += 1.0 / (static_cast<double>(i) + offset);
        cumulative.push_back(total);
    }
    return cumulative;
}

} // namespace quelvo::datagen
