/*
 * Pure find-in-page arithmetic with no widgets: it finds non-overlapping, case-insensitive
 * offsets, orders matches by position, wraps a step through the matches, formats the counter and
 * computes the smallest scroll that reveals a range.
 */
#include "core/find/find_match.h"

#include <cmath>

namespace core::find {

QList<int> occurrences(const QString& text, const QString& query) {
    QList<int> out;
    // An empty query must return here. indexOf would find it at `from` every time, and `from`
    // would never advance.
    if (query.isEmpty()) return out;
    // Compared character by character rather than on lowered copies: lowering
    // can change a text's length (U+0130), which would shift every offset after it.
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0) break;
        out << int(at);
        // Resuming after the whole match is what keeps matches from overlapping.
        from = at + query.size();
    }
    return out;
}

bool before(const Place& a, const Place& b) {
    if (a.corner.y() != b.corner.y()) return a.corner.y() < b.corner.y();
    if (a.corner.x() != b.corner.x()) return a.corner.x() < b.corner.x();
    return a.start < b.start;
}

int stepIndex(int index, int step, int count) {
    if (count <= 0) return 0;
    // In C++, % keeps the sign of the left side. With index 0, step -1 and count 5 this gives -1,
    // and the next line turns it into 4.
    const int i = (index + step) % count;
    return i < 0 ? i + count : i;
}

QString counterText(const QString& query, int index, int count) {
    if (query.isEmpty()) return {};
    if (count == 0) return QStringLiteral("No matches");
    return QStringLiteral("%1 of %2").arg(index + 1).arg(count);
}

// Example with value 100 and extent 50: [80, 90) gives 80, [160, 170) gives 120, and [120, 200)
// gives 120, because the top edge wins when the range is taller than the viewport.
int revealValue(int value, int extent, qreal start, qreal end) {
    const int top = int(std::floor(start)), bottom = int(std::ceil(end));
    if (top < value) return top;
    if (bottom > value + extent) return bottom - extent > top ? top : bottom - extent;
    return value;
}

}  // namespace core::find
