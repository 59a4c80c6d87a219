/*
 * Computes the process page's own figures from hourly counts indexed by hour of day, with times as
 * minutes since midnight: a projected or actual count at a time, the pace lines of one hour, and
 * round gridline steps for the hourly chart.
 */
#include "pages/outbound/projection.h"

#include <algorithm>
#include <cmath>

#include "core/ui/formats.h"

namespace outbound {

QString wholeText(double v) { return core::fmt(qint64(std::round(v))); }

QString countText(double v) {
    // Whole values below 9e15 use the integer formatter, so 1200.0 shows without decimals;
    // fractions, NaN, infinities and larger values keep the double formatter.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return core::fmt(qint64(v));
    return core::fmt(v);
}

Estimate projection(const QList<double>& counts, bool hideZero, std::optional<int> asOf,
                    int target) {
    if (asOf && *asOf < target) {
        double sum = 0;
        for (double c : counts) sum += c;
        const int hour = *asOf / 60;
        const int minute = *asOf % 60;
        double worked = 0;
        // Worked minutes are 60 per full hour before the as-of hour plus the elapsed minutes of
        // that hour, at least 1; later hours add none. Example: asOf 610 (10:10), target 1020,
        // hours 8 to 10 summing 500, earlier hours zero and hidden: worked 130, rate about 3.85,
        // value round(500 + 3.85 × 410) = 2077.
        for (int i = 0; i < counts.size(); ++i) {
            if (hideZero && !(counts[i] > 0)) continue;
            if (i < hour)
                worked += 60;
            else if (i == hour)
                worked += std::max(minute, 1);
        }
        const double rate = worked > 0 ? sum / worked : 0;
        return {true, std::round(sum + rate * (target - *asOf))};
    }
    double sum = 0;
    // Only whole hours before the target are summed, up to the list length: target 1020 sums hours
    // 0 to 16.
    const int n = std::min<int>(target / 60, counts.size());
    for (int i = 0; i < n; ++i) sum += counts[i];
    return {false, sum};
}

QStringList hourPace(int hour, double count, std::optional<int> asOf) {
    int m = 0;
    if (!asOf || hour < *asOf / 60)
        m = 60;
    else if (hour == *asOf / 60)
        m = std::max(*asOf % 60, 1);
    const double rate = m > 0 ? count / m : 0;
    auto two = [](int h) { return QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')); };
    QString first = two(hour) + QStringLiteral(":00–") + two((hour + 1) % 24) +
                    QStringLiteral(":00 · ") + countText(count);
    if (m < 60) first += QStringLiteral(" so far (%1 min)").arg(m);
    QStringList lines{first};
    for (int n : {5, 10, 30}) {
        // Paces are rounded to one decimal: 37 in 45 minutes gives 4.1, 8.2 and 24.7, and an
        // estimated end of 49.
        const double tenths = std::round(rate * n * 10) / 10;
        lines << core::fmt(tenths) + QStringLiteral(" / %1 min").arg(n);
    }
    if (m < 60)
        lines << QStringLiteral("Est. end of hour: ") + wholeText(rate * 60);
    else
        lines << QStringLiteral("End of hour: ") + countText(count);
    return lines;
}

QList<Tick> niceTicks(double max) {
    QList<Tick> ticks;
    if (!(max > 0)) return ticks;
    // Aims at about four gridlines. Dividing by ln 10 gives the decade of a quarter of max, which
    // is then rounded up to 1, 2, 5 or 10 steps of it. Example: max 730 gives v 182.5, r 1.825,
    // step 200, ticks at 27.4%, 54.8% and 82.2%.
    const double v = max / 4;
    const double e = std::floor(std::log(v) / 2.302585092994046);
    double step = std::pow(10.0, e);
    const double r = v / step;
    if (r > 5)
        step *= 10;
    else if (r > 2)
        step *= 5;
    else if (r > 1)
        step *= 2;
    for (double t = step; t < max; t += step) ticks.append({t / max * 100, t});
    return ticks;
}

}  // namespace outbound
