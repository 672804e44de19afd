/*
 * Collects the millisecond times of repeated runs of one piece of work and reduces them to a
 * median and a minimum for a report line. time() measures one call of the work, and add() keeps
 * the results in run order.
 */
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace quelvo::bench {

// Times of repeated runs of one piece of work, in milliseconds.
struct Measurement
{
    std::vector<double> runs;

    void add(double ms) { runs.push_back(ms); }
    double median() const
    {
        if (runs.empty())
            return 0;
        std::vector<double> s = runs;
        std::sort(s.begin(), s.end());
        const std::size_t n = s.size();
        // The sort works on a copy, so runs keeps its order. An odd size takes the middle value,
        // e.g. {3,5,9} gives 5; an even size averages the two middles, e.g. {1,2,3,9} gives 2.5.
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
    double minimum() const { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }

    // "median 12.34 ms (min 11.90, 9 runs)"
    QString text() const
    {
        return QStringLiteral("median %1 ms (min %2, %3 runs)")
            .arg(median(), 9, 'f', 2)
            .arg(minimum(), 0, 'f', 2)
            .arg(runs.size());
    }

    static double time(const std::function<void()>& work)
    {
        QElapsedTimer t;
        t.start();
        work();
        // Dividing nanoseconds by 1e6 keeps fractions of a millisecond.
        return double(t.nsecsElapsed()) / 1e6;
    }
};

} // namespace quelvo::bench
