#pragma once
// What the process page computes itself from the hourly counts: the count
// expected at a time of day, the pace of one hour, and the grid of the hourly
// chart. Everything else on the page comes from the server.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace outbound {

struct Estimate {
    bool estimated = false;
    double value = 0;
};

struct Tick {
    double percent = 0;  // 0 to 100 of the chart's height
    double value = 0;
};

// The count at `target` (minutes since midnight): counted so far plus the
// pace of the worked time over the minutes still to go while `asOf` is before
// it, else the actual sum of the hours before the target. Hidden zero hours
// (hideZero) are idle and add no worked time.
Estimate projection(const QList<double>& counts, bool hideZero, std::optional<int> asOf,
                    int target);
// Five lines: the hour and its count, the pace per 5, 10 and 30 minutes, and
// the end of the hour (estimated while the hour runs).
QStringList hourPace(int hour, double count, std::optional<int> asOf);
// Round steps (1, 2 or 5 times a power of ten) below `max`.
QList<Tick> niceTicks(double max);

// Halves away from zero, then "," between thousands.
QString wholeText(double v);
// A count as `fmt` writes it: whole numbers without decimals.
QString countText(double v);

}  // namespace outbound
