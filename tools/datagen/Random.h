#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <random>
#include <vector>

namespace quelvo::datagen {

// Deterministic draws from one seeded 64-bit Mersenne twister. The standard distributions
// are avoided on purpose: their results differ between library implementations, and one
// seed must give the same practice on every machine.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t next() { return m_engine(); }
    // 0 <= value < bound (0 when bound <= 1).
    int below(int bound) { return bound <= 1 ? 0 : static_cast<int>(m_engine() % static_cast<std::uint64_t>(bound)); }
    // low <= value <= high.
    int between(int low, int high) { return high <= low ? low : low + below(high - low + 1); }
    // 0 <= value < 1.
    double unit() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    bool chance(double probability) { return unit() < probability; }

    template <class Container> const auto& pick(const Container& items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

    // Index drawn by weight from a table of cumulative weights (last element = total).
    int weighted(const std::vector<double>& cumulative);
    // Rounds x up or down at random so that the mean stays x.
    int roundRandomly(double x);
    // A string of n decimal digits.
    QString digits(int n);
    QDate dateBetween(const QDate& first, const QDate& last);

private:
    std::mt19937_64 m_engine;
};

// Cumulative weights 1/(rank + offset) for a list ordered from the most to the least common.
std::vector<double> rankWeights(std::size_t count, double offset);

} // namespace quelvo::datagen
